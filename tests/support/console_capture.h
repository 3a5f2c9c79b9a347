// Captures everything the library prints while an instance is alive, so that
// tests can compare console text byte for byte.
#ifndef VANTEL_TESTS_CONSOLE_CAPTURE_H
#define VANTEL_TESTS_CONSOLE_CAPTURE_H

#include <string>

#include "core/console.h"

class ConsoleCapture {
public:
    ConsoleCapture();
    ~ConsoleCapture();
    ConsoleCapture(const ConsoleCapture&) = delete;
    ConsoleCapture& operator=(const ConsoleCapture&) = delete;

    // Everything printed since construction or the last take().
    std::string text() const;
    std::string take();

private:
    ConsoleSink previous_;
};

#endif
