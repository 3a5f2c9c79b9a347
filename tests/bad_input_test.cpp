// Every argument of every entry against every array that is not a real full
// double of at most four dimensions, and arrays too large to hold: one clear
// message naming the argument, no read of it, nothing computed.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "mex/entries.h"
#include "support/test_host.h"

namespace {

// Follows the refusal of a thresholds argument, so the console then holds two messages in a fixed
// order.
const std::string thresholdsError = "ERROR: thresholds matrix must be of wavelet size.\n";
const std::string sizeError = "ERROR: Incompatible sizes between S0, AtA and AtY\n";

// arguments and shapes run in parallel and in call order: entry p of each describes input p. The
// names also go into the expected messages, so they must match the entry's own wording.
struct EntryCall {
    const char* name;
    EntryFunction entry;
    std::vector<const char*> arguments;
    std::vector<std::vector<long long>> shapes;  // of a sound call
};

// No options are passed with these shapes, so the thresholds must fit the default transform: 32
// columns of x go with 128 columns of thresholds.
const EntryCall entries[] = {
    {"vantel", vantelEntry, {"x", "direction"}, {{8, 32}, {1, 1}}},
    {"vantelThresholding", vantelThresholdingEntry, {"x", "thresholds"}, {{8, 32}, {8, 128}}},
    {"vantelInversion", vantelInversionEntry, {"S0", "AtA", "AtY", "thresholds"}, {{2, 32}, {2, 2}, {2, 32}, {2, 128}}},
};

// Builds a full set of acceptable inputs, from which a test then replaces exactly one. A refusal
// can therefore be traced to that argument.
std::vector<const HostArray*> soundInputs(TestHost& host, const EntryCall& call) {
    std::vector<const HostArray*> inputs;
    for (size_t p = 0; p < call.shapes.size(); ++p) {
        const std::vector<long long>& shape = call.shapes[p];
        long long count = 1;
        for (long long e : shape) count *= e;
        std::vector<double> values(static_cast<size_t>(count));
        // Repeats 0.25, 1.25 up to 6.25, so no element is zero and an output of zeros cannot be
        // mistaken for a copy of the input.
        for (size_t i = 0; i < values.size(); ++i) values[i] = 0.25 + static_cast<double>(i % 7);
        if (std::string(call.arguments[p]) == "direction") values = {1};
        // Symmetric with eigenvalues 0.9 and 1.1, hence a valid positive definite matrix. Its four
        // values must match the 2 x 2 shape.
        if (std::string(call.arguments[p]) == "AtA") values = {1, 0.1, 0.1, 1};
        inputs.push_back(host.doubles(shape, values));
    }
    return inputs;
}

// The message after the bridging one: the thresholds check of refused
// thresholds, the size check of a refused AtA or AtY.
std::string followUp(const std::string& argument) {
    if (argument == "thresholds") return thresholdsError;
    if (argument == "AtA" || argument == "AtY") return sizeError;
    // A refused x or S0 ends the output after the first message.
    return "";
}

// What the output must be when the call printed an error: empty when the
// first argument was refused (or, for the transform, nothing was sized),
// zeros of x for the thresholding, S0 for the inversion.
void expectNothingRan(const EntryCall& call, const std::vector<const HostArray*>& inputs, const EntryResult& result,
                      bool firstRefused, const std::string& what) {
    // A fatal assertion leaves only this helper; the calling test goes on to its misuse check.
    ASSERT_NE(result.output, nullptr) << what;
    if (firstRefused || call.entry == vantelEntry) {
        EXPECT_EQ(result.output->dims, std::vector<long long>({0, 0})) << what;
        return;
    }
    // The first argument was accepted on this path, so inputs[0] is still the sound array and its
    // extents and values can serve as the expectation.
    EXPECT_EQ(result.output->dims, inputs[0]->dims) << what;
    if (call.entry == vantelThresholdingEntry) {
        EXPECT_EQ(result.output->real, std::vector<double>(inputs[0]->real.size(), 0.0)) << what;
    } else {
        EXPECT_EQ(result.output->real, inputs[0]->real) << what;
    }
}

// make receives the shape of the sound argument, so most kinds differ from it in type alone; the
// struct and the function handle ignore it. tooManyDimensions selects which of the two messages is
// expected. The lambdas must stay free of captures to convert to this function pointer.
struct BadArray {
    const char* what;
    HostArray* (*make)(TestHost&, const std::vector<long long>&);
    bool tooManyDimensions;
};

const BadArray badArrays[] = {
    {"single", [](TestHost& h, const std::vector<long long>& d) { return h.ofClass(TestClass::Single, d); }, false},
    {"int8", [](TestHost& h, const std::vector<long long>& d) { return h.ofClass(TestClass::Int8, d); }, false},
    {"uint8", [](TestHost& h, const std::vector<long long>& d) { return h.ofClass(TestClass::Uint8, d); }, false},
    {"int16", [](TestHost& h, const std::vector<long long>& d) { return h.ofClass(TestClass::Int16, d); }, false},
    {"uint16", [](TestHost& h, const std::vector<long long>& d) { return h.ofClass(TestClass::Uint16, d); }, false},
    {"int32", [](TestHost& h, const std::vector<long long>& d) { return h.ofClass(TestClass::Int32, d); }, false},
    {"uint32", [](TestHost& h, const std::vector<long long>& d) { return h.ofClass(TestClass::Uint32, d); }, false},
    {"int64", [](TestHost& h, const std::vector<long long>& d) { return h.ofClass(TestClass::Int64, d); }, false},
    {"uint64", [](TestHost& h, const std::vector<long long>& d) { return h.ofClass(TestClass::Uint64, d); }, false},
    {"logical", [](TestHost& h, const std::vector<long long>& d) { return h.ofClass(TestClass::Logical, d); }, false},
    {"char", [](TestHost& h, const std::vector<long long>& d) { return h.ofClass(TestClass::Char, d); }, false},
    {"cell", [](TestHost& h, const std::vector<long long>& d) { return h.ofClass(TestClass::Cell, d); }, false},
    {"struct", [](TestHost& h, const std::vector<long long>&) { return h.structure(); }, false},
    {"function handle",
     [](TestHost& h, const std::vector<long long>&) { return h.ofClass(TestClass::FunctionHandle, {1, 1}); }, false},
    {"sparse", [](TestHost& h, const std::vector<long long>& d) { return h.sparseDoubles(d); }, false},
    {"complex", [](TestHost& h, const std::vector<long long>& d) { return h.complexDoubles(d); }, false},
    {"five dimensions",
     [](TestHost& h, const std::vector<long long>& d) {
         // Turns 8 x 32 into 8 x 32 x 1 x 1 x 2. The last extent must not be 1, since MATLAB drops
         // trailing dimensions of 1 and the array would count as two-dimensional again.
         std::vector<long long> more = d;
         more.insert(more.end(), {1, 1, 2});
         return h.doubles(more);
     },
     true},
};

TEST(BadInput, EveryArrayArgumentRefusesEveryOtherKindOfArray) {
    for (const EntryCall& call : entries) {
        for (size_t p = 0; p < call.arguments.size(); ++p) {
            const std::string argument = call.arguments[p];
            if (argument == "direction") continue;  // a number, not an array
            for (const BadArray& bad : badArrays) {
                const std::string what = std::string(call.name) + ", " + argument + " " + bad.what;
                // A fresh host for each combination keeps the misuse count tied to a single call.
                TestHost host;
                std::vector<const HostArray*> inputs = soundInputs(host, call);
                // Only input p is replaced, after the sound set is complete, so the other
                // arguments cannot cause a message of their own.
                inputs[p] = bad.make(host, call.shapes[p]);
                const EntryResult result = callEntry(call.entry, inputs);
                // The message about dimensions does not name the argument, unlike the one about
                // the type.
                const std::string first = bad.tooManyDimensions
                                              ? "ERROR: only data up to 4 dimensions are supported.\n"
                                              : "ERROR: " + argument + " must be a real, non-sparse double array.\n";
                // Compares the whole console text, so an additional, missing or reordered message
                // fails too.
                EXPECT_EQ(result.console, first + followUp(argument)) << what;
                expectNothingRan(call, inputs, result, p == 0, what);
                EXPECT_EQ(host.misuses(), 0) << what;
            }
        }
    }
}

TEST(BadInput, ArraysOfMoreElementsThanAnIntCountsAreRefusedUnread) {
    // Extents only: reading an element of them is recorded as a misuse.
    const std::vector<std::vector<long long>> shapes = {{70000, 70000}, {1, 2147483648LL}, {65536, 32768, 2}};
    for (const EntryCall& call : entries) {
        for (size_t p = 0; p < call.arguments.size(); ++p) {
            const std::string argument = call.arguments[p];
            if (argument == "direction") continue;
            for (const std::vector<long long>& shape : shapes) {
                // Two extents are enough for the label, as they already tell the three shapes
                // apart.
                const std::string what = std::string(call.name) + ", " + argument + " of " +
                                         std::to_string(shape[0]) + " x " + std::to_string(shape[1]);
                TestHost host;
                std::vector<const HostArray*> inputs = soundInputs(host, call);
                // Replaces just this input, so for p above 0 the first array stays real and its
                // values can be compared with the output.
                inputs[p] = host.huge(shape);
                const EntryResult result = callEntry(call.entry, inputs);
                EXPECT_EQ(result.console,
                          "ERROR: " + argument +
                              " is too large: extents and element counts up to 2147483647 are supported.\n" +
                              followUp(argument))
                    << what;
                expectNothingRan(call, inputs, result, p == 0, what);
                // Shows that the size was judged from the extents alone, before any element was
                // touched.
                EXPECT_EQ(host.misuses(), 0) << what;
            }
        }
    }
}

TEST(BadInput, AWaveletDomainBeyondTheIntRangeIsRefusedBeforeAnyElementIsRead) {
    // 8192 x 8192 holds 2^26 elements; along both dimensions with L = 13 its
    // wavelet domain would hold 212992 x 16384, about 3.5e9.
    TestHost host;
    // x itself passes the size check, as 2^26 is far below 2147483647. The refusal must therefore
    // come from the size derived for the wavelet domain.
    const HostArray* x = host.huge({8192, 8192});
    // The options follow the direction as the third input. Dimensions are given in MATLAB's
    // counting from 1, so {1, 2} means both.
    const EntryResult result = callEntry(
        vantelEntry, {x, host.scalar(1), host.options({{"dimensions", host.row({1, 2})}, {"L", host.scalar(13)}})});
    EXPECT_EQ(result.console,
              "ERROR: the wavelet domain of this array would be too large (L = 13): extents, element counts and work "
              "buffers up to 2147483647 elements are supported.\n");
    ASSERT_NE(result.output, nullptr);
    // The result is the same 0 x 0 array as for a refused x, although here the array was
    // acceptable and the options made the transform too large.
    EXPECT_EQ(result.output->dims, std::vector<long long>({0, 0}));
    EXPECT_EQ(host.misuses(), 0);
}

}  // namespace
