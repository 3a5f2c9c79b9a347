// The one printing function of the library. Every diagnostic goes through
// consolePrintf; whoever embeds the library decides where the text lands by
// installing a sink (the host console in the modules, a capturing buffer in
// the tests). The library itself never writes anywhere else.
#ifndef VANTEL_CORE_CONSOLE_H
#define VANTEL_CORE_CONSOLE_H

#if defined(__GNUC__) || defined(__clang__)
#define VANTEL_PRINTF_FORMAT(fmt, args) __attribute__((format(printf, fmt, args)))
#else
#define VANTEL_PRINTF_FORMAT(fmt, args)
#endif

// Receives each formatted message, already complete.
typedef void (*ConsoleSink)(const char* text);

// Formats a printf-style message (the library uses %i and %s) and hands it
// to the current sink.
void consolePrintf(const char* format, ...) VANTEL_PRINTF_FORMAT(1, 2);

// Installs a sink and returns the previous one. A null sink discards.
ConsoleSink setConsoleSink(ConsoleSink sink);

// The sink in use when none was installed: standard output.
void standardOutputSink(const char* text);

// On the thread that sets it, every message goes to hold(context, text)
// instead of the sink, until a null hold is set: the thread pool's way of
// keeping messages of its chunks for the calling thread to print.
typedef void (*ConsoleHold)(void* context, const char* text);
void setConsoleHold(ConsoleHold hold, void* context);

#endif
