// The application's linearized working space: a layer's values decoded with
// the sRGB curve (that of its default working space) into linear light, and
// a palette drawn in linear light encoded back with it, so that the PNG and
// the CSV show what a viewer sees. Both work on 16-bit worlds, whose 15 bits
// keep the darks apart once linear, where 8 bits would merge them. zimg
// evaluates the curve once, into tables of every 16-bit value.
#pragma once

#include "world.h"

#include <cstdint>
#include <vector>

namespace tool {

class LinearLight {
  public:
    LinearLight();

    // Decodes a 16-bit layer's red, green and blue in place; alpha is kept.
    void Linearize(host::World& layer) const;

    // A 16-bit world in linear light, encoded at `depth`.
    host::World Encoded(const host::World& linear, host::Depth depth) const;

  private:
    std::vector<uint16_t> decoded_; // by 16-bit value: linear light, 0..32768
    std::vector<float> encoded_;    // by 16-bit linear value: the encoded value, 0..1
};

} // namespace tool
