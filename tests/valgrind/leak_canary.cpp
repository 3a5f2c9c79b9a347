// A module with two planted faults, called once in the valgrind run beside
// the real modules: the run fails unless valgrind reports both of them as
// this module's, which proves that faults of a module loaded into Octave are
// seen and attributed (symbols kept after unloading, frames matched by file).
#include <cstdlib>
#include <cstring>

#include "mex.h"

namespace {

int sink = 0;

void leakSomeBlocks() {
    for (int k = 0; k < 4; ++k) {
        void* volatile block = std::malloc(4000);
        std::memset(block, 0, 4000);
        block = nullptr;
    }
}

}  // namespace

extern "C" void mexFunction(int, mxArray* plhs[], int, const mxArray*[]) {
    leakSomeBlocks();
    int* small = static_cast<int*>(std::malloc(4 * sizeof(int)));
    small[0] = 0;
    sink += static_cast<volatile int*>(small)[4];  // one past the end
    std::free(small);
    plhs[0] = mxCreateDoubleScalar(0.0);
}
