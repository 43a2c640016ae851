// The name a film's outputs take in a batch: DIR/NAME.png.
#pragma once

#include <string>

namespace tool {

// The footage's file name without its extension (film.mp4: film); for an
// image sequence, its pattern without the number field and the separators
// around it (shot_%04d.png: shot; shot_%04d_v2.png: shot_v2), or the name
// of its folder when nothing else is left (frames/%04d.png: frames).
std::string FootageName(const std::string& footage);

} // namespace tool
