// Reading back what the effect drew: a pixel's red, green and blue at either
// depth, comparable and printable in test failures.
#pragma once

#include "world.h"

#include <ostream>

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
