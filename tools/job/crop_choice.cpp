#include "crop_choice.h"

#include "crop_search.h"
#include "footage_path.h"
#include "path_text.h"
#include "progress_bar.h"
#include "tool_error.h"

#include <cstdio>
#include <filesystem>
#include <optional>
#include <system_error>

namespace tool {

namespace {

// --crop auto looks at up to this many keyframes spread over the footage.
constexpr int64_t FRAMES_LOOKED_AT = 32;
// Without --crop, the look for bars worth a warning takes fewer: its cost
// is added to every render.
constexpr int64_t FRAMES_LOOKED_AT_FOR_HINT = 8;

std::string Count(int64_t count, const std::string& unit)
{
    return std::to_string(count) + " " + unit + (count == 1 ? "" : "s");
}

// "140 rows top and bottom", "8 rows top, 10 bottom", "12 rows bottom".
std::string Sides(int64_t first, int64_t second, const std::string& unit,
                  const std::string& first_side, const std::string& second_side)
{
    if (first == second) {
        return first == 0 ? "" : Count(first, unit) + " " + first_side + " and " + second_side;
    }
    if (first == 0 || second == 0) {
        return first == 0 ? Count(second, unit) + " " + second_side
                          : Count(first, unit) + " " + first_side;
    }
    return Count(first, unit) + " " + first_side + ", " + std::to_string(second) + " " +
           second_side;
}

// The picture within the bars, where there are any.
std::optional<CropRect> Framed(const CropDetector& detector)
{
    const std::optional<CropRect> lit = detector.Lit();
    const CropRect whole{0, 0, detector.size().width, detector.size().height};
    return lit && !(*lit == whole) ? lit : std::nullopt;
}

// The picture within the bars in up to `most` frames of the footage, as
// shown, with --verbose saying how many were looked at and what that
// decoded.
std::optional<CropRect> FindPicture(const RenderOptions& options, const Footage& footage,
                                    int64_t most, const std::string& why,
                                    WithoutSeeking without_seeking)
{
    const std::string& path = options.footage;
    std::optional<ProgressBar> counting;
    std::optional<ProgressBar> looking;
    SearchProgress progress{CountingProgress(counting, "in " + path + ", " + why),
                            [&counting, &looking](int64_t looked, int64_t of) {
                                counting.reset();
                                if (!looking) {
                                    looking.emplace(of, "frames looked at");
                                    looking->Note("for black bars");
                                }
                                looking->Update(looked);
                            }};
    const CropSearch search =
        SearchForCrop(path, most, progress, without_seeking, footage.Packets());
    if (options.verbose) {
        std::printf("bars look   %s looked at, %s decoded\n",
                    Count(search.detector.frames(), "frame").c_str(),
                    Count(search.decoded, "picture").c_str());
    }
    const std::optional<CropRect> picture = Framed(search.detector);
    if (!picture) {
        return std::nullopt;
    }
    const FootageInfo& info = footage.info();
    return DisplayedRect(*picture, {info.width, info.height}, info.rotation);
}

// Footage read from a pipe or a device, which a second reader would take
// frames from (or wait on for ever).
bool IsStream(const std::string& footage)
{
    std::error_code error;
    const auto status = std::filesystem::status(PathOf(LocalFootagePath(footage)), error);
    return std::filesystem::exists(status) && !std::filesystem::is_regular_file(status);
}

// Without --crop: warns when the footage shows black bars.
void WarnOfBars(const RenderOptions& options, const Footage& footage)
{
    if (IsStream(options.footage)) {
        return;
    }
    std::optional<CropRect> picture;
    try {
        picture = FindPicture(options, footage, FRAMES_LOOKED_AT_FOR_HINT, "looking for black bars",
                              WithoutSeeking::FirstFrame);
    } catch (const Interrupted&) {
        throw;
    } catch (const ToolError&) {
        return; // a warning is not worth failing the render for; the render says what is wrong
    }
    if (picture) {
        Warn(nullptr, "the picture has black bars (" +
                          BarsText(footage.info().Displayed(), *picture) +
                          "); --crop auto leaves them out");
    }
}

} // namespace

std::string BarsText(FrameSize frame, CropRect picture)
{
    const std::string rows =
        Sides(picture.y, frame.height - picture.Bottom(), "row", "top", "bottom");
    const std::string columns =
        Sides(picture.x, frame.width - picture.Right(), "column", "left", "right");
    return rows.empty() || columns.empty() ? rows + columns : rows + ", " + columns;
}

std::optional<CropRect> ChooseCrop(const RenderOptions& options, const Footage& footage)
{
    const FootageInfo& info = footage.info();
    if (const CropRect* given = std::get_if<CropRect>(&options.crop)) {
        if (!given->Inside(info.Displayed())) {
            throw CommandLineError("--crop " + given->Text() + " reaches outside the " +
                                   info.Displayed().Text() + " picture of " + info.name);
        }
        return *given;
    }
    if (options.footage.empty()) {
        return std::nullopt; // the built-in footage has no bars
    }
    if (std::holds_alternative<AutoCrop>(options.crop)) {
        return FindPicture(options, footage, FRAMES_LOOKED_AT, "for --crop auto",
                           WithoutSeeking::DecodeThrough);
    }
    WarnOfBars(options, footage);
    return std::nullopt;
}

std::optional<CropRect> CodedCrop(const std::optional<CropRect>& crop, const FootageInfo& info)
{
    if (!crop) {
        return std::nullopt;
    }
    return CodedRect(*crop, {info.width, info.height}, info.rotation);
}

} // namespace tool
