// What `chromastrander render` is asked to do.
#pragma once

#include "frame_position.h"
#include "frame_rate.h"
#include "frame_size.h"
#include "light_settings.h"
#include "picture_rect.h"
#include "plugin_ids.h"
#include "world.h"

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

namespace tool {

// The "Mode" popup's values.
enum class PaletteMode : int32_t { Color = MODE_COLOR, Luminance = MODE_LUMINANCE };

struct RenderOptions {
    std::string footage; // empty: the built-in footage
    std::filesystem::path output;
    PaletteMode mode = PaletteMode::Color;
    host::Depth depth = host::Depth::Eight;
    std::optional<FrameSize> size;   // default: one column per frame
    std::optional<FrameRate> rate;   // default: the footage's own, 24 for image sequences
    int64_t start = 0;               // footage frames skipped before frame 0
    std::optional<int64_t> frames;   // at most this many frames rendered
    std::optional<int64_t> columns;  // spread over the footage; default: one per frame
    bool keyframes = false;          // with columns: each lent the keyframe at or before its frame
    std::optional<int64_t> flush_at; // "Flush Buffer" pressed just before this frame
    std::optional<std::filesystem::path> colors; // CSV of the palette's columns
    std::optional<std::filesystem::path> report; // HTML page of the palette
    std::optional<std::filesystem::path> plugin; // default: the module beside the tool
    bool verbose = false;
    // --start and --end as given, frame numbers or times, which become
    // `start` and `frames` once the footage's rate is known (ResolveRange).
    std::optional<FramePosition> start_at;
    std::optional<FramePosition> end_at;
    // The rectangle of each frame lent: --crop's, or the picture that
    // --crop auto finds within black bars (ChooseCrop); none: all of it.
    std::optional<PictureRect> crop;
    bool crop_auto = false;
    LightSettings light; // --hdr and --linear
};

} // namespace tool
