#include "rating/Rating.h"
#include "rating/X87Reference.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <random>
#include <vector>

namespace {

constexpr size_t sampleCount = 4096;
constexpr uint64_t seed = 7;

std::vector<RatingInputs> sampleInputs()
{
    std::mt19937_64 generator(seed);
    auto uniform = [&generator](int32_t low, int32_t high) {
        return std::uniform_int_distribution<int32_t>(low, high)(generator);
    };
    std::vector<RatingInputs> inputs(sampleCount);
    for (RatingInputs &sample : inputs)
        sample = {.QualityIndex = uniform(-1, 3),
                  .CommandValue = uniform(0, 32000),
                  .SuccessCount = uniform(0, 32000),
                  .FailedCount = uniform(0, 32000),
                  .BreachCount = uniform(0, 32000),
                  .OwnsJumpShips = uniform(0, 1) == 1,
                  .DropShipPercent = uniform(0, 100),
                  .TechPercent = uniform(0, 100),
                  .SupportPercent = uniform(0, 100)};
    return inputs;
}

// The argument is the largest percentage drawn: 100 is what the window delivers in range,
// 2147483647 an unclamped support percentage.
std::vector<int32_t> samplePercentages(int64_t largest)
{
    std::mt19937_64 generator(seed);
    std::uniform_int_distribution<int32_t> uniform(0, static_cast<int32_t>(largest));
    std::vector<int32_t> percentages(sampleCount);
    for (int32_t &percent : percentages)
        percent = uniform(generator);
    return percentages;
}

void BM_EvaluateRating(benchmark::State &state)
{
    const std::vector<RatingInputs> inputs = sampleInputs();
    size_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(EvaluateRating(inputs[i]));
        i = (i + 1) % sampleCount;
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_EvaluateRating);

template<typename Points> void timePoints(benchmark::State &state, Points points)
{
    const std::vector<int32_t> percentages = samplePercentages(state.range(0));
    size_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(points(percentages[i]));
        i = (i + 1) % sampleCount;
    }
    state.SetItemsProcessed(state.iterations());
}

void BM_SupportPoints(benchmark::State &state)
{
    timePoints(state, [](int32_t percent) { return GetSupportValue({.SupportPercent = percent}); });
}
BENCHMARK(BM_SupportPoints)->Arg(100)->Arg(INT32_MAX);

#ifdef KRC_HAVE_X87_REFERENCE
void BM_X87SupportPoints(benchmark::State &state)
{
    timePoints(state, [](int32_t percent) { return x87PointsFromPercent(percent, 60); });
}
BENCHMARK(BM_X87SupportPoints)->Arg(100)->Arg(INT32_MAX);
#endif

} // namespace

BENCHMARK_MAIN();
