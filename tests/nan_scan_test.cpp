// The scan that tells whether a call's data hold a NaN: every element a view
// reaches is looked at, in dense and strided layouts and in parts on a
// pool, and nothing outside the view.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "core/nan_scan.h"
#include "core/thread_pool.h"

namespace {

const double kNaN = std::numeric_limits<double>::quiet_NaN();
const double kInf = std::numeric_limits<double>::infinity();

struct ScanCase {
    const char* name;
    int sizes[4];
    int steps[4];
};

// Dense, a view with gaps between its columns, a dimension of one between
// two others (whose step says nothing), and one too long for a single part.
const ScanCase kCases[] = {
    {"dense", {7, 5, 3, 2}, {1, 7, 35, 105}},
    {"columns apart", {6, 4, 1, 1}, {1, 9, 36, 36}},
    {"extent one between", {4, 1, 2, 1}, {1, 8, 8, 16}},
    {"rows across memory", {5, 6, 1, 1}, {6, 1, 30, 30}},
    {"long", {300007, 1, 1, 1}, {1, 300007, 300007, 300007}},
};

int span(const ScanCase& c) {
    int last = 0;
    for (int k = 0; k < 4; ++k) last += (c.sizes[k] - 1) * c.steps[k];
    return last + 1;
}

TEST(NanScan, FindsAValueInEveryReachedElementAndNoneOutside) {
    ThreadPool pool(4);
    for (const ScanCase& c : kCases) {
        const int n = span(c);
        std::vector<bool> reached(static_cast<std::size_t>(n), false);
        for (int i3 = 0; i3 < c.sizes[3]; ++i3)
            for (int i2 = 0; i2 < c.sizes[2]; ++i2)
                for (int i1 = 0; i1 < c.sizes[1]; ++i1)
                    for (int i0 = 0; i0 < c.sizes[0]; ++i0)
                        reached[static_cast<std::size_t>(i0 * c.steps[0] + i1 * c.steps[1] + i2 * c.steps[2] +
                                                         i3 * c.steps[3])] = true;
        // Every position in turn (the long case: near its ends and its parts' edges).
        for (int at = 0; at < n; at += (n > 1000 ? 37501 : 1)) {
            for (ThreadPool* threads : {static_cast<ThreadPool*>(nullptr), &pool}) {
                std::vector<double> data(static_cast<std::size_t>(n), 1.0);
                NdimData view = NdimData::borrow(data.data(), 4, c.sizes, c.steps);
                EXPECT_FALSE(holdsNaN(view, threads)) << c.name;
                data[static_cast<std::size_t>(at)] = kInf;
                EXPECT_FALSE(holdsNaN(view, threads)) << c.name << " an infinity at " << at;
                EXPECT_EQ(holdsNonFinite(view), reached[static_cast<std::size_t>(at)]) << c.name << " at " << at;
                data[static_cast<std::size_t>(at)] = -kNaN;
                EXPECT_EQ(holdsNaN(view, threads), reached[static_cast<std::size_t>(at)]) << c.name << " at " << at;
            }
        }
        // The last element, where the last part and the last block end.
        std::vector<double> data(static_cast<std::size_t>(n), 0.0);
        data.back() = kNaN;
        NdimData view = NdimData::borrow(data.data(), 4, c.sizes, c.steps);
        EXPECT_TRUE(holdsNaN(view, &pool)) << c.name;
    }
}

}  // namespace
