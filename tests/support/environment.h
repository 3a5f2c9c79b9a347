// A variable of the process environment set, or removed, for the lifetime of
// an object, and put back as it was afterwards (POSIX and Windows alike).
#ifndef VANTEL_TESTS_SUPPORT_ENVIRONMENT_H
#define VANTEL_TESTS_SUPPORT_ENVIRONMENT_H

#include <string>

class ScopedEnvironment {
public:
    // value null: the variable is removed.
    ScopedEnvironment(const char* name, const char* value);
    ~ScopedEnvironment();
    ScopedEnvironment(const ScopedEnvironment&) = delete;
    ScopedEnvironment& operator=(const ScopedEnvironment&) = delete;

    // Sets it again (null: removes it), still put back at the end.
    void set(const char* value);

private:
    std::string name_;
    bool had_;
    std::string previous_;
};

#endif
