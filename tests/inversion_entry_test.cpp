#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "mex/entries.h"
#include "support/library_reference.h"
#include "support/test_host.h"
#include "support/test_signals.h"

namespace {

const std::string thresholdsError = "ERROR: thresholds matrix must be of wavelet size.\n";
const std::string sizeError = "ERROR: Incompatible sizes between S0, AtA and AtY\n";
const std::string unsized = "C CODE ERROR: Sizes must be initialized before using wavelets";

// A well-conditioned n x n A'A.
std::vector<double> gram(int n) {
    std::vector<double> a(static_cast<size_t>(n * n), 0.1);
    for (int i = 0; i < n; ++i) a[static_cast<size_t>(i * (n + 1))] = 1.0 + 0.1 * i;
    return a;
}

struct Inputs {
    std::vector<long long> S0 = {10, 64};
    std::vector<long long> AtA = {10, 10};
    std::vector<long long> AtY = {10, 64};
    std::vector<long long> thresholds = {10, 256};
};

std::vector<const HostArray*> make(TestHost& host, const Inputs& in) {
    auto count = [](const std::vector<long long>& d) { return static_cast<size_t>(countOf(d)); };
    return {host.doubles(in.S0, uniformSignal(count(in.S0), 3, 1.0)),
            host.doubles(in.AtA, in.AtA == std::vector<long long>{10, 10} ? gram(10) : std::vector<double>()),
            host.doubles(in.AtY, uniformSignal(count(in.AtY), 4, 1.0)),
            host.doubles(in.thresholds, uniformSignal(count(in.thresholds), 5, 0.1))};
}

TEST(InversionEntry, GivesTheLibrarysResult) {
    struct Case {
        const char* what;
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
        std::vector<const HostArray*> inputs = make(host, Inputs());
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
        EXPECT_EQ(result.output->real, expected.values) << c.what;
        EXPECT_NE(result.output->real, inputs[0]->real) << c.what;
        EXPECT_EQ(host.misuses(), 0) << c.what;
    }
}

TEST(InversionEntry, FailuresPrintInStepOrderAndReturnS0Unchanged) {
    const std::string notices = std::string("Number of scales set to default value (3)\n") +
                                "Isometric mode ''isometric'' set to default value (0).\n" +
                                "Maximum number of iterations ''MaximumIteration'' set to default value (24).\n" +
                                "Non-negative mode ''nonNegative'' set to default value (0).\n" +
                                "Filter ''qmf'' set to default value (Daubechies-4).\n" +
                                "Wavelet dimensions ''dimensions'' set to default value (all but 1).\n";
    struct Case {
        const char* what;
        Inputs inputs;
        std::vector<std::pair<std::string, double>> fields;
        std::string console;
    };
    Inputs narrowAtA;
    narrowAtA.AtA = {10, 9};
    Inputs smallThresholds;
    smallThresholds.thresholds = {10, 64};
    Inputs both = narrowAtA;
    both.thresholds = {10, 64};
    Inputs deepAtY;
    deepAtY.AtY = {10, 64, 2};
    Inputs deepS0;
    deepS0.S0 = {10, 64, 8};
    deepS0.thresholds = {10, 64 * 6, 16};
    Inputs pagedAtA;
    pagedAtA.AtA = {10, 10, 2};
    Inputs uneven;
    uneven.S0 = {10, 60};
    uneven.AtY = {10, 60};
    const Case cases[] = {
        {"AtA 10x9", narrowAtA, {}, sizeError},
        {"thresholds 10x64", smallThresholds, {}, thresholdsError},
        {"thresholds and AtA", both, {}, thresholdsError + sizeError},
        {"AtY with a third extent", deepAtY, {}, sizeError},
        {"S0 with a third extent that AtY lacks", deepS0, {}, sizeError},
        {"AtA with a third extent", pagedAtA, {}, sizeError},
        {"verbose before sizing", uneven, {{"verbose", 1}},
         notices + "ERROR: dimension 2 must be a multiple of 2^(L).\n(60 not a multiple of 8)\n" + thresholdsError},
        {"dimension out of range", Inputs(), {{"dimensions", 9}},
         "ERROR: Wavelets can only be performed on dimensions 1 to 4.\n" + unsized + thresholdsError + sizeError},
        {"negative dimension", Inputs(), {{"dimensions", -3}},
         "ERROR: Wavelets can only be performed on dimensions 1 to 4.\n" + unsized + thresholdsError + sizeError},
        {"negative L", Inputs(), {{"L", -2}}, "ERROR: The number of levels, L, must be a non-negative integer.\n"},
        {"negative L and AtA 10x9", narrowAtA, {{"L", -2}},
         "ERROR: The number of levels, L, must be a non-negative integer.\n" + sizeError},
    };
    for (const Case& c : cases) {
        TestHost host;
        std::vector<const HostArray*> inputs = make(host, c.inputs);
        if (!c.fields.empty()) {
            std::vector<std::pair<std::string, const HostArray*>> fields;
            for (const auto& f : c.fields) fields.push_back({f.first, host.scalar(f.second)});
            inputs.push_back(host.options(fields));
        }
        const EntryResult result = callEntry(vantelInversionEntry, inputs);
        EXPECT_EQ(result.console, c.console) << c.what;
        ASSERT_NE(result.output, nullptr) << c.what;
        EXPECT_EQ(result.output->dims, c.inputs.S0) << c.what;
        EXPECT_EQ(result.output->real, inputs[0]->real) << c.what;
        EXPECT_NE(result.output->real.data(), inputs[0]->real.data()) << c.what;
        EXPECT_EQ(host.outputsCreated(), 1) << c.what;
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
    const Case cases[] = {
        {"S0", 0, "ERROR: S0 must be a real, non-sparse double array.\n", {0, 0}},
        {"AtA", 1, "ERROR: AtA must be a real, non-sparse double array.\n" + sizeError, {10, 64}},
        {"AtY", 2, "ERROR: AtY must be a real, non-sparse double array.\n" + sizeError, {10, 64}},
        {"thresholds", 3, "ERROR: thresholds must be a real, non-sparse double array.\n" + thresholdsError, {10, 64}},
    };
    for (const Case& c : cases) {
        TestHost host;
        std::vector<const HostArray*> inputs = make(host, Inputs());
        inputs[static_cast<size_t>(c.which)] = host.ofClass(TestClass::Single, {10, 10});
        const EntryResult result = callEntry(vantelInversionEntry, inputs);
        EXPECT_EQ(result.console, c.console) << c.what;
        ASSERT_NE(result.output, nullptr) << c.what;
        EXPECT_EQ(result.output->dims, c.outputDims) << c.what;
        if (c.which != 0) {
            EXPECT_EQ(result.output->real, inputs[0]->real) << c.what;
        }
        EXPECT_EQ(host.misuses(), 0) << c.what;
    }
}

}  // namespace
