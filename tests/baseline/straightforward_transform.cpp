/*
 * Runs the object's own transforms while a scope guard holds it to the plain path, for one slice
 * or for each slice in turn.
 */
#include "straightforward_transform.h"

namespace {

// Keeps the object to its plain loops while it lives.
class PlainLoops {
public:
    explicit PlainLoops(Vantel& v) : v_(v), before_(v.keepsToPlainPath()) { v_.usePlainPathOnly(true); }
    // Restores the earlier setting instead of clearing it, so an object that was already on the
    // plain path stays there.
    ~PlainLoops() { v_.usePlainPathOnly(before_); }
    PlainLoops(const PlainLoops&) = delete;
    PlainLoops& operator=(const PlainLoops&) = delete;

private:
    Vantel& v_;
    bool before_;
};

}  // namespace

void straightforwardSlice(Vantel& v, NdimData& xSlice, NdimData& wxSlice, int direction) {
    const PlainLoops plain(v);
    v.transformSlice(xSlice, wxSlice, direction);
}

void straightforwardWavelets(Vantel& v, NdimData& x, NdimData& wx, int direction) {
    const PlainLoops plain(v);
    for (int s = 0; s < v.numSlices; ++s) {
        NdimData xSlice = x.getSlice(*v.dims, s);
        NdimData wxSlice = wx.getSlice(*v.dims, s);
        v.transformSlice(xSlice, wxSlice, direction);
    }
}
