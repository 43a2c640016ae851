// Passes written for processors with AVX-512 (sixteen floats a vector),
// chosen at run time: the functions of such a pass carry AVX512, so that
// the rest of the program is built for any x86-64 processor and only calls
// them where Avx512() says they run. On Windows, their source is assembled
// with unaligned vector moves (see tools/CMakeLists.txt).
#pragma once

#if defined(__x86_64__) || defined(__i386__)
#define TOOL_VECTOR_PASSES 1
#define AVX512 [[gnu::target("avx512f,avx512bw,avx512dq,avx512vl,avx2,fma")]]
// The same for the small steps of such a pass, which are always inlined.
#define AVX512_INLINE                                                                              \
    [[gnu::target("avx512f,avx512bw,avx512dq,avx512vl,avx2,fma"), gnu::always_inline]] inline
#include <immintrin.h>
#endif

namespace tool {

// Whether this processor runs the AVX-512 passes (false where they are not
// built).
inline bool Avx512()
{
#ifdef TOOL_VECTOR_PASSES
    static const bool has =
        __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512bw") &&
        __builtin_cpu_supports("avx512dq") && __builtin_cpu_supports("avx512vl");
    return has;
#else
    return false;
#endif
}

} // namespace tool
