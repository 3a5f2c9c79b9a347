#include "transform_scratch.h"

#include <cstdlib>

namespace {

// The most memory the tile of the filter passes takes, in doubles (8 MB).
const std::size_t TILE_DOUBLES = std::size_t(1) << 20;

double* allocateDoubles(std::size_t count) {
    return count > 0 ? static_cast<double*>(std::malloc(sizeof(double) * count)) : nullptr;
}

}  // namespace

void TransformScratch::Block::allocate(std::size_t doubles) {
    data = allocateDoubles(doubles);
    count = doubles;
}

void TransformScratch::Block::release() {
    std::free(data);
    data = nullptr;
    count = 0;
}

TransformScratch::TransformScratch() {
    scratch_.extension[0] = nullptr;
    scratch_.extension[1] = nullptr;
    scratch_.extensionLength = 0;
    scratch_.offsets = nullptr;
    scratch_.offsetCount = 0;
    scratch_.tile = nullptr;
    scratch_.tileLength = 0;
}

TransformScratch::~TransformScratch() { release(); }

void TransformScratch::release() {
    std::free(scratch_.extension[0]);
    std::free(scratch_.extension[1]);
    std::free(scratch_.offsets);
    std::free(scratch_.tile);
    scratch_.extension[0] = nullptr;
    scratch_.extension[1] = nullptr;
    scratch_.extensionLength = 0;
    scratch_.offsets = nullptr;
    scratch_.offsetCount = 0;
    scratch_.tile = nullptr;
    scratch_.tileLength = 0;
    slab_.release();
    pack_.release();
    dualTile_.release();
}

void TransformScratch::allocate(int maxLength, int taps, std::size_t slabCount, std::size_t packCount,
                                std::size_t dualTileCount) {
    release();
    if (maxLength < 1 || taps < 1) return;
    // A vector of n entries is extended by at most n - 1 entries.
    const std::size_t length = 2 * static_cast<std::size_t>(maxLength);
    scratch_.extension[0] = allocateDoubles(length);
    scratch_.extension[1] = allocateDoubles(length);
    scratch_.extensionLength = length;
    scratch_.offsets = static_cast<int*>(std::malloc(sizeof(int) * static_cast<std::size_t>(taps)));
    scratch_.offsetCount = taps;
    // Low and high outputs of TILE_VECTORS vectors, for vectors short enough
    // for that to stay in the caches (longer ones take the passes' general
    // path).
    const std::size_t tile = 2 * static_cast<std::size_t>(TILE_VECTORS) * static_cast<std::size_t>(maxLength);
    scratch_.tile = tile <= TILE_DOUBLES ? allocateDoubles(tile) : nullptr;
    scratch_.tileLength = scratch_.tile != nullptr ? tile : 0;
    slab_.allocate(slabCount);
    pack_.allocate(packCount);
    dualTile_.allocate(dualTileCount);
}
