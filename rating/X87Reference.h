#pragma once

#include <cfloat>
#include <cstdint>

// The points-from-percentage rule run on the x87's own 80-bit extended format, where the host has
// one: the reference the integer emulation is checked against. The program itself never uses it.
// One percentage's share of the digest of a sweep over support percentages: a sum of these over
// every percentage, taken in any order, names the points of each, so that a host without the x87
// can compare its sweep with one that was checked against it.
inline uint64_t sweepDigestTerm(int32_t percent, int32_t points)
{
    uint64_t mixed = (uint64_t(uint32_t(percent)) << 32 | uint32_t(points)) + 0x9E3779B97F4A7C15;
    mixed = (mixed ^ (mixed >> 30)) * 0xBF58476D1CE4E5B9;
    mixed = (mixed ^ (mixed >> 27)) * 0x94D049BB133111EB;
    return mixed ^ (mixed >> 31);
}

#if LDBL_MANT_DIG == 64
#define KRC_HAVE_X87_REFERENCE 1

int32_t x87PointsFromPercent(int32_t percent, int32_t threshold);

#endif
