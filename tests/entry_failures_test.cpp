// Calls of the three entries that fail: every message printed, in the order
// the entry's steps run, and the refused output the entry still creates
// (zeros for vantel and vantelThresholding, S0 unchanged for vantelInversion).
#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <string>
#include <utility>
#include <vector>

#include "mex/entries.h"
#include "support/inversion_inputs.h"
#include "support/test_host.h"
#include "support/test_signals.h"

namespace {

const double kNaN = std::numeric_limits<double>::quiet_NaN();

const std::string directionError = "ERROR: The directions must be 1 for forward and -1 for backward.\n";
const std::string thresholdsError = "ERROR: thresholds matrix must be of wavelet size.\n";
const std::string sizeError = "ERROR: Incompatible sizes between S0, AtA and AtY\n";
const std::string unsized = "C CODE ERROR: Sizes must be initialized before using wavelets";
const std::string levelsError = "ERROR: The number of levels, L, must be a non-negative integer.\n";
const std::string rangeError = "ERROR: Wavelets can only be performed on dimensions 1 to 4.\n";
const std::string sizingError = "ERROR: dimension 2 must be a multiple of 2^(L).\n(60 not a multiple of 8)\n";

const std::string scalesNotice = "Number of scales set to default value (3)\n";
const std::string isometricNotice = "Isometric mode ''isometric'' set to default value (0).\n";
const std::string iterationsNotice = "Maximum number of iterations ''MaximumIteration'' set to default value (24).\n";
const std::string nonNegativeNotice = "Non-negative mode ''nonNegative'' set to default value (0).\n";
const std::string filterNotice = "Filter ''qmf'' set to default value (Daubechies-4).\n";
const std::string dimensionsNotice = "Wavelet dimensions ''dimensions'' set to default value (all but 1).\n";
const std::string vantelNotices = scalesNotice + isometricNotice + filterNotice + dimensionsNotice;
const std::string thresholdingNotices =
    scalesNotice + isometricNotice + iterationsNotice + filterNotice + dimensionsNotice;
const std::string inversionNotices =
    scalesNotice + isometricNotice + iterationsNotice + nonNegativeNotice + filterNotice + dimensionsNotice;

typedef std::function<std::vector<const HostArray*>(TestHost&)> InputMaker;

// x of zeros and the direction.
InputMaker transformCall(std::vector<long long> dims, double direction) {
    return [dims, direction](TestHost& host) {
        return std::vector<const HostArray*>{host.doubles(dims), host.scalar(direction)};
    };
}

// x of uniform data and the thresholds the given maker gives.
InputMaker thresholdingCall(std::vector<long long> x, HostArray* (*thresholds)(TestHost&)) {
    return [x, thresholds](TestHost& host) {
        return std::vector<const HostArray*>{host.doubles(x, uniformSignal(static_cast<size_t>(countOf(x)), 1, 1.0)),
                                             thresholds(host)};
    };
}

InputMaker inversionCall(InversionShapes shapes) {
    return [shapes](TestHost& host) { return inversionInputs(host, shapes); };
}

InversionShapes shapes(void (*change)(InversionShapes&)) {
    InversionShapes s;
    change(s);
    return s;
}

struct FailureCase {
    const char* what;
    EntryFunction entry;
    InputMaker inputs;
    // Options structure fields, each a row; none: no options argument.
    std::vector<std::pair<std::string, std::vector<double>>> fields;
    std::string console;
    std::vector<long long> outputDims;
    // The output holds the first input's values (else zeros).
    bool keepsFirstInput;
};

std::vector<FailureCase> failureCases() {
    const EntryFunction vantel = vantelEntry;
    const EntryFunction thresholding = vantelThresholdingEntry;
    const EntryFunction inversion = vantelInversionEntry;
    const InversionShapes narrowAtA = shapes([](InversionShapes& s) { s.AtA = {10, 9}; });
    const std::vector<long long> S0 = InversionShapes().S0;
    return {
        {"vantel: repeated dimension", vantel, transformCall({64, 64}, 1), {{"dimensions", {2, 2}}},
         "ERROR: cannot perform more one wavelet transform on dimension 2.\n", {0, 0}, false},
        {"vantel: dimension out of range", vantel, transformCall({64, 64}, 1), {{"dimensions", {5}}}, rangeError,
         {0, 0}, false},
        {"vantel: not a multiple of 2^L", vantel, transformCall({64, 60}, 1), {}, sizingError, {0, 0}, false},
        {"vantel: verbose, then direction, notices and sizing", vantel, transformCall({64, 60}, 5),
         {{"verbose", {1}}},
         directionError + vantelNotices +
             "ERROR: dimension 2 in the direct domain should have been a multiple of 2^(L).\n",
         {0, 0}, false},
        {"vantel: verbose with a sound call", vantel, transformCall({64, 64}, 2), {{"verbose", {1}}},
         directionError + vantelNotices, {64, 256}, false},
        {"vantel: negative L", vantel, transformCall({64, 64}, 1), {{"L", {-1}}}, levelsError, {0, 0}, false},
        {"vantel: negative L and a bad direction", vantel, transformCall({64, 64}, 3),
         {{"L", {-4}}, {"dimensions", {1, 2}}}, directionError + levelsError, {0, 0}, false},
        {"vantel: refused option value", vantel, transformCall({64, 64}, 1), {{"isometric", {kNaN}}},
         "ERROR: option 'isometric' must be a real number (finite, within the 32-bit integer range).\n", {0, 0},
         false},
        {"vantel: empty wavelet dimension", vantel, transformCall({8, 0}, 1), {},
         "ERROR: dimension 2 is empty and cannot be transformed.\n", {0, 0}, false},

        {"thresholding: thresholds of the input's size", thresholding,
         thresholdingCall({64, 64}, [](TestHost& h) { return h.doubles({64, 64}); }), {}, thresholdsError, {64, 64},
         false},
        {"thresholding: thresholds with a third extent", thresholding,
         thresholdingCall({64, 64}, [](TestHost& h) { return h.doubles({64, 256, 2}); }), {}, thresholdsError,
         {64, 64}, false},
        {"thresholding: verbose, then sizing, then thresholds", thresholding,
         thresholdingCall({64, 60}, [](TestHost& h) { return h.doubles({64, 240}); }), {{"verbose", {1}}},
         thresholdingNotices + sizingError + thresholdsError, {64, 60}, false},
        {"thresholding: refused dimension list", thresholding,
         thresholdingCall({64, 64}, [](TestHost& h) { return h.doubles({64, 256}); }), {{"dimensions", {7}}},
         rangeError + unsized + thresholdsError, {64, 64}, false},
        {"thresholding: negative L", thresholding,
         thresholdingCall({64, 64}, [](TestHost& h) { return h.doubles({64, 256}); }), {{"L", {-1}}}, levelsError,
         {64, 64}, false},
        {"thresholding: refused thresholds", thresholding,
         thresholdingCall({64, 64}, [](TestHost& h) { return h.ofClass(TestClass::Single, {64, 256}); }), {},
         "ERROR: thresholds must be a real, non-sparse double array.\n" + thresholdsError, {64, 64}, false},
        {"thresholding: thresholds of six dimensions", thresholding,
         thresholdingCall({64, 64}, [](TestHost& h) { return h.doubles({64, 256, 1, 1, 1, 2}); }), {},
         "ERROR: only data up to 4 dimensions are supported.\n" + thresholdsError, {64, 64}, false},

        {"inversion: AtA 10x9", inversion, inversionCall(narrowAtA), {}, sizeError, S0, true},
        {"inversion: thresholds 10x64", inversion,
         inversionCall(shapes([](InversionShapes& s) { s.thresholds = {10, 64}; })), {}, thresholdsError, S0, true},
        {"inversion: thresholds and AtA", inversion, inversionCall(shapes([](InversionShapes& s) {
             s.AtA = {10, 9};
             s.thresholds = {10, 64};
         })),
         {}, thresholdsError + sizeError, S0, true},
        {"inversion: AtY with a third extent", inversion,
         inversionCall(shapes([](InversionShapes& s) { s.AtY = {10, 64, 2}; })), {}, sizeError, S0, true},
        {"inversion: S0 with a third extent that AtY lacks", inversion, inversionCall(shapes([](InversionShapes& s) {
             s.S0 = {10, 64, 8};
             s.thresholds = {10, 64 * 6, 16};
         })),
         {}, sizeError, {10, 64, 8}, true},
        {"inversion: AtA with a third extent", inversion,
         inversionCall(shapes([](InversionShapes& s) { s.AtA = {10, 10, 2}; })), {}, sizeError, S0, true},
        {"inversion: verbose before sizing", inversion, inversionCall(shapes([](InversionShapes& s) {
             s.S0 = {10, 60};
             s.AtY = {10, 60};
         })),
         {{"verbose", {1}}}, inversionNotices + sizingError + thresholdsError, {10, 60}, true},
        {"inversion: dimension out of range", inversion, inversionCall(InversionShapes()), {{"dimensions", {9}}},
         rangeError + unsized + thresholdsError + sizeError, S0, true},
        {"inversion: negative dimension", inversion, inversionCall(InversionShapes()), {{"dimensions", {-3}}},
         rangeError + unsized + thresholdsError + sizeError, S0, true},
        {"inversion: negative L", inversion, inversionCall(InversionShapes()), {{"L", {-2}}}, levelsError, S0, true},
        {"inversion: negative L and AtA 10x9", inversion, inversionCall(narrowAtA), {{"L", {-2}}},
         levelsError + sizeError, S0, true},
    };
}

TEST(EntryFailures, PrintInStepOrderAndStillCreateTheRefusedOutput) {
    for (const FailureCase& c : failureCases()) {
        TestHost host;
        std::vector<const HostArray*> inputs = c.inputs(host);
        if (!c.fields.empty()) {
            std::vector<std::pair<std::string, const HostArray*>> fields;
            for (const auto& f : c.fields) fields.push_back({f.first, host.row(f.second)});
            inputs.push_back(host.options(fields));
        }
        const EntryResult result = callEntry(c.entry, inputs);
        EXPECT_EQ(result.console, c.console) << c.what;
        ASSERT_NE(result.output, nullptr) << c.what;
        EXPECT_EQ(result.output->dims, c.outputDims) << c.what;
        if (c.keepsFirstInput) {
            EXPECT_EQ(result.output->real, inputs[0]->real) << c.what;
            EXPECT_NE(result.output->real.data(), inputs[0]->real.data()) << c.what;
        } else {
            EXPECT_TRUE(allZero(result.output)) << c.what;
        }
        EXPECT_EQ(host.outputsCreated(), 1) << c.what;
        EXPECT_EQ(host.misuses(), 0) << c.what;
    }
}

}  // namespace
