// Runs one fuzz call and checks what must hold after any call, whatever its
// arguments: no read outside an argument, the output slot assigned exactly
// when the minimum number of inputs is there, and, whenever an error was
// printed, an output that shows that nothing ran (zeros, or S0 for the
// inversion); asked for info, the same call tells its text and whether it
// printed an error, and returns the same.
#ifndef VANTEL_TESTS_FUZZ_INVARIANTS_H
#define VANTEL_TESTS_FUZZ_INVARIANTS_H

#include <string>

#include "fuzz_generator.h"

struct FuzzOutcome {
    std::string console;
    std::string problem;    // empty when every check held
    bool computed = false;  // no error printed: the transform or solver ran
};

FuzzOutcome runCall(TestHost& host, const FuzzCall& call);

#endif
