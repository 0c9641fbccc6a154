// dravelo-track: reads the GPS track that dash cameras hide in their videos.
// This program starts without Qt Core: a plain extraction runs here, every
// other command line goes unchanged to the full command set
// (dravelo-track-commands, built beside it, installed among the package's
// helper programs).
#include "LuQuickExtract.h"

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>
#include <string>
#include <unistd.h>

namespace {
// Beside this program in the build tree; installed, in the package's own
// folder for helper programs (../lib/dravelo-player from /usr/bin).
std::string commandsProgram()
{
    char self[PATH_MAX];
    const ssize_t n = ::readlink("/proc/self/exe", self, sizeof self - 1);
    if (n <= 0)
        return DRAVELO_TRACK_COMMANDS;
    const std::string path(self, size_t(n));
    const std::string folder = path.substr(0, path.rfind('/') + 1);
    const std::string beside = folder + DRAVELO_TRACK_COMMANDS;
    if (::access(beside.c_str(), X_OK) == 0)
        return beside;
    return folder + DRAVELO_TRACK_HELPERS_FROM_PROGRAM "/" DRAVELO_TRACK_COMMANDS;
}
}

int main(int argc, char **argv)
{
    const int status = LuQuickExtract::run(argc - 1, argv + 1);
    if (status != LuQuickExtract::Delegate)
        return status;
    const std::string program = commandsProgram();
    ::execv(program.c_str(), argv);
    std::fprintf(stderr, "dravelo-track: cannot start %s (%s)\n", program.c_str(), std::strerror(errno));
    return 2;
}
