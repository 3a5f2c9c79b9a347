/*
 * Draws one entry call from a seed and an index. A Plan with sizes that fit together comes first,
 * then the arrays and the option structure are built from it in the host, and at many points a
 * small chance swaps a sound piece for a damaged one. One Random is passed by reference through
 * all of these steps, so a draw added or removed anywhere changes everything drawn after it and
 * gives old case numbers another meaning. A second part turns a finished call back into text
 * without drawing anything.
 */
#include "fuzz_generator.h"

#include <cmath>
#include <cstdio>
#include <limits>
#include <utility>

namespace {

const double kNaN = std::numeric_limits<double>::quiet_NaN();
const double kInf = std::numeric_limits<double>::infinity();

// splitmix64: every call index gets its own stream, so a case replays alone.
class Random {
public:
    // The multiplication and the sum are done before the xor. For a fixed seed, adding a constant
    // and xoring are one-to-one modulo 2^64, so two indexes of one seed never start from the same
    // state.
    Random(unsigned long long seed, long long index)
        : state_(seed * 0x9E3779B97F4A7C15ULL ^ (static_cast<unsigned long long>(index) + 0x632BE59BD9B4E019ULL)) {}

    unsigned long long next() {
        // The step is odd, so the state passes through all 2^64 values before it repeats. The
        // lines below only mix a copy and leave the state alone.
        unsigned long long z = (state_ += 0x9E3779B97F4A7C15ULL);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
        return z ^ (z >> 31);
    }
    // 0 .. n-1
    int below(int n) { return static_cast<int>(next() % static_cast<unsigned long long>(n)); }
    // The top 53 bits times 2^-53 give a number in [0, 1), so p = 0 never holds and p = 1 always
    // does. One draw is used whatever p is.
    bool chance(double p) { return static_cast<double>(next() >> 11) * 0x1.0p-53 < p; }
    double uniform(double low, double high) {
        return low + (high - low) * (static_cast<double>(next() >> 11) * 0x1.0p-53);
    }
    // N comes from the array type, so a choice can be added without touching a count. Repeating an
    // element raises its odds.
    template <typename T, size_t N>
    T pick(const T (&values)[N]) {
        return values[below(static_cast<int>(N))];
    }

private:
    unsigned long long state_;
};


// Element values: mostly ordinary numbers, now and then NaN, infinities,
// zeros or huge magnitudes.
std::vector<double> values(Random& r, long long count, double scale) {
    std::vector<double> out(static_cast<size_t>(count));
    // Drawn once per array: nine in ten arrays hold ordinary numbers throughout, and only in the
    // others may an element turn odd, with a chance of 0.05 each. The odd values are not scaled.
    const bool special = r.chance(0.1);
    for (double& v : out) {
        v = scale * r.uniform(-1.0, 1.0);
        if (special && r.chance(0.05)) {
            const double odd[] = {kNaN, kInf, -kInf, 0.0, -0.0, 1e300, -1e300, 5e-324};
            v = r.pick(odd);
        }
    }
    return out;
}

// A value that no integer field, direction or dimension list can use.
const HostArray* badValue(TestHost& host, Random& r) {
    // The default is draw 15, so a new case must also raise the bound of 16. The last two values
    // lie one step outside the 32-bit int range at either end. The nullptr is meant for a
    // structure field; as a direct input it is replaced at the end of generateCall.
    switch (r.below(16)) {
        case 0: return host.doubles({0, 0});
        case 1: return host.scalar(kNaN);
        case 2: return host.scalar(kInf);
        case 3: return host.scalar(-kInf);
        case 4: return host.scalar(1e10);
        case 5: return host.scalar(-3e9);
        case 6: return host.ofClass(TestClass::Char, {1, 3}, {97, 98, 99});
        case 7: return host.ofClass(TestClass::Cell, {1, 1});
        case 8: return host.structure();
        case 9: return host.complexDoubles({1, 1});
        case 10: return host.sparseDoubles({1, 1});
        case 11: return host.ofClass(TestClass::FunctionHandle, {1, 1});
        case 12: return host.doubles({1, 0});
        case 13: return nullptr;  // a field without value
        case 14: return host.scalar(2147483648.0);
        default: return host.scalar(-2147483649.0);
    }
}

// A number of any class, for fields that accept every real number class.
const HostArray* numberOfAnyClass(TestHost& host, Random& r, double value) {
    // Double fills three of the eight places, so it is drawn with a chance of 3/8 and each other
    // class with 1/8.
    const TestClass classes[] = {TestClass::Double, TestClass::Double, TestClass::Double, TestClass::Single,
                                 TestClass::Int8,   TestClass::Uint16, TestClass::Int64,  TestClass::Logical};
    return host.ofClass(r.pick(classes), {1, 1}, {value});
}

// Damage to an array argument: another class, complex, sparse, more than
// four dimensions, extents beyond the int range, or extents whose product
// overflows although the array is empty.
const HostArray* damagedArray(TestHost& host, Random& r, const std::vector<long long>& dims) {
    // dims must hold at least one extent, because the default case draws an index below its size
    // and below(0) would divide by zero.
    const long long count = countOf(dims);
    switch (r.below(9)) {
        case 0: {
            const TestClass classes[] = {TestClass::Single, TestClass::Int8,   TestClass::Uint8, TestClass::Int16,
                                         TestClass::Uint16, TestClass::Int32,  TestClass::Uint32,
                                         TestClass::Int64,  TestClass::Uint64, TestClass::Logical,
                                         TestClass::Char};
            return host.ofClass(r.pick(classes), dims, values(r, count, 2.0));
        }
        case 1: return host.ofClass(r.below(2) == 0 ? TestClass::Cell : TestClass::Struct, dims);
        case 2: return host.ofClass(TestClass::FunctionHandle, {1, 1});
        case 3: return host.complexDoubles(dims);
        case 4: return host.sparseDoubles(dims);
        case 5: {
            // Plans have two to four dimensions. Padding with ones to five and adding a last
            // extent of 1 or 2 always gives six, so {8, 3} becomes {8, 3, 1, 1, 1, 2}.
            std::vector<long long> more = dims;
            while (more.size() < 5) more.push_back(1);
            more.push_back(r.below(2) + 1);
            return host.doubles(more);
        }
        case 6: {
            // Never read: such an array must be refused before any element is.
            const std::vector<long long> shapes[] = {
                {70000, 70000}, {65536, 32768, 2}, {3000000000LL, 1}, {1, 2147483648LL}, {46341, 46341}};
            // Each shape has an extent or a product above 2147483647. The last one is the
            // tightest: 46341 * 46341 = 2147488281, while 46340 squared still fits.
            return host.huge(r.pick(shapes));
        }
        case 7: {
            // The zero stands at different places, so a running product may pass the int range
            // before it meets the zero. 65536 * 65536 is 2^32, which is 0 in 32 bits, and the
            // three extents of 2147483647 exceed 64 bits as well.
            const std::vector<long long> shapes[] = {{70000, 70000, 0}, {0, 70000, 70000},  {65536, 65536, 0},
                                                     {65536, 0, 65536}, {8, 0, 1 << 30, 4}, {2147483647, 0},
                                                     {0, 0, 0, 0}, {2147483647, 2147483647, 2147483647, 0}};
            return host.doubles(r.pick(shapes));
        }
        default: {
            // One extent grows by 1 to 3 and the data is drawn for the new extents. The array is
            // sound in itself and only disagrees with the other arguments.
            std::vector<long long> other = dims;
            other[static_cast<size_t>(r.below(static_cast<int>(other.size())))] += r.below(3) + 1;
            return host.doubles(other, values(r, countOf(other), 1.0));
        }
    }
}

// The sound call the damage starts from.
struct Plan {
    // Each listed extent in x is a multiple of 2^L, unless it is set to zero.
    int L = 3;
    bool explicitDims = false;
    std::vector<int> dims;  // 0-based, the list the entry will use
    // Extents of the data arrays, one per dimension.
    std::vector<long long> x;
    // Same as x, with the listed dimensions multiplied by the factors set at the end of makePlan.
    std::vector<long long> wx;
    // Product of the unlisted extents of x, and the side of the square matrix given to the
    // inversion.
    long long slices = 1;
};

// Sizes are fixed in steps that depend on each other: the list of dimensions, the extents, the
// cuts that keep them small, a rare zero, and only then wx and slices, which are derived from the
// final x.
Plan makePlan(Random& r) {
    Plan plan;
    const int Ls[] = {0, 1, 1, 2, 2, 3, 3, 4};
    plan.L = r.pick(Ls);
    // Two dimensions come up with a chance of 0.6, three with 0.24 and four with 0.16.
    const int numDims = r.chance(0.6) ? 2 : r.chance(0.6) ? 3 : 4;
    plan.explicitDims = r.chance(0.6);
    if (plan.explicitDims) {
        // A drawn list gets a second dimension only for L above 0, since the first factor of a
        // pair is 2 * L. Three entries need more than two dimensions, otherwise the loop below
        // would never find enough distinct ones.
        int count = (plan.L > 0 && r.chance(0.4)) ? 2 : 1;
        if (count == 2 && numDims > 2 && r.chance(0.1)) count = 3;
        while (static_cast<int>(plan.dims.size()) < count) {
            const int d = r.below(numDims);
            bool taken = false;
            for (int e : plan.dims) taken = taken || e == d;
            if (!taken) plan.dims.push_back(d);
        }
    } else {
        // Without an explicit list, every dimension but the first is listed: four dimensions give
        // {1, 2, 3}.
        for (int d = 1; d < numDims; ++d) plan.dims.push_back(d);
    }
    plan.x.assign(static_cast<size_t>(numDims), 1);
    const long long unit = 1LL << plan.L;
    for (int d = 0; d < numDims; ++d) {
        bool listed = false;
        for (int e : plan.dims) listed = listed || e == d;
        const long long multiples[] = {1, 1, 2, 3};
        const long long others[] = {1, 1, 2, 3, 4};
        plan.x[static_cast<size_t>(d)] = listed ? unit * r.pick(multiples) : r.pick(others);
        // With three listed dimensions the multiple is dropped after it was drawn, so each extent
        // is exactly 2^L.
        if (listed && plan.dims.size() > 2) plan.x[static_cast<size_t>(d)] = unit;
    }
    // Small slices keep a call cheap: at most 256 elements per slice.
    long long sliceCount = 1;
    for (int d : plan.dims) sliceCount *= plan.x[static_cast<size_t>(d)];
    if (sliceCount > 256) {
        // For L = 3, a pair of 24 by 24 has 576 elements and falls back to 8 by 8, which is 64.
        for (int d : plan.dims) plan.x[static_cast<size_t>(d)] = unit;
    }
    // And few slices: the inversion mixes every pair of them.
    while (countOf(plan.x) > 1024 || countOf(plan.x) / (sliceCount > 256 ? 1 : sliceCount) > 12) {
        bool reduced = false;
        // Each round sets the last unlisted extent above 1 to 1 and tests again. One listed
        // dimension and three others of 4 make 64 slices, then 16, then 4. If nothing is left to
        // cut, the break below ends the loop.
        for (int d = numDims - 1; d >= 0 && !reduced; --d) {
            bool listed = false;
            for (int e : plan.dims) listed = listed || e == d;
            if (!listed && plan.x[static_cast<size_t>(d)] > 1) {
                plan.x[static_cast<size_t>(d)] = 1;
                reduced = true;
            }
        }
        if (!reduced) break;
    }
    // Comes after the cuts and before wx is copied, so both shapes agree on the empty dimension.
    if (r.chance(0.03)) plan.x[static_cast<size_t>(r.below(numDims))] = 0;
    plan.wx = plan.x;
    const size_t listedCount = plan.dims.size();
    for (size_t i = 0; i < listedCount; ++i) {
        // For L = 3, x = {8, 3} with the first dimension listed gives wx = {32, 3}. With both
        // listed, {8, 16} gives {48, 32}. The order of the list matters, as its first entry takes
        // 2 * L.
        const long long factor = listedCount == 1 ? plan.L + 1 : (i == 0 ? 2 * plan.L : 2);
        plan.wx[static_cast<size_t>(plan.dims[i])] *= factor;
    }
    plan.slices = countOf(plan.x);
    // The zero test avoids a division by zero when a listed extent was emptied, and slices then
    // stays 0. Otherwise {8, 3} with the first listed gives 24 / 8 = 3.
    for (int d : plan.dims) plan.slices = plan.x[static_cast<size_t>(d)] == 0 ? 0 : plan.slices / plan.x[static_cast<size_t>(d)];
    return plan;
}

// The sound array is built before this is called, so its draws are spent even when it is replaced.
const HostArray* maybeDamaged(TestHost& host, Random& r, const HostArray* sound, const std::vector<long long>& dims,
                              double p) {
    return r.chance(p) ? damagedArray(host, r, dims) : sound;
}

// A well-conditioned A'A, or now and then a singular or non-finite one.
std::vector<double> gram(Random& r, long long n) {
    std::vector<double> a(static_cast<size_t>(n * n));
    for (long long i = 0; i < n; ++i) {
        // Stored column by column. A plan has at most 12 slices, so the off-diagonal entries of a
        // row add up to at most 0.55 against a diagonal of at least 1, which keeps the matrix
        // invertible.
        for (long long j = 0; j < n; ++j) a[static_cast<size_t>(i + j * n)] = i == j ? 1.0 + 0.1 * i : 0.05;
    }
    if (r.chance(0.05)) a.assign(a.size(), 0.0);
    if (r.chance(0.05) && !a.empty()) a[0] = r.chance(0.5) ? kNaN : kInf;
    return a;
}

// Only the value is damaged, the name stays right. It may end up null, which describeArray prints
// as a field without value.
void addField(TestHost& host, Random& r, HostArray* s, const char* name, const HostArray* value) {
    host.setField(s, name, r.chance(0.08) ? badValue(host, r) : value);
}

HostArray* makeOptions(TestHost& host, Random& r, const Plan& plan, FuzzEntry entry) {
    HostArray* s = host.structure();
    // Fields in random order; the entry looks them up by name.
    const int order = r.below(3);
    // order only decides whether an unfamiliar field may stand first (0) or last (2). The other
    // fields keep the sequence below.
    if (order == 0 && r.chance(0.2)) addField(host, r, s, "unknown", host.scalar(1));
    if (r.chance(0.1)) addField(host, r, s, "verbose", numberOfAnyClass(host, r, 1));
    if (r.chance(0.85)) {
        // A double, so that fractions such as 2.7 can be passed. The arrays keep the sizes made
        // for plan.L even when the field differs or is left out.
        double L = plan.L;
        if (r.chance(0.1)) {
            const double odd[] = {-1.0, -0.5, 2.7, 13.0, 27.0, 30.0, 31.0, 40.0};
            L = r.pick(odd);
        }
        addField(host, r, s, "L", numberOfAnyClass(host, r, L));
    }
    if (r.chance(0.3)) addField(host, r, s, "isometric", numberOfAnyClass(host, r, r.below(2)));
    if (entry != FuzzEntry::Transform && r.chance(0.95)) {
        const double iterations[] = {1, 2, 3, 3, 0, -2, 1.5};
        addField(host, r, s, "MaximumIteration", numberOfAnyClass(host, r, r.pick(iterations)));
    }
    if (entry == FuzzEntry::Inversion && r.chance(0.5))
        addField(host, r, s, "nonNegative", numberOfAnyClass(host, r, r.below(2)));
    if (r.chance(0.25)) {
        const long long length = r.below(12) + 1;
        std::vector<double> taps = values(r, length, 1.0);
        const HostArray* qmf = r.chance(0.5) ? host.doubles({1, length}, taps) : host.doubles({length, 1}, taps);
        if (r.chance(0.1)) qmf = host.doubles({0, 1});
        if (r.chance(0.05)) qmf = host.ofClass(TestClass::Single, {1, 4}, {0.5, 0.5, 0.1, 0.1});
        addField(host, r, s, "qmf", qmf);
    }
    if (plan.explicitDims) {
        std::vector<double> list;
        // The option counts dimensions from 1, the plan from 0. One entry in ten gets a fraction,
        // so 1 becomes 2.9 instead of 2.
        for (int d : plan.dims) list.push_back(d + 1 + (r.chance(0.1) ? 0.9 : 0.0));
        if (r.chance(0.08)) {
            const double odd[] = {0, -1, 5, 4, 2, kNaN, kInf, 1e10, -2147483648.0, 2147483647.0};
            list[static_cast<size_t>(r.below(static_cast<int>(list.size())))] = r.pick(odd);
        }
        // Repeats the first entry, which makes the list one longer than the plan's.
        if (r.chance(0.05)) list.push_back(list[0]);
        addField(host, r, s, "dimensions", host.doubles({1, static_cast<long long>(list.size())}, list));
    }
    if (order == 2 && r.chance(0.2)) addField(host, r, s, "Unknown", host.ofClass(TestClass::Cell, {1, 1}));
    return s;
}

// An option argument that is no structure with an element.
const HostArray* badOptionArgument(TestHost& host, Random& r) {
    switch (r.below(5)) {
        case 0: return host.structure({0, 3});
        case 1: return host.structure({0, 0});
        case 2: return host.ofClass(TestClass::Cell, {1, 1});
        case 3: return host.scalar(3);
        default: return host.doubles({0, 0});
    }
}

const HostArray* direction(TestHost& host, Random& r, int sign) {
    if (!r.chance(0.1)) return numberOfAnyClass(host, r, sign);
    const double odd[] = {0.0, 2.0, -2.0, 1.9, -1.5, 0.99};
    return r.chance(0.5) ? host.scalar(r.pick(odd)) : badValue(host, r);
}

void describeArray(std::string& out, const HostArray* a, int depth);

const char* className(const HostArray* a) {
    switch (a->type) {
        case TestClass::Double: return "double";
        case TestClass::Single: return "single";
        case TestClass::Int8: return "int8";
        case TestClass::Uint8: return "uint8";
        case TestClass::Int16: return "int16";
        case TestClass::Uint16: return "uint16";
        case TestClass::Int32: return "int32";
        case TestClass::Uint32: return "uint32";
        case TestClass::Int64: return "int64";
        case TestClass::Uint64: return "uint64";
        case TestClass::Logical: return "logical";
        case TestClass::Char: return "char";
        case TestClass::Cell: return "cell";
        case TestClass::Struct: return "struct";
        case TestClass::FunctionHandle: return "function_handle";
    }
    return "?";
}

// Structures are followed recursively, each level indented by two more spaces. At most six values
// are shown per array, with 17 significant digits, enough to restore a double exactly.
void describeArray(std::string& out, const HostArray* a, int depth) {
    if (a == nullptr) {
        out += "(no value)\n";
        return;
    }
    char buffer[64];
    out += className(a);
    if (a->complex) out += " complex";
    if (a->sparse) out += " sparse";
    out += " [";
    for (size_t k = 0; k < a->dims.size(); ++k) {
        std::snprintf(buffer, sizeof buffer, "%s%lld", k == 0 ? "" : " ", a->dims[k]);
        out += buffer;
    }
    out += "]";
    if (a->real.empty() && elementCount(*a) > 0 && a->type == TestClass::Double) out += " (extents only)";
    for (size_t i = 0; i < a->real.size() && i < 6; ++i) {
        std::snprintf(buffer, sizeof buffer, " %.17g", a->real[i]);
        out += buffer;
    }
    if (a->real.size() > 6) out += " ...";
    out += "\n";
    for (size_t f = 0; f < a->fieldNames.size(); ++f) {
        out += std::string(static_cast<size_t>(2 * depth + 2), ' ') + a->fieldNames[f] + ": ";
        describeArray(out, a->fieldValues[f], depth + 1);
    }
}

}  // namespace

