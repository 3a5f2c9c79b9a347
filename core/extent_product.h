// Element counts formed without int overflow. Extents are non-negative ints;
// the product of up to four of them can exceed even 64 bits, so it is capped
// as soon as it leaves the int range.
#ifndef VANTEL_CORE_EXTENT_PRODUCT_H
#define VANTEL_CORE_EXTENT_PRODUCT_H

// Beyond the int range: what extentProduct returns for every larger product.
const long long EXTENT_PRODUCT_TOO_LARGE = 2147483648LL;

// a * b for 0 <= a, b, capped at EXTENT_PRODUCT_TOO_LARGE.
inline long long cappedProduct(long long a, long long b) {
    if (a == 0 || b == 0) return 0;
    if (a >= EXTENT_PRODUCT_TOO_LARGE || b >= EXTENT_PRODUCT_TOO_LARGE) return EXTENT_PRODUCT_TOO_LARGE;
    const long long product = a * b;  // both below 2^31: no 64-bit overflow
    return product > 2147483647LL ? EXTENT_PRODUCT_TOO_LARGE : product;
}

// The product of count extents (0 when one of them is 0), capped as above.
inline long long extentProduct(const int* extents, int count) {
    long long product = 1;
    for (int k = 0; k < count; ++k) product = cappedProduct(product, extents[k] < 0 ? 0 : extents[k]);
    return product;
}

inline bool fitsInInt(long long value) { return value >= -2147483647LL - 1 && value <= 2147483647LL; }

#endif
