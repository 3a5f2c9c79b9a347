/*
 * Generates random array layouts and values, and stores arrays with arbitrary steps and gaps in
 * one buffer. Every access to a StridedArray goes through offsetOf, which turns a column-major
 * dense index into a buffer position, so dense, setDense and paddingIntact agree on which entries
 * belong to the array. Entries outside it keep the fill value, which is how stray writes are
 * detected.
 */
#include "strided_arrays.h"

#include <algorithm>
#include <cstring>

int uniformInt(std::mt19937_64& random, int low, int high) {
    return std::uniform_int_distribution<int>(low, high)(random);
}

// Redraws the whole layout until it fits maxCount. Each listed extent is at least 2, so maxCount
// must be at least 2^listed or the loop never ends.
RandomLayout randomLayout(std::mt19937_64& random, int listed, int maxL, int maxOther, int maxCount) {
    RandomLayout c;
    for (;;) {
        c.numDims = uniformInt(random, listed, 4);
        c.dims.clear();
        // Duplicates are drawn again, and the draw order is kept, so dims may run against
        // dimension order.
        while (static_cast<int>(c.dims.size()) < listed) {
            const int d = uniformInt(random, 0, c.numDims - 1);
            if (std::find(c.dims.begin(), c.dims.end(), d) == c.dims.end()) c.dims.push_back(d);
        }
        c.L = uniformInt(random, 1, maxL);
        int count = 1;
        for (int k = 0; k < 4; ++k) {
            const bool isListed = std::find(c.dims.begin(), c.dims.end(), k) != c.dims.end();
            // Listed extents are multiples of 2^L: 8, 16 or 24 for L = 3.
            c.sizes[k] = k >= c.numDims ? 1 : isListed ? (1 << c.L) * uniformInt(random, 1, 3) : uniformInt(random, 1, maxOther);
            count *= c.sizes[k];
        }
        if (count <= maxCount) return c;
    }
}

std::vector<double> valuesWithZeros(int count, std::mt19937_64& random) {
    std::vector<double> values(static_cast<size_t>(count));
    std::uniform_real_distribution<double> uniform(-1.0, 1.0);
    for (double& v : values) {
        // Zero and negative zero each come up about once in 16 values.
        const int kind = uniformInt(random, 0, 15);
        v = kind == 0 ? 0.0 : kind == 1 ? -0.0 : uniform(random);
    }
    return values;
}

StridedArray::StridedArray(int numDims, const int sizes[4], std::mt19937_64& random, double fill)
    : numDims(numDims), fill_(fill) {
    // Steps are handed out in shuffled order, so any dimension may vary fastest.
    int order[4] = {0, 1, 2, 3};
    std::shuffle(order, order + 4, random);
    // Sometimes no dimension has step 1.
    int step = uniformInt(random, 0, 3) == 0 ? 2 : 1;
    for (int r = 0; r < 4; ++r) {
        const int k = order[r];
        this->sizes[k] = k < numDims ? sizes[k] : 1;
        const int padding = uniformInt(random, 0, 1) == 0 ? 0 : uniformInt(random, 1, 3);
        steps[k] = step;
        // Multiplying by extent plus padding keeps elements from overlapping; the final step
        // exceeds the largest offset and so sizes the buffer.
        step *= this->sizes[k] + padding;
    }
    buffer.assign(static_cast<size_t>(step), fill);
}

StridedArray::StridedArray(int numDims, const int sizes[4], double fill) : numDims(numDims), fill_(fill) {
    int step = 1;
    for (int k = 0; k < 4; ++k) {
        this->sizes[k] = k < numDims ? sizes[k] : 1;
        steps[k] = step;
        step *= this->sizes[k];
    }
    buffer.assign(static_cast<size_t>(step), fill);
}

long long StridedArray::offsetOf(int denseIndex) const {
    long long offset = 0;
    for (int k = 0; k < 4; ++k) {
        // With sizes {3, 2, 1, 1} and steps 2 and 1 for the first two dimensions, dense index 4
        // has coordinates 1, 1 and lands at 3.
        offset += static_cast<long long>(denseIndex % sizes[k]) * steps[k];
        denseIndex /= sizes[k];
    }
    return offset;
}

std::vector<double> StridedArray::dense() const {
    std::vector<double> values(static_cast<size_t>(count()));
    for (int i = 0; i < count(); ++i) values[i] = buffer[offsetOf(i)];
    return values;
}

void StridedArray::setDense(const std::vector<double>& values) {
    for (int i = 0; i < count(); ++i) buffer[offsetOf(i)] = values[i];
}

bool StridedArray::paddingIntact() const {
    std::vector<bool> inView(buffer.size(), false);
    for (int i = 0; i < count(); ++i) inView[offsetOf(i)] = true;
    for (size_t j = 0; j < buffer.size(); ++j) {
        // Comparing bytes lets a NaN fill match itself and tells 0.0 from -0.0, which == would
        // not.
        if (!inView[j] && std::memcmp(&buffer[j], &fill_, sizeof(double)) != 0) return false;
    }
    return true;
}
