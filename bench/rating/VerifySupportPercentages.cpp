#include "rating/Rating.h"
#include "rating/X87Reference.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <thread>
#include <vector>

// Checks the support points of every support percentage from 0 to 2147483647 against the x87.
//   rating_verify                 every percentage
//   rating_verify --sample COUNT  COUNT percentages spread evenly from 0 to 2147483647, so that a
//                                 slow machine or an emulator can check a part of the range
// Either way it prints the sum of the points, to compare builds for other systems.

#ifdef KRC_HAVE_X87_REFERENCE

namespace {

constexpr int64_t lastPercent = INT32_MAX;
constexpr int64_t chunkSize = int64_t {1} << 22;
constexpr int threadCount = 2;
constexpr int64_t mismatchesShown = 20;

struct Verification
{
    int64_t count = lastPercent + 1;
    std::atomic<int64_t> nextChunk {0};
    std::atomic<int64_t> mismatches {0};
    std::atomic<int64_t> pointSum {0};
    std::atomic<uint64_t> digest {0};
};

void verifyChunks(Verification &verification)
{
    for (;;) {
        const int64_t first = verification.nextChunk.fetch_add(chunkSize);
        if (first >= verification.count)
            return;
        const int64_t last = std::min(first + chunkSize, verification.count) - 1;
        int64_t pointSum = 0;
        uint64_t digest = 0;
        for (int64_t index = first; index <= last; ++index) {
            // The identity when every percentage is checked; below 2^63 for any count.
            const auto percent = static_cast<int32_t>(
                    verification.count > 1 ? index * lastPercent / (verification.count - 1) : 0);
            const int32_t emulated = GetSupportValue({.SupportPercent = percent});
            pointSum += emulated;
            digest += sweepDigestTerm(percent, emulated);
            const int32_t hardware = x87PointsFromPercent(percent, 60);
            if (emulated != hardware && verification.mismatches++ < mismatchesShown)
                std::printf("mismatch at %d%%: %d points, the x87 gives %d\n", percent, emulated,
                            hardware);
        }
        verification.pointSum += pointSum;
        verification.digest += digest;
    }
}

} // namespace

int main(int argc, char *argv[])
{
    Verification verification;
    if (argc == 3 && std::strcmp(argv[1], "--sample") == 0) {
        char *end = nullptr;
        verification.count = std::strtoll(argv[2], &end, 10);
        if (*end != '\0' || verification.count < 2 || verification.count > lastPercent + 1) {
            std::fprintf(stderr, "rating_verify: the sample is 2 to 2147483648 percentages\n");
            return 2;
        }
    } else if (argc != 1) {
        std::fprintf(stderr, "usage: rating_verify [--sample COUNT]\n");
        return 2;
    }
    const auto start = std::chrono::steady_clock::now();
    std::vector<std::thread> threads;
    for (int i = 0; i < threadCount; ++i)
        threads.emplace_back(verifyChunks, std::ref(verification));
    for (std::thread &thread : threads)
        thread.join();
    const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start;

    std::printf("%lld support percentages from 0 to %lld on %d threads: %lld mismatches, "
                "%lld points in all, digest %016llx, in %.1f s\n",
                static_cast<long long>(verification.count), static_cast<long long>(lastPercent),
                threadCount, static_cast<long long>(verification.mismatches.load()),
                static_cast<long long>(verification.pointSum.load()),
                static_cast<unsigned long long>(verification.digest.load()), elapsed.count());
    return verification.mismatches == 0 ? 0 : 1;
}

#else

int main()
{
    std::puts("long double is not the 80-bit extended format here: no hardware to verify against");
    return 1;
}

#endif
