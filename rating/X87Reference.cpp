#include "rating/X87Reference.h"

#ifdef KRC_HAVE_X87_REFERENCE

// Each rounding is its own statement through a volatile, so the compiler can neither fold the
// steps together nor move the addition off the x87 (GCC otherwise does it in single precision,
// which rounds the same but would no longer be the hardware checking it).
int32_t x87PointsFromPercent(int32_t percent, int32_t threshold)
{
    const int64_t excess = int64_t {percent} - threshold;
    if (excess <= 0)
        return 0;
    const volatile long double product = static_cast<long double>(excess) * 0.1L;
    const volatile float tenths = static_cast<float>(product);
    const volatile long double sum = static_cast<long double>(tenths) + 0.5L;
    const volatile float rounded = static_cast<float>(sum);
    return 5 * static_cast<int32_t>(rounded);
}

#endif
