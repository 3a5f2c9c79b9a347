// The second output of the entries, info: asked for, it is a 1x1 structure
// whose status tells the kind of the first refusal (0: computed) and whose
// message is the console text of the call; not asked for, nothing is made.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "mex/entries.h"
#include "mex/entry_info.h"
#include "support/test_host.h"

namespace {

std::vector<double> ramp(size_t count, double scale) {
    std::vector<double> values(count);
    for (size_t i = 0; i < count; ++i) values[i] = scale * static_cast<double>((i * 37) % 11) - 0.4;
    return values;
}

struct Case {
    const char* what;
    EntryFunction entry;
    std::vector<const HostArray*> (*inputs)(TestHost&);
    int status;
};

const Case cases[] = {
    {"transform", vantelEntry,
     [](TestHost& h) { return std::vector<const HostArray*>{h.doubles({8, 16}, ramp(128, 1.0)), h.scalar(1)}; },
     entryStatus::computed},
    {"transform with the notices of verbose", vantelEntry,
     [](TestHost& h) {
         return std::vector<const HostArray*>{h.doubles({8, 64}, ramp(512, 1.0)), h.scalar(-1),
                                              h.options({{"verbose", h.scalar(1)}})};
     },
     entryStatus::computed},
    {"thresholding", vantelThresholdingEntry,
     [](TestHost& h) {
         return std::vector<const HostArray*>{h.doubles({8, 16}, ramp(128, 1.0)), h.doubles({8, 64}, ramp(512, 0.1))};
     },
     entryStatus::computed},
    {"inversion", vantelInversionEntry,
     [](TestHost& h) {
         return std::vector<const HostArray*>{h.doubles({2, 16}, ramp(32, 1.0)), h.doubles({2, 2}, {1, 0.1, 0.1, 1}),
                                              h.doubles({2, 16}, ramp(32, 0.5)), h.doubles({2, 64}, ramp(128, 0.1))};
     },
     entryStatus::computed},
    {"a direction of 2", vantelEntry,
     [](TestHost& h) { return std::vector<const HostArray*>{h.doubles({8, 16}), h.scalar(2)}; },
     entryStatus::badArgument},
    {"single data, then a negative L", vantelThresholdingEntry,
     [](TestHost& h) {
         return std::vector<const HostArray*>{h.ofClass(TestClass::Single, {8, 16}), h.doubles({8, 64}),
                                              h.options({{"L", h.scalar(-1)}})};
     },
     entryStatus::badArgument},
    {"a negative L, then sizes that do not suit the default", vantelInversionEntry,
     [](TestHost& h) {
         return std::vector<const HostArray*>{h.doubles({2, 16}), h.doubles({3, 3}), h.doubles({2, 16}),
                                              h.doubles({2, 64}), h.options({{"L", h.scalar(-1)}})};
     },
     entryStatus::badOption},
    {"options that are no structure", vantelEntry,
     [](TestHost& h) { return std::vector<const HostArray*>{h.doubles({8, 16}), h.scalar(1), h.scalar(3)}; },
     entryStatus::badOption},
    {"an extent that is no multiple of 2^L", vantelEntry,
     [](TestHost& h) { return std::vector<const HostArray*>{h.doubles({8, 12}), h.scalar(1)}; },
     entryStatus::sizesRefused},
    {"thresholds of the direct domain's size", vantelThresholdingEntry,
     [](TestHost& h) { return std::vector<const HostArray*>{h.doubles({8, 16}), h.doubles({8, 16})}; },
     entryStatus::sizesRefused},
    {"AtA of another size", vantelInversionEntry,
     [](TestHost& h) {
         return std::vector<const HostArray*>{h.doubles({2, 16}), h.doubles({3, 3}), h.doubles({2, 16}),
                                              h.doubles({2, 64})};
     },
     entryStatus::sizesRefused},
    {"no slice to transform", vantelEntry,
     [](TestHost& h) { return std::vector<const HostArray*>{h.doubles({0, 16}), h.scalar(1)}; },
     entryStatus::notComputed},
    {"three wavelet dimensions", vantelEntry,
     [](TestHost& h) { return std::vector<const HostArray*>{h.doubles({2, 8, 8, 8}), h.scalar(1)}; },
     entryStatus::notComputed},
    {"a solver without a scale", vantelThresholdingEntry,
     [](TestHost& h) {
         return std::vector<const HostArray*>{h.doubles({8, 16}), h.doubles({8, 16}),
                                              h.options({{"L", h.scalar(0)}})};
     },
     entryStatus::notComputed},
};

// A solver's info goes on with iterations and a 1 x iterations row of each
// record; refused, it ran none.
void expectSolverRecords(const HostArray* info, int iterations, const std::string& what) {
    const std::vector<std::string> names = {"status", "message", "iterations", "objective", "relativeChange"};
    ASSERT_EQ(info->fieldNames, names) << what;
    const HostArray* count = fieldOf(info, "iterations");
    ASSERT_NE(count, nullptr) << what;
    EXPECT_EQ(count->real, std::vector<double>({static_cast<double>(iterations)})) << what;
    for (const char* name : {"objective", "relativeChange"}) {
        const HostArray* row = fieldOf(info, name);
        ASSERT_NE(row, nullptr) << what << ": " << name;
        EXPECT_EQ(row->type, TestClass::Double) << what << ": " << name;
        EXPECT_EQ(row->dims, std::vector<long long>({1, iterations})) << what << ": " << name;
    }
    if (iterations == 0) return;
    // The first step's change is measured from the start; every objective
    // is a number.
    EXPECT_GT(fieldOf(info, "relativeChange")->real[0], 0.0) << what;
    for (double value : fieldOf(info, "objective")->real) EXPECT_TRUE(std::isfinite(value)) << what;
}

TEST(EntryInfo, StatusAndMessageOfEveryKindOfCall) {
    for (const Case& c : cases) {
        TestHost host;
        const std::vector<const HostArray*> inputs = c.inputs(host);
        const EntryResult alone = callEntry(c.entry, inputs);
        EXPECT_EQ(alone.info, nullptr) << c.what << ": info without being asked for";
        const EntryResult result = callEntry(c.entry, inputs, 2);
        EXPECT_EQ(result.console, alone.console) << c.what;
        if (c.status != entryStatus::computed) {
            EXPECT_NE(result.console, "") << c.what;
        }
        ASSERT_NE(result.output, nullptr) << c.what;
        EXPECT_EQ(result.output->dims, alone.output->dims) << c.what;
        EXPECT_EQ(result.output->real, alone.output->real) << c.what;
        ASSERT_NE(result.info, nullptr) << c.what;
        const HostArray* info = result.info;
        ASSERT_EQ(info->type, TestClass::Struct) << c.what;
        EXPECT_EQ(info->dims, std::vector<long long>({1, 1})) << c.what;
        ASSERT_GE(info->fieldNames.size(), 2u) << c.what;
        EXPECT_EQ(info->fieldNames[0], "status") << c.what;
        EXPECT_EQ(info->fieldNames[1], "message") << c.what;
        const HostArray* status = fieldOf(info, "status");
        const HostArray* message = fieldOf(info, "message");
        ASSERT_NE(status, nullptr) << c.what;
        ASSERT_NE(message, nullptr) << c.what;
        EXPECT_EQ(status->type, TestClass::Double) << c.what;
        EXPECT_EQ(status->real, std::vector<double>({static_cast<double>(c.status)})) << c.what;
        EXPECT_EQ(message->type, TestClass::Char) << c.what;
        EXPECT_EQ(message->dims, result.console.empty() ? std::vector<long long>({0, 0})
                                                        : std::vector<long long>({1, static_cast<long long>(
                                                                                         result.console.size())}))
            << c.what;
        EXPECT_EQ(textOf(message), result.console) << c.what;
        if (c.entry != vantelEntry) expectSolverRecords(info, c.status == entryStatus::computed ? 24 : 0, c.what);
        EXPECT_EQ(host.misuses(), 0) << c.what;
    }
}

TEST(EntryInfo, TooFewInputsGiveNeitherOutput) {
    const EntryFunction entries[] = {vantelEntry, vantelThresholdingEntry, vantelInversionEntry};
    for (EntryFunction entry : entries) {
        TestHost host;
        const EntryResult result = callEntry(entry, {host.doubles({8, 16})}, 2);
        EXPECT_NE(result.console, "");
        EXPECT_EQ(result.output, nullptr);
        EXPECT_EQ(result.info, nullptr);
    }
}

}  // namespace
