// Rows walked a block of lanes at a time, for every level: LANES is one of
// lanes_*.h. A level's source includes this after its target pragma, so
// that these templates are compiled for that level; they are instantiated
// with that level's lanes alone.
#pragma once

#include "layer_packing.h"
#include "tone_mapping.h"

#include <cstdint>
#include <cstring>

namespace tool::x86 {

// The most a block of pixels takes: sixteen 16-bit pixels.
inline constexpr size_t MOST_BLOCK_BYTES = 16 * 8;

// Pixels x to x + count - 1, fewer than a block, by `block` through copies:
// the rows' samples (of `sample_bytes` each) into a block of their own, the
// rest of it 0, and the block's pixels out.
template <class LANES, class Block>
[[gnu::always_inline]] inline void WritePart(const PlaneRows& rows, size_t sample_bytes, unsigned x,
                                             unsigned count, size_t pixel_bytes, uint8_t* target,
                                             const Block& block)
{
    alignas(64) uint8_t samples[3][LANES::WIDTH * sizeof(float)] = {};
    PlaneRows part{};
    for (size_t i = 0; i < part.size(); ++i) {
        std::memcpy(samples[i], rows[i] + x * sample_bytes, count * sample_bytes);
        part[i] = samples[i];
    }
    alignas(64) uint8_t pixels[MOST_BLOCK_BYTES];
    block(part, 0, pixels, false);
    std::memcpy(target, pixels, count * pixel_bytes);
}

// Pixels left to right - 1 of `rows` into `target`, `pixel_bytes` each, by
// `block(rows, x, at, stream)`, which writes the WIDTH pixels from column x
// at `at`: the first pixels up to where the target is aligned for stores
// past the caches, if it can be, then whole blocks, then the rest.
template <class LANES, class Block>
[[gnu::always_inline]] inline void WriteRow(const PlaneRows& rows, size_t sample_bytes,
                                            unsigned left, unsigned right, size_t pixel_bytes,
                                            uint8_t* target, const Block& block)
{
    constexpr size_t VECTOR = LANES::VECTOR_BYTES;
    unsigned x = left;
    const size_t misaligned = reinterpret_cast<uintptr_t>(target) % VECTOR;
    const bool stream = misaligned % pixel_bytes == 0;
    if (stream && misaligned != 0) {
        const auto to_aligned = static_cast<unsigned>((VECTOR - misaligned) / pixel_bytes);
        const unsigned head = right - x < to_aligned ? right - x : to_aligned;
        WritePart<LANES>(rows, sample_bytes, x, head, pixel_bytes, target, block);
        x += head;
        target += head * pixel_bytes;
    }
    for (; x + LANES::WIDTH <= right; x += LANES::WIDTH, target += LANES::WIDTH * pixel_bytes) {
        block(rows, x, target, stream);
    }
    if (x < right) {
        WritePart<LANES>(rows, sample_bytes, x, right - x, pixel_bytes, target, block);
    }
}

// Columns left to right - 1 of float rows `from` into float rows `to`, by
// `step(from, to, x)`, which maps the WIDTH columns from x; the last,
// partial block through copies.
template <class LANES, class Step>
[[gnu::always_inline]] inline void MapRow(const PlaneRows& from, const LightRows& to, unsigned left,
                                          unsigned right, const Step& step)
{
    unsigned x = left;
    for (; x + LANES::WIDTH <= right; x += LANES::WIDTH) {
        step(from, to, x);
    }
    if (x == right) {
        return;
    }
    const size_t bytes = (right - x) * sizeof(float);
    alignas(64) float in[3][LANES::WIDTH] = {};
    alignas(64) float out[3][LANES::WIDTH] = {};
    PlaneRows part_from{};
    for (size_t i = 0; i < part_from.size(); ++i) {
        std::memcpy(in[i], from[i] + x * sizeof(float), bytes);
        part_from[i] = reinterpret_cast<const uint8_t*>(in[i]);
    }
    step(part_from, LightRows{out[0], out[1], out[2]}, 0);
    for (size_t i = 0; i < to.size(); ++i) {
        std::memcpy(to[i] + x, out[i], bytes);
    }
}

// WIDTH floats of a row of bytes from column x on.
template <class LANES>
[[gnu::always_inline]] inline typename LANES::Floats LoadFloats(const uint8_t* row, unsigned x)
{
    return LANES::Load(reinterpret_cast<const float*>(row) + x);
}

} // namespace tool::x86
