/*
 * Checks the periodic dilated filter pair on tiny vectors whose results can be worked out by hand.
 * Vectors are passed as borrowed views, so the tests read the results directly from the
 * std::vector objects.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/console_capture.h"
#include "wavelets/dilated_convolution.h"

namespace {

// The view points into v, which must outlive it and must not be resized meanwhile.
vectorData<double> view(std::vector<double>& v) {
    return vectorData<double>::borrow(static_cast<int>(v.size()), v.data(), 1);
}

}  // namespace

TEST(DilatedConvolution, TapsWrapAsOftenAsNeeded) {
    // n = 3: dilation 8 advances by 2, dilation 2^30 by 1; k*dilation itself
    // would leave the int range at the fourth tap.
    std::vector<double> low = {1, 10, 100, 1000}, high = {0, 0, 0, 1}, signal = {1, 2, 3};
    struct Case {
        int dilation;
        std::vector<double> analysisLow, analysisHigh, synthesis;
    };
    // The decimal filter shows which sample each tap met. With dilation 8 the taps for element 0
    // read samples 1, 3, 2, 1, which gives 1231. Synthesis steps the other way and gives 1321.
    // Modulo 3, a step of 1 forward equals 2 backward, so the second row swaps these two lists.
    const std::vector<Case> cases = {
        {8, {1231, 2312, 3123}, {1, 2, 3}, {1321, 2132, 3213}},
        {1 << 30, {1321, 2132, 3213}, {1, 2, 3}, {1231, 2312, 3123}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.dilation);
        std::vector<double> lo(3), hi(3), out(3), zeros(3, 0.0);
        vectorData<double> loView = view(lo), hiView = view(hi), outView = view(out);
        analysisPair(view(signal), loView, hiView, view(low), view(high), c.dilation);
        EXPECT_EQ(lo, c.analysisLow);
        EXPECT_EQ(hi, c.analysisHigh);
        // With zeros as the high band, the output shows the low filter alone.
        synthesisPair(view(signal), view(zeros), outView, view(low), view(high), c.dilation);
        EXPECT_EQ(out, c.synthesis);
    }
}

TEST(DilatedConvolution, ShortVectorsAreReportedAndLeftAlone) {
    std::vector<double> filter = {1, 1};
    std::vector<double> longer = {1, 2, 3, 4};
    const std::string outputs = "ERROR: incoherent sizes for the outputs of the convolution.\n";
    const std::string inputs = "ERROR: incoherent sizes for the inputs of the convolution.\n";
    // Each round makes one of the two vectors an element too short, first as an output of the
    // analysis and then as an input of the synthesis. The fill values 7 and 9 reveal any write.
    for (int shortOne = 0; shortOne < 2; ++shortOne) {
        std::vector<double> a(shortOne == 0 ? 3 : 4, 7.0), b(shortOne == 1 ? 3 : 4, 7.0);
        vectorData<double> aView = view(a), bView = view(b);
        ConsoleCapture console;
        analysisPair(view(longer), aView, bView, view(filter), view(filter), 1);
        EXPECT_EQ(console.take(), outputs);
        std::vector<double> out(4, 9.0);
        vectorData<double> outView = view(out);
        synthesisPair(aView, bView, outView, view(filter), view(filter), 1);
        EXPECT_EQ(console.take(), inputs);
        EXPECT_EQ(a, std::vector<double>(a.size(), 7.0));
        EXPECT_EQ(b, std::vector<double>(b.size(), 7.0));
        EXPECT_EQ(out, std::vector<double>(4, 9.0));
    }
}

TEST(DilatedConvolution, DilationOfScale) {
    EXPECT_EQ(dilationOfScale(1), 1);
    EXPECT_EQ(dilationOfScale(2), 2);
    EXPECT_EQ(dilationOfScale(5), 16);
    // The dilation is 2^(scale - 1), so scale 31 gives the largest power of two that fits a 32-bit
    // int.
    EXPECT_EQ(dilationOfScale(31), 1 << 30);
}
