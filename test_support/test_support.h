// Helpers the tests share: layers of one colour to lend the effect, reading
// back what it drew (a pixel's red, green and blue at either depth,
// comparable and printable in test failures), hearing of the columns the
// sampling visits, and files read and written whole.
#pragma once

#include "world.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

struct Rgb {
    int red;
    int green;
    int blue;
    bool operator==(const Rgb&) const = default;
};

inline std::ostream& operator<<(std::ostream& out, const Rgb& c)
{
    return out << "(" << c.red << ", " << c.green << ", " << c.blue << ")";
}

// The largest difference between the two colours' channels.
inline int Distance(const Rgb& a, const Rgb& b)
{
    return std::max(
        {std::abs(a.red - b.red), std::abs(a.green - b.green), std::abs(a.blue - b.blue)});
}

inline Rgb RgbOf(PF_Pixel p)
{
    return {p.red, p.green, p.blue};
}

inline Rgb ColorAt(const host::World& world, int32_t x, int32_t y = 0)
{
    if (world.depth() == host::Depth::Eight) {
        return RgbOf(world.Pixel8(x, y));
    }
    const PF_Pixel16 p = world.Pixel16(x, y);
    return {p.red, p.green, p.blue};
}

inline int AlphaAt(const host::World& world, int32_t x, int32_t y = 0)
{
    return world.depth() == host::Depth::Eight ? world.Pixel8(x, y).alpha
                                               : world.Pixel16(x, y).alpha;
}

// A layer of one colour, given in the depth's own channel units (0..255, or
// 0..32768), alpha 0.
inline host::World SolidLayer(int32_t width, int32_t height, host::Depth depth, Rgb c)
{
    host::World layer(width, height, depth);
    for (int32_t y = 0; y < height; ++y) {
        for (int32_t x = 0; x < width; ++x) {
            if (depth == host::Depth::Eight) {
                layer.SetPixel8(x, y,
                                PF_Pixel{0, static_cast<uint8_t>(c.red),
                                         static_cast<uint8_t>(c.green),
                                         static_cast<uint8_t>(c.blue)});
            } else {
                layer.SetPixel16(x, y,
                                 PF_Pixel16{0, static_cast<uint16_t>(c.red),
                                            static_cast<uint16_t>(c.green),
                                            static_cast<uint16_t>(c.blue)});
            }
        }
    }
    return layer;
}

// A layer filled by the host with one 8-bit colour, widened as the host
// widens it for 16 bits.
inline host::World FilledLayer(int32_t width, int32_t height, host::Depth depth, PF_Pixel color)
{
    host::World layer(width, height, depth);
    layer.Fill(color);
    return layer;
}

// A column callback for the sampling: appends each column it hears of to the
// std::vector<int32_t> at `context`.
inline void CollectColumn(void* context, int32_t column)
{
    static_cast<std::vector<int32_t>*>(context)->push_back(column);
}

// The bytes of a file, all of them; none when it cannot be read.
inline std::string Slurp(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

// Makes `path` a file of exactly `bytes`.
inline void WriteFile(const std::filesystem::path& path, const std::string& bytes)
{
    std::ofstream(path, std::ios::binary) << bytes;
}
