/*
 * Calls the inversion entry with host arrays in the order S0, AtA, AtY, thresholds and,
 * optionally, options. Sound inputs must give exactly the values that libraryInversion computes
 * from the same data. An input of the wrong class must give its error text and an output that
 * shows no iteration ran. Both tests also require that the host counted no misuse.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "mex/entries.h"
#include "support/inversion_inputs.h"
#include "support/library_reference.h"
#include "support/test_host.h"

namespace {

const std::string thresholdsError = "ERROR: thresholds matrix must be of wavelet size.\n";
const std::string sizeError = "ERROR: Incompatible sizes between S0, AtA and AtY\n";

TEST(InversionEntry, GivesTheLibrarysResult) {
    struct Case {
        const char* what;
        // Left empty, no options argument is passed at all, so the entry must fall back on its own
        // defaults: 24 iterations and no sign constraint.
        std::vector<std::pair<std::string, double>> fields;
        int iterations;
        bool nonNegative;
    };
    const Case cases[] = {
        {"defaults", {}, 24, false},
        {"non-negative, 5 iterations", {{"nonNegative", 1}, {"MaximumIteration", 5}}, 5, true},
        {"a single iteration", {{"MaximumIteration", 1}}, 1, false},
    };
    for (const Case& c : cases) {
        TestHost host;
        std::vector<const HostArray*> inputs = inversionInputs(host, InversionShapes());
        if (!c.fields.empty()) {
            std::vector<std::pair<std::string, const HostArray*>> fields;
            for (const auto& f : c.fields) fields.push_back({f.first, host.scalar(f.second)});
            inputs.push_back(host.options(fields));
        }
        const EntryResult result = callEntry(vantelInversionEntry, inputs);
        EXPECT_EQ(result.console, "") << c.what;
        ASSERT_NE(result.output, nullptr) << c.what;
        EXPECT_EQ(result.output->dims, std::vector<long long>({10, 64})) << c.what;
        LibrarySetup setup;
        setup.dims = {1};
        const LibraryResult expected =
            libraryInversion(setup, {10, 64}, inputs[0]->real, inputs[1]->real, inputs[2]->real, inputs[3]->real,
                             c.iterations, c.nonNegative);
        // Compared with no tolerance, so a change in the order of the floating-point operations
        // can fail this.
        EXPECT_EQ(result.output->real, expected.values) << c.what;
        // A refused call hands back S0, so a result equal to S0 would not show that the solver
        // ran.
        EXPECT_NE(result.output->real, inputs[0]->real) << c.what;
        EXPECT_EQ(host.misuses(), 0) << c.what;
    }
}

TEST(InversionEntry, RefusedInputsAreNamedAndNothingRuns) {
    struct Case {
        const char* what;
        int which;
        std::string console;
        std::vector<long long> outputDims;
    };
    // A refused S0 leaves nothing to hand back, hence one error and a 0 x 0 output. The other
    // three print a second error from the size check that follows, and return S0 with its 10 x 64
    // shape.
    const Case cases[] = {
        {"S0", 0, "ERROR: S0 must be a real, non-sparse double array.\n", {0, 0}},
        {"AtA", 1, "ERROR: AtA must be a real, non-sparse double array.\n" + sizeError, {10, 64}},
        {"AtY", 2, "ERROR: AtY must be a real, non-sparse double array.\n" + sizeError, {10, 64}},
        {"thresholds", 3, "ERROR: thresholds must be a real, non-sparse double array.\n" + thresholdsError, {10, 64}},
    };
    for (const Case& c : cases) {
        TestHost host;
        std::vector<const HostArray*> inputs = inversionInputs(host, InversionShapes());
        // The replacement goes in by position, so the case's index must match the input order; the
        // other three inputs stay sound.
        inputs[static_cast<size_t>(c.which)] = host.ofClass(TestClass::Single, {10, 10});
        const EntryResult result = callEntry(vantelInversionEntry, inputs);
        EXPECT_EQ(result.console, c.console) << c.what;
        ASSERT_NE(result.output, nullptr) << c.what;
        EXPECT_EQ(result.output->dims, c.outputDims) << c.what;
        // For index 0 the input is now the refused array itself and the output is empty, so there
        // is no S0 to compare with.
        if (c.which != 0) {
            EXPECT_EQ(result.output->real, inputs[0]->real) << c.what;
        }
        EXPECT_EQ(host.misuses(), 0) << c.what;
    }
}

}  // namespace