// The host must outlive the returned call, which keeps only pointers to its arrays.
FuzzCall generateCall(TestHost& host, unsigned long long seed, long long index) {
    Random r(seed, index);
    FuzzCall call;
    call.entry = static_cast<FuzzEntry>(r.below(3));
    const Plan plan = makePlan(r);
    const double damage = 0.06;

    std::vector<const HostArray*> inputs;
    if (call.entry == FuzzEntry::Transform) {
        const int sign = r.chance(0.5) ? 1 : -1;
        // Direction 1 gets an array shaped like x and direction -1 one shaped like wx.
        const std::vector<long long>& shape = sign > 0 ? plan.x : plan.wx;
        inputs.push_back(maybeDamaged(host, r, host.doubles(shape, values(r, countOf(shape), 1.0)), shape, damage));
        inputs.push_back(direction(host, r, sign));
    } else {
        inputs.push_back(maybeDamaged(host, r, host.doubles(plan.x, values(r, countOf(plan.x), 1.0)), plan.x, damage));
        if (call.entry == FuzzEntry::Inversion) {
            const std::vector<long long> square = {plan.slices, plan.slices};
            inputs.push_back(maybeDamaged(host, r, host.doubles(square, gram(r, plan.slices)), square, damage));
            inputs.push_back(
                maybeDamaged(host, r, host.doubles(plan.x, values(r, countOf(plan.x), 1.0)), plan.x, damage));
        }
        std::vector<double> thresholds = values(r, countOf(plan.wx), 0.3);
        if (r.chance(0.7)) {
            // Three calls in ten skip this and keep thresholds of either sign.
            for (double& t : thresholds) t = std::fabs(t);
        }
        inputs.push_back(maybeDamaged(host, r, host.doubles(plan.wx, thresholds), plan.wx, damage));
    }
    // An explicit list always needs the option argument, since the dimensions can be passed in no
    // other way.
    if (plan.explicitDims || r.chance(0.7)) {
        inputs.push_back(r.chance(0.05) ? badOptionArgument(host, r) : makeOptions(host, r, plan, call.entry));
    }
    if (r.chance(0.04)) inputs.push_back(badValue(host, r));  // ignored after the options
    // Keeps between none and all but one of the inputs, so this always drops something.
    if (r.chance(0.05)) inputs.resize(static_cast<size_t>(r.below(static_cast<int>(inputs.size()))));
    // A null input handle never reaches an entry: the host always passes arrays.
    for (const HostArray*& input : inputs) {
        if (input == nullptr) input = host.doubles({0, 0});
    }
    call.inputs = inputs;
    if (r.chance(0.1)) call.failAllocation = r.below(20) + 1;  // a call makes up to 17
    return call;
}

std::string describeCall(const FuzzCall& call) {
    // Indexed by the entry's value, so the order must follow FuzzEntry.
    const char* names[] = {"vantel", "vantelThresholding", "vantelInversion"};
    std::string out = std::string(names[static_cast<int>(call.entry)]) + " with " +
                      std::to_string(call.inputs.size()) + " inputs";
    if (call.failAllocation > 0) out += ", allocation " + std::to_string(call.failAllocation) + " failing";
    out += "\n";
    for (size_t i = 0; i < call.inputs.size(); ++i) {
        out += "  input " + std::to_string(i + 1) + ": ";
        describeArray(out, call.inputs[i], 1);
    }
    return out;
}
