// Cache lines: how long one is, and asking for lines ahead of their use.
//
// A fetch ahead is only a hint and never faults, so the address asked for
// may lie past the memory it was worked out from. It is worked out as a
// number for that reason: pointer arithmetic is defined only within one
// object.
#pragma once

#include <cstdint>

constexpr int64_t LINE_BYTES = 64;

// Asks for the line that holds byte `offset` from `base`, to be read.
inline void FetchToRead(const void* base, int64_t offset)
{
#if defined(__GNUC__)
    __builtin_prefetch(reinterpret_cast<const void*>(reinterpret_cast<uintptr_t>(base) +
                                                     static_cast<uintptr_t>(offset)));
#else
    (void)base;
    (void)offset;
#endif
}

// Asks for the line that holds byte `offset` from `base`, to be written.
inline void FetchToWrite(const void* base, int64_t offset)
{
#if defined(__GNUC__)
    __builtin_prefetch(reinterpret_cast<const void*>(reinterpret_cast<uintptr_t>(base) +
                                                     static_cast<uintptr_t>(offset)),
                       1);
#else
    (void)base;
    (void)offset;
#endif
}

// Asks for every line of the `bytes` bytes (at least 1) from byte `offset`
// of `base`, to be read: a line every LINE_BYTES, and the line of the last
// byte, in case the range straddles one more line than its length needs.
inline void FetchRangeToRead(const void* base, int64_t offset, int64_t bytes)
{
    for (int64_t at = 0; at < bytes; at += LINE_BYTES) {
        FetchToRead(base, offset + at);
    }
    FetchToRead(base, offset + bytes - 1);
}
