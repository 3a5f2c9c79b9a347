/*
 * Remembers a variable's value at construction and restores it on destruction, with a null pointer
 * standing for an absent variable throughout.
 */
#include "environment.h"

#include <cstdlib>

namespace {

void assign(const std::string& name, const char* value) {
#ifdef _WIN32
    // An empty value removes the variable there.
    _putenv_s(name.c_str(), value != nullptr ? value : "");
#else
    if (value != nullptr) {
        setenv(name.c_str(), value, 1);
    } else {
        unsetenv(name.c_str());
    }
#endif
}

}  // namespace

ScopedEnvironment::ScopedEnvironment(const char* name, const char* value) : name_(name), had_(false) {
    const char* current = std::getenv(name);
    if (current != nullptr) {
        had_ = true;
        // Copied before assign runs, because changing the environment can invalidate the pointer
        // getenv returned.
        previous_ = current;
    }
    assign(name_, value);
}

ScopedEnvironment::~ScopedEnvironment() { assign(name_, had_ ? previous_.c_str() : nullptr); }

void ScopedEnvironment::set(const char* value) { assign(name_, value); }
