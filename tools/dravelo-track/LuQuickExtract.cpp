#include "LuQuickExtract.h"

#include "LuTrackReader.h"
#include "LuPrintSink.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace {
bool isOption(const char *a)
{
    return a[0] == '-' && a[1] != '\0';
}

// "extract VIDEO -o FILE" or "extract -o FILE VIDEO" (or --output); a
// video or file name that could be read as an option is left to the full
// parser.
bool plainArguments(int argc, char **argv, const char *&video, const char *&output)
{
    if (argc != 4 || std::strcmp(argv[0], "extract") != 0)
        return false;
    const auto isOutputFlag = [](const char *a) { return !std::strcmp(a, "-o") || !std::strcmp(a, "--output"); };
    if (isOutputFlag(argv[2])) {
        video = argv[1];
        output = argv[3];
    } else if (isOutputFlag(argv[1])) {
        output = argv[2];
        video = argv[3];
    } else {
        return false;
    }
    return !isOption(video) && std::strcmp(video, "-") != 0 && output[0] != '\0' && std::strcmp(output, "-") != 0;
}

std::string folderOf(const std::string &path)
{
    const size_t slash = path.rfind('/');
    if (slash == std::string::npos)
        return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

const char *baseName(const char *path)
{
    const char *slash = std::strrchr(path, '/');
    return slash ? slash + 1 : path;
}
}

int LuQuickExtract::run(int argc, char **argv)
{
    const char *video = nullptr, *output = nullptr;
    if (!plainArguments(argc, argv, video, output))
        return Delegate;

    // A regular file that can be opened; anything else is worded by the full commands.
    struct stat st;
    if (::stat(video, &st) != 0 || !S_ISREG(st.st_mode))
        return Delegate;
    const int probe = ::open(video, O_RDONLY | O_CLOEXEC);
    if (probe < 0)
        return Delegate;
    ::close(probe);
    // The track replaces only a regular file (or takes a new name), never
    // a link, a device or a folder.
    if (::lstat(output, &st) == 0 ? !S_ISREG(st.st_mode) : errno != ENOENT)
        return Delegate;

    // A temporary file beside the track, renamed over it only when a track
    // was found: an old track is never half replaced.
    std::string temporary = folderOf(output) + "/.dravelo-track-XXXXXX";
    const int fd = ::mkstemp(&temporary[0]);
    if (fd < 0)
        return Delegate;
    ::close(fd);

    LuPrintSink::setTarget(LuPrintSink::Drop);
    const LuTrackReader::Result read = LuTrackReader().read(video, LuTrackReader::kindForFileName(baseName(video)));
    if (!read.found()) {
        ::unlink(temporary.c_str());
        std::fprintf(stderr, "dravelo-track: %s: no GPS track found\n", video);
        return 1;
    }
    if (!read.save(temporary.c_str()) || std::rename(temporary.c_str(), output) != 0) {
        ::unlink(temporary.c_str());
        std::fprintf(stderr, "dravelo-track: cannot write %s\n", output);
        return 2;
    }
    // A temporary file is private to its owner; the track gets the usual
    // permissions of a new file.
    const mode_t mask = ::umask(0);
    ::umask(mask);
    ::chmod(output, 0666 & ~mask);
    return 0;
}
