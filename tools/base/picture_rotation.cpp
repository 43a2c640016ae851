/*
 * Converts sizes and rectangles between the coded picture and the picture as shown, swapping the
 * sides for quarter turns. CodedRect has no cases of its own: it runs DisplayedRect with the
 * opposite turn.
 */
#include "picture_rotation.h"

namespace tool {

namespace {

constexpr Rotation FULL_TURN = 360;

bool Sideways(Rotation rotation)
{
    return rotation == 90 || rotation == 270;
}

} // namespace

FrameSize DisplayedSize(FrameSize coded, Rotation rotation)
{
    return Sideways(rotation) ? FrameSize{coded.height, coded.width} : coded;
}

CropRect DisplayedRect(CropRect coded, FrameSize size, Rotation rotation)
{
    // The gaps between the rectangle and the picture's right and bottom edges, which become its
    // offsets once those edges turn to the left or top.
    const auto right = static_cast<int32_t>(size.width - coded.Right());
    const auto bottom = static_cast<int32_t>(size.height - coded.Bottom());
    switch (rotation) {
    case 90: // the left side comes to the top
        return {bottom, coded.x, coded.height, coded.width};
    case 180:
        return {right, bottom, coded.width, coded.height};
    case 270: // the left side comes to the bottom
        return {coded.y, right, coded.height, coded.width};
    default:
        return coded;
    }
}

CropRect CodedRect(CropRect displayed, FrameSize size, Rotation rotation)
{
    // A turn of 90 is undone by one of 270, starting from the size as shown; the modulo brings 360
    // back to 0.
    return DisplayedRect(displayed, DisplayedSize(size, rotation),
                         (FULL_TURN - rotation) % FULL_TURN);
}

} // namespace tool
