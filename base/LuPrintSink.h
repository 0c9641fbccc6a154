#pragma once

// The one outlet of the core's printf-style progress texts (region tests,
// extraction decoders). The player hands them to its log (a handler); a
// command-line tool may send them to standard error or drop them.
class LuPrintSink
{
public:
    enum Target { Stdout, Stderr, Drop, Handler };

    static void setTarget(Target target);
    static Target target();
    // The formatted text of each print, pieces of lines as the decoders
    // print them; sets the target to Handler. Plain C: the extraction runs
    // without Qt Core.
    using TextHandler = void (*)(const char *text);
    static void setHandler(TextHandler handler);

    // Formats in the C numeric convention whatever the user's locale.
    static void print(const char *format, ...) __attribute__((format(printf, 1, 2)));
};
