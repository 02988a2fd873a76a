#pragma once

#include <cfloat>
#include <cstdint>

// The points-from-percentage rule run on the x87's own 80-bit extended format, where the host has
// one: the reference the integer emulation is checked against. The program itself never uses it.
#if LDBL_MANT_DIG == 64
#define KRC_HAVE_X87_REFERENCE 1

int32_t x87PointsFromPercent(int32_t percent, int32_t threshold);

#endif
