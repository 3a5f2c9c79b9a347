#include <gtest/gtest.h>

#include "core/ndim_data.h"
#include "support/console_capture.h"

TEST(NdimData, PrintInfoOfDenseTwoByThree) {
    double values[6] = {0, 1, 2, 3, 4, 5};
    const int sizes[2] = {2, 3};
    NdimData view(2, sizes, values, nullptr);
    ConsoleCapture console;
    view.printInfo("m");
    const std::string text = console.take();
    EXPECT_EQ(text.substr(0, text.find("owner")), "id: m\nSizes: 2, 3, 1, 1.\nSteps: 1, 2, 6, 6.\n");
    EXPECT_EQ(text.substr(text.find("owner"), 21), "owner: 0, numel: 6, p");
}
