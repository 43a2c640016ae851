// Cache lines: how long one is, and asking for lines ahead of their use.
#pragma once

#include <cstdint>

constexpr int64_t LINE_BYTES = 64;

// Byte `offset` from `base`, worked out as a number. A fetch ahead is only a
// hint and never faults, so it may ask for memory past the object `base`
// points into, where pointer arithmetic is not defined.
inline const void* AddressAhead(const void* base, int64_t offset)
{
    return reinterpret_cast<const void*>(reinterpret_cast<uintptr_t>(base) +
                                         static_cast<uintptr_t>(offset));
}

// Asks for the line that holds `address`, to be read.
inline void FetchToRead(const void* address)
{
#if defined(__GNUC__)
    __builtin_prefetch(address);
#else
    (void)address;
#endif
}

// Asks for the line that holds `address`, to be written.
inline void FetchToWrite(const void* address)
{
#if defined(__GNUC__)
    __builtin_prefetch(address, 1);
#else
    (void)address;
#endif
}

// Asks for every line of the `bytes` bytes (at least 1) from `start`, to be
// read: a line every LINE_BYTES, and the line of the last byte, in case the
// range straddles one line more than its length needs.
inline void FetchRangeToRead(const void* start, int64_t bytes)
{
    for (int64_t at = 0; at < bytes; at += LINE_BYTES) {
        FetchToRead(AddressAhead(start, at));
    }
    FetchToRead(AddressAhead(start, bytes - 1));
}
