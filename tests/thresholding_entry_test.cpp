#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "mex/entries.h"
#include "support/library_reference.h"
#include "support/test_host.h"
#include "support/test_signals.h"

namespace {

const std::string thresholdsError = "ERROR: thresholds matrix must be of wavelet size.\n";
const std::string unsized = "C CODE ERROR: Sizes must be initialized before using wavelets";

TEST(ThresholdingEntry, GivesTheLibrarysResult) {
    struct Case {
        const char* what;
        std::vector<long long> x;
        std::vector<long long> thresholds;
        LibrarySetup setup;
        int iterations;  // 0: no option
    };
    const Case cases[] = {
        {"64x64, defaults", {64, 64}, {64, 256}, {{1}, 3, false}, 0},
        {"two dimensions, 3 iterations", {16, 8}, {64, 16}, {{0, 1}, 2, false}, 3},
        {"columns, isometric, one iteration", {16, 3}, {32, 3}, {{0}, 1, true}, 1},
    };
    for (const Case& c : cases) {
        TestHost host;
        const size_t count = static_cast<size_t>(c.x[0] * c.x[1]);
        HostArray* x = host.doubles(c.x, uniformSignal(count, 11, 1.0));
        const size_t waveCount = static_cast<size_t>(c.thresholds[0] * c.thresholds[1]);
        HostArray* thresholds = host.doubles(c.thresholds, uniformSignal(waveCount, 5, 0.2));
        std::vector<std::pair<std::string, const HostArray*>> fields = {
            {"L", host.scalar(c.setup.L)}, {"isometric", host.scalar(c.setup.isometric ? 1 : 0)}};
        std::vector<double> dims;
        for (int d : c.setup.dims) dims.push_back(d + 1);
        fields.push_back({"dimensions", host.row(dims)});
        if (c.iterations > 0) fields.push_back({"MaximumIteration", host.scalar(c.iterations)});
        const EntryResult result = callEntry(vantelThresholdingEntry, {x, thresholds, host.options(fields)});
        EXPECT_EQ(result.console, "") << c.what;
        ASSERT_NE(result.output, nullptr) << c.what;
        EXPECT_EQ(result.output->dims, c.x) << c.what;
        const std::vector<int> sizes(c.x.begin(), c.x.end());
        const LibraryResult expected =
            libraryThresholding(c.setup, sizes, x->real, thresholds->real, c.iterations > 0 ? c.iterations : 24);
        EXPECT_EQ(result.output->real, expected.values) << c.what;
        EXPECT_EQ(host.misuses(), 0) << c.what;
    }
}

TEST(ThresholdingEntry, ZeroThresholdsGiveTheInputBack) {
    TestHost host;
    HostArray* x = host.doubles({8, 32}, uniformSignal(256, 2, 3.0));
    HostArray* thresholds = host.doubles({8, 128}, std::vector<double>(1024));
    const EntryResult result = callEntry(vantelThresholdingEntry, {x, thresholds});
    EXPECT_EQ(result.console, "");
    ASSERT_NE(result.output, nullptr);
    EXPECT_EQ(result.output->real, x->real);
}

TEST(ThresholdingEntry, FailuresPrintInStepOrderAndReturnZerosOfTheInputsSize) {
    const std::string notices = std::string("Number of scales set to default value (3)\n") +
                                "Isometric mode ''isometric'' set to default value (0).\n" +
                                "Maximum number of iterations ''MaximumIteration'' set to default value (24).\n" +
                                "Filter ''qmf'' set to default value (Daubechies-4).\n" +
                                "Wavelet dimensions ''dimensions'' set to default value (all but 1).\n";
    struct Case {
        const char* what;
        std::vector<long long> x;
        HostArray* (*thresholds)(TestHost&);
        std::vector<std::pair<std::string, double>> fields;
        std::string console;
    };
    const Case cases[] = {
        {"thresholds of the input's size", {64, 64}, [](TestHost& h) { return h.doubles({64, 64}); }, {},
         thresholdsError},
        {"thresholds with a third extent", {64, 64}, [](TestHost& h) { return h.doubles({64, 256, 2}); }, {},
         thresholdsError},
        {"verbose, then sizing, then thresholds", {64, 60}, [](TestHost& h) { return h.doubles({64, 240}); },
         {{"verbose", 1}}, notices + "ERROR: dimension 2 must be a multiple of 2^(L).\n(60 not a multiple of 8)\n" +
                               thresholdsError},
        {"refused dimension list", {64, 64}, [](TestHost& h) { return h.doubles({64, 256}); }, {{"dimensions", 7}},
         "ERROR: Wavelets can only be performed on dimensions 1 to 4.\n" + unsized + thresholdsError},
        {"negative L", {64, 64}, [](TestHost& h) { return h.doubles({64, 256}); }, {{"L", -1}},
         "ERROR: The number of levels, L, must be a non-negative integer.\n"},
        {"refused thresholds", {64, 64}, [](TestHost& h) { return h.ofClass(TestClass::Single, {64, 256}); }, {},
         "ERROR: thresholds must be a real, non-sparse double array.\n" + thresholdsError},
        {"thresholds of six dimensions", {64, 64}, [](TestHost& h) { return h.doubles({64, 256, 1, 1, 1, 2}); }, {},
         "ERROR: only data up to 4 dimensions are supported.\n" + thresholdsError},
    };
    for (const Case& c : cases) {
        TestHost host;
        const size_t count = static_cast<size_t>(c.x[0] * c.x[1]);
        std::vector<const HostArray*> inputs = {host.doubles(c.x, uniformSignal(count, 1, 1.0)), c.thresholds(host)};
        if (!c.fields.empty()) {
            std::vector<std::pair<std::string, const HostArray*>> fields;
            for (const auto& f : c.fields) fields.push_back({f.first, host.scalar(f.second)});
            inputs.push_back(host.options(fields));
        }
        const EntryResult result = callEntry(vantelThresholdingEntry, inputs);
        EXPECT_EQ(result.console, c.console) << c.what;
        ASSERT_NE(result.output, nullptr) << c.what;
        EXPECT_EQ(result.output->dims, c.x) << c.what;
        EXPECT_TRUE(allZero(result.output)) << c.what;
        EXPECT_EQ(host.outputsCreated(), 1) << c.what;
        EXPECT_EQ(host.misuses(), 0) << c.what;
    }
}

TEST(ThresholdingEntry, ARefusedInputGivesAnEmptyOutput) {
    TestHost host;
    const EntryResult result = callEntry(
        vantelThresholdingEntry, {host.complexDoubles({8, 8}), host.doubles({8, 32}),
                                  host.options({{"dimensions", host.row({1, 2})}})});
    EXPECT_EQ(result.console, "ERROR: x must be a real, non-sparse double array.\n");
    ASSERT_NE(result.output, nullptr);
    EXPECT_EQ(result.output->dims, std::vector<long long>({0, 0}));
    EXPECT_EQ(host.misuses(), 0);
}

}  // namespace
