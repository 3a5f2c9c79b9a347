// Random calls of the three entries through the in-process test host: random
// shapes, classes, values, option structures and argument counts, mostly
// near a sound call so that the transforms and solvers really run. Built into
// the sanitizer build, where any memory error, leak or undefined behaviour
// aborts the run; the driver itself checks what no sanitizer sees.
//
//   vantel_fuzz [--iterations N] [--seed S] [--case K]
//
// Iteration K of seed S is always the same call, so --case K replays it and
// prints its inputs.
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "fuzz_generator.h"
#include "fuzz_invariants.h"


namespace {

// The call in progress, named when a sanitizer ends the run.
unsigned long long currentSeed = 0;
long long currentCase = -1;
const FuzzCall* currentCall = nullptr;

// The sanitizers end a run with abort() (abort_on_error=1): name the call,
// then let the signal end the process.
extern "C" void reportCurrentCall(int signal) {
    if (currentCall != nullptr)
        std::fprintf(stderr, "vantel_fuzz: the fault above came from seed %llu case %lld:\n%s", currentSeed,
                     currentCase, describeCall(*currentCall).c_str());
    std::signal(signal, SIG_DFL);
    std::raise(signal);
}

}  // namespace

int main(int argc, char** argv) {
    long long iterations = 1000;
    unsigned long long seed = 1;
    long long only = -1;
    for (int i = 1; i + 1 < argc; i += 2) {
        if (std::strcmp(argv[i], "--iterations") == 0) iterations = std::atoll(argv[i + 1]);
        else if (std::strcmp(argv[i], "--seed") == 0) seed = std::strtoull(argv[i + 1], nullptr, 10);
        else if (std::strcmp(argv[i], "--case") == 0) only = std::atoll(argv[i + 1]);
        else {
            std::fprintf(stderr, "usage: vantel_fuzz [--iterations N] [--seed S] [--case K]\n");
            return 2;
        }
    }
    const long long first = only >= 0 ? only : 0;
    const long long last = only >= 0 ? only + 1 : iterations;
    long long computed = 0;
    std::signal(SIGABRT, reportCurrentCall);
    currentSeed = seed;
    for (long long k = first; k < last; ++k) {
        TestHost host;
        const FuzzCall call = generateCall(host, seed, k);
        currentCase = k;
        currentCall = &call;
        if (only >= 0) std::printf("%s", describeCall(call).c_str());
        const FuzzOutcome outcome = runCall(host, call);
        if (!outcome.problem.empty()) {
            std::printf("vantel_fuzz: seed %llu case %lld: %s\n%s", seed, k, outcome.problem.c_str(),
                        describeCall(call).c_str());
            std::printf("console:\n%s\n", outcome.console.c_str());
            return 1;
        }
        if (outcome.computed) ++computed;
        currentCall = nullptr;
    }
    std::printf("vantel_fuzz: %lld calls (seed %llu), %lld of them computed, no fault\n", last - first, seed,
                computed);
    return 0;
}
