// The float operations of the scalar passes, defined as the vector levels
// perform them, so that the reference and the levels agree on every input:
// the least and the most of two values as the processor's min and max
// instructions give them (the second when either is a NaN), and a multiply
// then an add, each rounded (the scalar and SSE2 levels have no fused
// multiply-add; the AVX2 and AVX-512 levels fuse the same pairs).
#pragma once

namespace tool {

inline float Least(float a, float b)
{
    return a < b ? a : b;
}

inline float Most(float a, float b)
{
    return a > b ? a : b;
}

// a·b + c, as two rounded steps.
inline float MultiplyAdd(float a, float b, float c)
{
    return a * b + c;
}

} // namespace tool
