// The two pixel depths, described for the templates that serve both: each
// depth's channel and whole-pixel types, the channel values of white and of
// all bits set, and how a pixel is read, added to the sums and written.
// Pixels are read and written through byte copies, so they need not be
// aligned: hosts may pad rows by any number of bytes.
#pragma once

#include "channel_sums.h"
#include "host_interface.h"

#include <cstdint>
#include <cstring>

template <typename Pixel> struct PixelTraits;

template <> struct PixelTraits<PF_Pixel> {
    typedef uint8_t Channel;
    typedef uint32_t Word; // the whole pixel, its bytes as they lie in memory
    static constexpr int32_t WHITE = PF_MAX_CHAN8;    // a channel's value for 1.0
    static constexpr int32_t CHANNEL_MAX = UINT8_MAX; // a channel's largest value

    // A channel as the sums add it: scaled to 0..1.
    static constexpr double SumTerm(Channel value) { return value / 255.0; }
};

template <> struct PixelTraits<PF_Pixel16> {
    typedef uint16_t Channel;
    typedef uint64_t Word;
    static constexpr int32_t WHITE = PF_MAX_CHAN16;
    static constexpr int32_t CHANNEL_MAX = UINT16_MAX; // past white: hosts may send it

    // A channel as the sums add it: in channel units. Scaling by a power of
    // two commutes with rounding, so these sums are WHITE times the sums of
    // the scaled values, bit for bit, and are scaled once at the end.
    static constexpr double SumTerm(Channel value) { return value; }
};

static_assert(sizeof(PixelTraits<PF_Pixel>::Word) == sizeof(PF_Pixel));
static_assert(sizeof(PixelTraits<PF_Pixel16>::Word) == sizeof(PF_Pixel16));

template <typename Pixel> Pixel ReadPixel(const unsigned char* bytes)
{
    Pixel pixel;
    std::memcpy(&pixel, bytes, sizeof pixel);
    return pixel;
}

template <typename Pixel> typename PixelTraits<Pixel>::Word ReadWord(const unsigned char* bytes)
{
    typename PixelTraits<Pixel>::Word word;
    std::memcpy(&word, bytes, sizeof word);
    return word;
}

template <typename Pixel> typename PixelTraits<Pixel>::Word AsWord(Pixel pixel)
{
    return ReadWord<Pixel>(reinterpret_cast<const unsigned char*>(&pixel));
}

template <typename Pixel>
void WriteWord(unsigned char* bytes, typename PixelTraits<Pixel>::Word word)
{
    std::memcpy(bytes, &word, sizeof word);
}

// Adds the pixel's red, green and blue to the sums; alpha is ignored.
template <typename Pixel> void AddChannels(Pixel pixel, ChannelSums* sums)
{
    sums->red += PixelTraits<Pixel>::SumTerm(pixel.red);
    sums->green += PixelTraits<Pixel>::SumTerm(pixel.green);
    sums->blue += PixelTraits<Pixel>::SumTerm(pixel.blue);
}

// A 0..1 value as a channel: value times white, truncated toward zero, the
// low bits kept.
template <typename Pixel> typename PixelTraits<Pixel>::Channel ChannelOf(float value)
{
    const double white = PixelTraits<Pixel>::WHITE;
    return static_cast<typename PixelTraits<Pixel>::Channel>(
        static_cast<int32_t>(static_cast<double>(value) * white));
}
