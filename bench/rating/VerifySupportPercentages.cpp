#include "rating/Rating.h"
#include "rating/X87Reference.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <thread>
#include <vector>

// Checks the support points of every support percentage from 0 to 2147483647 against the x87.

#ifdef KRC_HAVE_X87_REFERENCE

namespace {

constexpr int64_t lastPercent = INT32_MAX;
constexpr int64_t chunkSize = int64_t {1} << 22;
constexpr int threadCount = 2;
constexpr int64_t mismatchesShown = 20;

struct Verification
{
    std::atomic<int64_t> nextChunk {0};
    std::atomic<int64_t> mismatches {0};
};

void verifyChunks(Verification &verification)
{
    for (;;) {
        const int64_t first = verification.nextChunk.fetch_add(chunkSize);
        if (first > lastPercent)
            return;
        const int64_t last = std::min(first + chunkSize - 1, lastPercent);
        for (int64_t wide = first; wide <= last; ++wide) {
            const auto percent = static_cast<int32_t>(wide);
            const int32_t emulated = GetSupportValue({.SupportPercent = percent});
            const int32_t hardware = x87PointsFromPercent(percent, 60);
            if (emulated != hardware && verification.mismatches++ < mismatchesShown)
                std::printf("mismatch at %d%%: %d points, the x87 gives %d\n", percent, emulated,
                            hardware);
        }
    }
}

} // namespace

int main()
{
    const auto start = std::chrono::steady_clock::now();
    Verification verification;
    std::vector<std::thread> threads;
    for (int i = 0; i < threadCount; ++i)
        threads.emplace_back(verifyChunks, std::ref(verification));
    for (std::thread &thread : threads)
        thread.join();
    const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start;

    std::printf("support percentages 0 to %lld on %d threads: %lld mismatches in %.1f s\n",
                static_cast<long long>(lastPercent), threadCount,
                static_cast<long long>(verification.mismatches.load()), elapsed.count());
    return verification.mismatches == 0 ? 0 : 1;
}

#else

int main()
{
    std::puts("long double is not the 80-bit extended format here: no hardware to verify against");
    return 1;
}

#endif
