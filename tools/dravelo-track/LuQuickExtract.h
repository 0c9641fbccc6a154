#pragma once

// The plain "dravelo-track extract VIDEO -o TRACKFILE" run without Qt Core:
// loading Qt and ICU costs about as much as reading an hour of records, so
// the common command starts without them. Everything else -- other commands,
// other options, and every error whose message the Qt commands word -- goes
// to the full command set (dravelo-track-commands, beside this program).
class LuQuickExtract
{
public:
    enum Result {
        Delegate = -1, // not a plain extraction, or a case the full commands word: nothing was done
    };

    // argv after the program name. Returns the exit status, or Delegate.
    static int run(int argc, char **argv);
};
