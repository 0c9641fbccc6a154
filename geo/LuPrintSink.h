#pragma once

// The one outlet of the core's printf-style progress texts (region tests,
// extraction decoders). The player sends them to standard output; a
// command-line tool may send them to standard error or drop them.
class LuPrintSink
{
public:
    enum Target { Stdout, Stderr, Drop };

    static void setTarget(Target target);
    static Target target();

    // Formats in the C numeric convention whatever the user's locale.
    static void print(const char *format, ...) __attribute__((format(printf, 1, 2)));
};
