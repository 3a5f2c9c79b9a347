/*
 * Collects console text in one string shared by all instances, so constructing a second
 * ConsoleCapture also clears what the first had gathered.
 */
#include "console_capture.h"

namespace {
std::string captured;
void captureSink(const char* text) { captured += text; }
}  // namespace

ConsoleCapture::ConsoleCapture() : previous_(setConsoleSink(captureSink)) { captured.clear(); }

ConsoleCapture::~ConsoleCapture() { setConsoleSink(previous_); }

std::string ConsoleCapture::text() const { return captured; }

std::string ConsoleCapture::take() {
    std::string out;
    out.swap(captured);
    return out;
}
