#include "rating/Rating.h"
#include "rating/X87Reference.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <random>
#include <vector>

namespace {

#ifdef KRC_HAVE_X87_REFERENCE

struct Component
{
    const char *name;
    int32_t threshold;
    std::function<int32_t(int32_t)> points;
};

const Component components[] = {
        {"transportation", 50,
         [](int32_t percent) { return GetTransportationValue({.DropShipPercent = percent}); }},
        {"technology", 30,
         [](int32_t percent) { return GetTechnologyValue({.TechPercent = percent}); }},
        {"support", 60,
         [](int32_t percent) { return GetSupportValue({.SupportPercent = percent}); }},
};

// Checks one component at threshold + excess for every excess given; reports the first few
// mismatches and returns how many there were.
int checkExcesses(const Component &component, const std::vector<int64_t> &excesses)
{
    int mismatches = 0;
    for (const int64_t excess : excesses) {
        const int64_t wide = component.threshold + excess;
        if (wide < INT32_MIN || wide > INT32_MAX)
            continue;
        const auto percent = static_cast<int32_t>(wide);
        const int32_t emulated = component.points(percent);
        const int32_t hardware = x87PointsFromPercent(percent, component.threshold);
        if (emulated != hardware && ++mismatches <= 10)
            ADD_FAILURE() << component.name << " at " << percent << "%: " << emulated
                          << " points, the x87 gives " << hardware;
    }
    return mismatches;
}

void addAround(std::vector<int64_t> &excesses, int64_t centre, int64_t radius)
{
    for (int64_t excess = centre - radius; excess <= centre + radius; ++excess)
        excesses.push_back(excess);
}

// Every small excess covers the band edges of the three components many times over; around
// 2^k and 10 × 2^k the spacing of the extended and single-precision values changes.
TEST(X87Comparison, EdgesAndPowersOfTwo)
{
    std::vector<int64_t> excesses;
    addAround(excesses, 0, 1 << 16);
    for (int power = 0; power <= 31; ++power) {
        addAround(excesses, int64_t {1} << power, 64);
        addAround(excesses, int64_t {10} << power, 64);
    }
    for (const Component &component : components) {
        SCOPED_TRACE(component.name);
        EXPECT_EQ(checkExcesses(component, excesses), 0);
    }
}

TEST(X87Comparison, RandomSupportPercentages)
{
    constexpr uint64_t seed = 20240601;
    std::mt19937_64 generator(seed);
    std::uniform_int_distribution<int64_t> uniform(0, INT32_MAX);
    std::vector<int64_t> excesses(3'000'000);
    for (int64_t &excess : excesses)
        excess = uniform(generator) - 60;
    // Also spread over the magnitudes, which the uniform draw leaves mostly above 2^27.
    std::uniform_int_distribution<int> power(0, 30);
    for (int i = 0; i < 1'000'000; ++i) {
        const int64_t low = int64_t {1} << power(generator);
        excesses.push_back(std::uniform_int_distribution<int64_t>(low, 2 * low - 1)(generator));
    }
    SCOPED_TRACE(testing::Message() << "seed " << seed);
    EXPECT_EQ(checkExcesses(components[2], excesses), 0);
}

#else

// Without the x87 (WebAssembly, ARM) the sweep over every support percentage is compared with
// the one rating_verify checked against the x87 on x86-64 (0 mismatches): the sum of the points
// and the digest, which changes with the points of any one percentage.
TEST(X87Comparison, EverySupportPercentageAsCheckedOnTheX87)
{
    constexpr int64_t checkedPointSum = 1152921439907610400;
    constexpr uint64_t checkedDigest = 0xee23678f7ba78f27;
    int64_t pointSum = 0;
    uint64_t digest = 0;
    for (int64_t percent = 0; percent <= INT32_MAX; ++percent) {
        const int32_t points = GetSupportValue({.SupportPercent = static_cast<int32_t>(percent)});
        pointSum += points;
        digest += sweepDigestTerm(static_cast<int32_t>(percent), points);
    }
    EXPECT_EQ(pointSum, checkedPointSum);
    EXPECT_EQ(digest, checkedDigest);
}

#endif

} // namespace
