#include "rating/PercentagePoints.h"

#include <algorithm>
#include <bit>

// The floating-point steps are emulated on integers: long double is 80-bit only on x86 with GCC
// or Clang, so the hardware cannot be relied on to round like the x87 does.

namespace {

struct Uint128
{
    uint64_t high = 0;
    uint64_t low = 0;
};

// significand × 2^exponent
struct Scaled
{
    uint64_t significand = 0;
    int exponent = 0;
};

Uint128 multiplyWide(uint64_t a, uint64_t b)
{
    constexpr uint64_t lowHalf = 0xFFFFFFFF;
    const uint64_t aLow = a & lowHalf, aHigh = a >> 32;
    const uint64_t bLow = b & lowHalf, bHigh = b >> 32;
    const uint64_t lowLow = aLow * bLow;
    const uint64_t lowHigh = aLow * bHigh;
    const uint64_t highLow = aHigh * bLow;
    const uint64_t highHigh = aHigh * bHigh;
    const uint64_t middle = (lowLow >> 32) + (lowHigh & lowHalf) + (highLow & lowHalf);
    return {highHigh + (lowHigh >> 32) + (highLow >> 32) + (middle >> 32),
            (middle << 32) | (lowLow & lowHalf)};
}

int bitLength(Uint128 value)
{
    return value.high != 0 ? 128 - std::countl_zero(value.high) : 64 - std::countl_zero(value.low);
}

bool bitAt(Uint128 value, int index)
{
    return index >= 64 ? (value.high >> (index - 64)) & 1 : (value.low >> index) & 1;
}

bool anyBitBelow(Uint128 value, int index)
{
    if (index >= 64)
        return value.low != 0 || (index > 64 && (value.high << (128 - index)) != 0);
    return index > 0 && (value.low << (64 - index)) != 0;
}

// Only called with a shift that leaves at most 64 bits.
uint64_t shiftRight(Uint128 value, int shift)
{
    if (shift == 0)
        return value.low;
    if (shift >= 64)
        return value.high >> (shift - 64);
    return (value.high << (64 - shift)) | (value.low >> shift);
}

// Rounds significand × 2^exponent to at most `bits` significant bits (1 to 64), to nearest with
// ties to even.
Scaled roundToBits(Uint128 significand, int exponent, int bits)
{
    const int length = bitLength(significand);
    if (length <= bits)
        return {significand.low, exponent};
    const int shift = length - bits;
    uint64_t kept = shiftRight(significand, shift);
    const bool roundBit = bitAt(significand, shift - 1);
    if (roundBit && (anyBitBelow(significand, shift - 1) || (kept & 1) != 0))
        ++kept;
    // Rounding up all ones carries into a bit of its own: 2^bits, which wraps to 0 at 64 bits.
    const uint64_t carried = bits == 64 ? 0 : uint64_t {1} << bits;
    if (kept == carried)
        return {uint64_t {1} << (bits - 1), exponent + shift + 1};
    return {kept, exponent + shift};
}

Scaled roundToBits(Scaled value, int bits)
{
    return roundToBits({0, value.significand}, value.exponent, bits);
}

constexpr int extendedBits = 64;
constexpr int singleBits = 24;

// The extended value nearest 0.1, which lies just above it.
constexpr Scaled extendedTenth {0xCCCCCCCCCCCCCCCD, -67};

int32_t stepsFromExcess(uint32_t excess)
{
    if (excess == 0)
        return 0;
    // The product is rounded twice, to extended and then to single precision; rounding once to
    // single precision would differ where the first rounding lands on a single-precision tie.
    const Scaled product = roundToBits(multiplyWide(excess, extendedTenth.significand),
                                       extendedTenth.exponent, extendedBits);
    const Scaled tenths = roundToBits(product, singleBits);

    // tenths lies between 2^-4 and 2^29 with at most 24 significant bits, so tenths + 0.5 is
    // exact on a common exponent no lower than -27.
    const int exponent = std::min(tenths.exponent, -1);
    const Scaled sum {(tenths.significand << (tenths.exponent - exponent))
                              + (uint64_t {1} << (-1 - exponent)),
                      exponent};
    const Scaled rounded = roundToBits(sum, singleBits);

    const uint64_t steps = rounded.exponent >= 0 ? rounded.significand << rounded.exponent
                                                 : rounded.significand >> -rounded.exponent;
    return static_cast<int32_t>(steps);
}

} // namespace

int32_t pointsFromPercent(int32_t percent, int32_t threshold)
{
    const int64_t excess = int64_t {percent} - threshold;
    if (excess <= 0)
        return 0;
    return 5 * stepsFromExcess(static_cast<uint32_t>(excess));
}
