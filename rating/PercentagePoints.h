#pragma once

#include <cstdint>

// Five points for each whole ten by which percent exceeds threshold, with the tens counted under
// the rating's rounding rules: excess × 0.1 formed in 80-bit extended precision and stored in
// single precision, plus 0.5 stored in single precision, then truncated. The result is the same
// bit for bit on every compiler and processor. threshold must not be negative.
int32_t pointsFromPercent(int32_t percent, int32_t threshold);
