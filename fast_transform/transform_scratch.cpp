#include "transform_scratch.h"

#include "../core/work_bounds.h"

TransformScratch::TransformScratch() { clearPasses(); }

void TransformScratch::clearPasses() {
    scratch_.extension[0] = nullptr;
    scratch_.extension[1] = nullptr;
    scratch_.extensionLength = 0;
    scratch_.offsets = nullptr;
    scratch_.offsetCount = 0;
    scratch_.tile = nullptr;
    scratch_.tileLength = 0;
    scratch_.stripe = nullptr;
    scratch_.stripeLength = 0;
}

void TransformScratch::release() {
    extensions_[0].release();
    extensions_[1].release();
    releaseElements(offsets_);
    offsets_ = nullptr;
    tile_.release();
    clearPasses();
    slab_.release();
    pack_.release();
}

TransformScratch::~TransformScratch() { release(); }

void TransformScratch::allocate(int maxLength, int taps, std::size_t slabCount, std::size_t packCount) {
    release();
    if (maxLength < 1 || taps < 1) return;
    // A vector of n entries is extended by at most n - 1 entries.
    const std::size_t length = 2 * static_cast<std::size_t>(maxLength);
    extensions_[0].allocate(length);
    extensions_[1].allocate(length);
    offsets_ = static_cast<int*>(allocateOptionalElements(static_cast<std::size_t>(taps), sizeof(int)));
    scratch_.extension[0] = extensions_[0].data();
    scratch_.extension[1] = extensions_[1].data();
    scratch_.extensionLength = length;
    scratch_.offsets = offsets_;
    scratch_.offsetCount = taps;
    // Low and high outputs of TILE_VECTORS vectors, for vectors short enough
    // for that to stay in the caches (longer ones take the passes' general
    // path).
    const std::size_t tile = 2 * static_cast<std::size_t>(TILE_VECTORS) * static_cast<std::size_t>(maxLength);
    if (tile <= WORK_BLOCK_DOUBLES_MAXIMUM) tile_.allocate(tile);
    scratch_.tile = tile_.data();
    scratch_.tileLength = tile_.capacity();
    slab_.allocate(slabCount);
    pack_.allocate(packCount);
}
