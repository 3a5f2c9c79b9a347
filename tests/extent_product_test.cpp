/*
 * Checks the product of extents at the edge of the int range, and that views of empty arrays can
 * be built although their steps would overflow.
 */
#include <gtest/gtest.h>

#include <vector>

#include "core/extent_product.h"
#include "core/ndim_data.h"

namespace {

TEST(ExtentProduct, ExactWithinTheIntRangeCappedBeyondZeroWhenEmpty) {
    struct Case {
        std::vector<int> extents;
        long long product;
    };
    // 46340 squared is 2147395600 and still fits below 2147483647; 46341 squared is 2147488281 and
    // is capped. A zero wins wherever it stands, even after the product has grown too large, and a
    // negative extent counts as empty.
    const Case cases[] = {
        {{}, 1},
        {{7}, 7},
        {{46340, 46340}, 2147395600LL},
        {{46341, 46341}, EXTENT_PRODUCT_TOO_LARGE},
        {{2147483647, 1}, 2147483647LL},
        {{2147483647, 2}, EXTENT_PRODUCT_TOO_LARGE},
        {{2147483647, 2147483647, 2147483647, 2147483647}, EXTENT_PRODUCT_TOO_LARGE},
        {{2147483647, 2147483647, 2147483647, 0}, 0},
        {{70000, 70000, 0}, 0},
        {{0, 70000, 70000}, 0},
        {{-3, 5}, 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(extentProduct(c.extents.data(), static_cast<int>(c.extents.size())), c.product)
            << c.extents.size() << " extents";
    }
}

TEST(ExtentProduct, EmptyViewsKeepStepsThatFitAndZeroForTheRest) {
    // Steps beyond the int range belong to empty arrays only; they never
    // enter an address and are stored as 0.
    const int sizes[4] = {70000, 70000, 0, 3};
    double element = 0.0;
    const NdimData view(4, sizes, &element, nullptr);
    EXPECT_EQ(view.numel, 0);
    EXPECT_EQ(view.steps[0], 1);
    EXPECT_EQ(view.steps[1], 70000);
    // The step would be 70000 * 70000 = 4900000000, too large for an int.
    EXPECT_EQ(view.steps[2], 0);
    EXPECT_EQ(view.steps[3], 0);

    // The stored zeros must be accepted when a view is built again from them.
    const NdimData borrowed = NdimData::borrow(&element, 4, sizes, view.steps);
    EXPECT_EQ(borrowed.numel, 0);
}

}  // namespace
