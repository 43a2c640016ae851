/*
 * Settles which rectangle of the picture is used, and puts the bars around it into words.
 * ChooseCrop checks a given rectangle or searches the footage for one, and stores it in the
 * options as the picture is displayed. CodedCrop reads it from there and turns it back to the
 * coded picture, so ChooseCrop has to run first. WarnOfBars covers renders without any crop, from
 * their first frame alone.
 */
#include "picture_crop.h"

#include "picture_search.h"
#include "tool_error.h"

#include <optional>

namespace tool {

namespace {

// --crop auto looks at up to this many keyframes spread over the footage.
constexpr int64_t FRAMES_LOOKED_AT = 32;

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
std::optional<PictureRect> Framed(const PictureArea& area)
{
    // Nothing lit and a lit area that fills the frame both count as no bars, so a fully black
    // picture is never cropped to nothing.
    const std::optional<PictureRect> lit = area.Lit();
    const PictureRect whole{0, 0, area.size().width, area.size().height};
    return lit && !(*lit == whole) ? lit : std::nullopt;
}

std::optional<PictureRect> FindPicture(const std::string& path)
{
    // The callbacks below hold these by reference, so they are declared first and outlive the
    // search. Each stays empty until its first count, so no bar appears for a pass that reports
    // nothing.
    std::optional<ProgressBar> counting;
    std::optional<ProgressBar> looking;
    SearchProgress progress{[&counting, &path](int64_t counted) {
                                if (!counting) {
                                    counting.emplace(std::nullopt, "frames counted");
                                    counting->Note("in " + path + ", for --crop auto");
                                }
                                counting->Update(counted);
                            },
                            [&counting, &looking](int64_t looked, int64_t of) {
                                // The counting bar goes before the next one is drawn, since both
                                // use the same terminal line. On later calls it is already empty
                                // and the reset does nothing.
                                counting.reset();
                                if (!looking) {
                                    looking.emplace(of, "frames looked at");
                                    looking->Note("for black bars");
                                }
                                looking->Update(looked);
                            }};
    return Framed(LookAcrossFootage(path, FRAMES_LOOKED_AT, progress));
}

} // namespace

std::string BarsText(FrameSize frame, PictureRect picture)
{
    // In a frame 1080 high, a picture from row 140 to a bottom of 940 leaves 140 rows on both
    // sides, worded once for the two.
    const std::string rows =
        Sides(picture.y, frame.height - picture.Bottom(), "row", "top", "bottom");
    const std::string columns =
        Sides(picture.x, frame.width - picture.Right(), "column", "left", "right");
    // With one text empty, joining them gives the other alone, without a stray comma.
    return rows.empty() || columns.empty() ? rows + columns : rows + ", " + columns;
}

void ChooseCrop(RenderOptions& options, const FootageInfo& info)
{
    const FrameSize frame = info.Displayed();
    if (options.crop) {
        if (!options.crop->Inside(frame)) {
            throw CommandLineError("--crop " + options.crop->Text() + " reaches outside the " +
                                   frame.Text() + " picture of " + info.name);
        }
        return;
    }
    if (options.footage.empty()) {
        return; // the built-in footage has no bars
    }
    if (options.crop_auto) {
        const std::optional<PictureRect> found = FindPicture(options.footage);
        if (found) {
            // The search works on coded pictures, while the option holds displayed coordinates, as
            // a rectangle given by hand does. When nothing is found the option stays empty and the
            // whole picture is used.
            options.crop = DisplayedRect(*found, {info.width, info.height}, info.rotation);
        }
    }
}

std::optional<PictureRect> CodedCrop(const RenderOptions& options, const FootageInfo& info)
{
    if (!options.crop) {
        return std::nullopt;
    }
    return CodedRect(*options.crop, {info.width, info.height}, info.rotation);
}

void WarnOfBars(const RenderOptions& options, const AVFrame* first, Rotation rotation,
                ProgressBar& bar)
{
    if (options.crop_auto || options.crop || first == nullptr) {
        return;
    }
    const FrameSize frame{first->width, first->height};
    PictureArea area(frame);
    try {
        area.Look(*first);
    } catch (const ToolError&) {
        return; // a warning is not worth failing the render for
    }
    if (const std::optional<PictureRect> picture = Framed(area)) {
        // Size and rectangle are both turned before they are worded: for footage shown at a
        // quarter turn, bars at the coded top and bottom are reported as left and right.
        Warn(&bar, "the picture has black bars (" +
                       BarsText(DisplayedSize(frame, rotation),
                                DisplayedRect(*picture, frame, rotation)) +
                       "); --crop auto leaves them out");
    }
}

} // namespace tool
