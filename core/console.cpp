/*
 * Formats each message in full, then passes the text to one receiver: the calling thread's hold if
 * set, otherwise the sink shared by all threads. Hold and context are thread-local, so diverting
 * one thread leaves the others' output alone.
 */
#include "console.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>

namespace {
ConsoleSink currentSink = standardOutputSink;
thread_local ConsoleHold currentHold = nullptr;
thread_local void* currentHoldContext = nullptr;

void deliver(const char* text) {
    if (currentHold != nullptr) {
        currentHold(currentHoldContext, text);
    } else {
        currentSink(text);
    }
}
}  // namespace

void setConsoleHold(ConsoleHold hold, void* context) {
    currentHold = hold;
    currentHoldContext = context;
}

void standardOutputSink(const char* text) {
    std::fputs(text, stdout);
    std::fflush(stdout);
}

ConsoleSink setConsoleSink(ConsoleSink sink) {
    ConsoleSink previous = currentSink;
    currentSink = sink;
    return previous;
}

void consolePrintf(const char* format, ...) {
    // Tested before any hold is looked at, so with a null sink a holding thread receives nothing
    // either.
    if (currentSink == nullptr) return;
    char local[512];
    va_list args;
    va_start(args, format);
    va_list again;
    // The first vsnprintf uses up args; a second pass needs its own copy.
    va_copy(again, args);
    int needed = std::vsnprintf(local, sizeof local, format, args);
    va_end(args);
    if (needed < 0) {
        va_end(again);
        return;
    }
    // needed excludes the terminator: 511 characters still fit, 512 take the heap path.
    if (static_cast<size_t>(needed) < sizeof local) {
        va_end(again);
        deliver(local);
        return;
    }
    // Longer than the local buffer: format once more into a buffer that fits.
    char* large = static_cast<char*>(std::malloc(static_cast<size_t>(needed) + 1));
    if (large != nullptr) {
        std::vsnprintf(large, static_cast<size_t>(needed) + 1, format, again);
        deliver(large);
        std::free(large);
    }
    va_end(again);
}
