// The region the fast transforms take of a view, and the parts they cut of
// it: the same elements as the view and as its subdata.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/ndim_data.h"
#include "core/region.h"

namespace {

// A 4 x 5 x 6 block inside a larger buffer, its steps neither dense nor in
// the order of its dimensions: element (i0, i1, i2) sits at
// 7 + 30*i0 + 1*i1 + 5*i2; the fourth dimension has extent 1 and step 6*5.
struct ShuffledBlock {
    std::vector<double> buffer = std::vector<double>(7 + 30 * 3 + 4 + 5 * 5 + 1, 0.0);
    int sizes[3] = {4, 5, 6};
    int steps[3] = {30, 1, 5};
    NdimData view{3, sizes, buffer.data() + 7, steps};
};

void expectSameRegion(const Region& actual, const Region& expected) {
    EXPECT_EQ(actual.data, expected.data);
    for (int k = 0; k < 4; ++k) {
        EXPECT_EQ(actual.sizes[k], expected.sizes[k]) << "extent " << k;
        EXPECT_EQ(actual.steps[k], expected.steps[k]) << "step " << k;
    }
}

TEST(Region, RegionOfAViewKeepsItsDataAndEveryExtentAndStep) {
    ShuffledBlock block;
    const Region r = regionOf(block.view);
    EXPECT_EQ(r.data, block.buffer.data() + 7);
    for (int k = 0; k < 4; ++k) {
        EXPECT_EQ(r.sizes[k], block.view.sizes[k]) << "extent " << k;
        EXPECT_EQ(r.steps[k], block.view.steps[k]) << "step " << k;
    }
    EXPECT_EQ(r.sizes[3], 1);
    EXPECT_EQ(r.steps[3], 6 * 5);
}

struct SubCase {
    int dim;
    int offset;
    int length;
};

// Along every dimension, from the first and from inner offsets, and parts
// of no element: a sub starts at the offset's element along its dimension
// and leaves every other extent and every step as they were.
TEST(Region, SubOfAStridedRegionIsTheViewsSubdata) {
    const SubCase cases[] = {{0, 0, 4}, {0, 1, 2}, {1, 3, 2}, {2, 5, 1}, {2, 2, 4}, {1, 5, 0}};
    ShuffledBlock block;
    const Region whole = regionOf(block.view);
    for (const SubCase& c : cases) {
        SCOPED_TRACE("dim " + std::to_string(c.dim) + ", offset " + std::to_string(c.offset) + ", length " +
                     std::to_string(c.length));
        const Region part = whole.sub(c.dim, c.offset, c.length);
        EXPECT_EQ(part.data, block.buffer.data() + 7 + c.offset * block.steps[c.dim]);
        EXPECT_EQ(part.sizes[c.dim], c.length);
        NdimData subdata = block.view.getSubdata(c.dim, c.offset, c.length);
        expectSameRegion(part, regionOf(subdata));
    }
    expectSameRegion(whole, regionOf(block.view));
}

}  // namespace
