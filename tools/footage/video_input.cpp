#include "video_input.h"

#include "image_sequence.h"
#include "path_text.h"
#include "tool_error.h"

#include <algorithm>
#include <filesystem>
#include <optional>
#include <string_view>

namespace tool {

namespace {

// Containers that store each frame whole, with its timestamps and whether
// it is a keyframe: their packets need no parser to split them or to fill
// those in. Reading them without one is several times quicker per packet,
// and a seek then costs no parser made anew.
constexpr std::string_view WHOLE_FRAME_CONTAINERS[] = {"mov,mp4,m4a,3gp,3g2,mj2", "matroska,webm",
                                                       "nut"};

bool HoldsWholeFrames(const AVInputFormat& format)
{
    return std::ranges::find(WHOLE_FRAME_CONTAINERS, std::string_view(format.name)) !=
           std::end(WHOLE_FRAME_CONTAINERS);
}

// FFmpeg's readers answer data they cannot parse with all sorts of codes
// (even "Device or resource busy"); for a file that is there, only these are
// about the file rather than what it holds.
bool IsAboutTheFile(int err)
{
    return err == AVERROR(EACCES) || err == AVERROR(EPERM) || err == AVERROR(EIO) ||
           err == AVERROR(ENOMEM);
}

std::string OpenFailure(const std::string& path, int err)
{
    std::error_code error;
    if (std::filesystem::is_regular_file(PathOf(path), error) && !IsAboutTheFile(err)) {
        return NotFootage(path);
    }
    return "cannot open " + path + ": " + AvErrorText(err);
}

} // namespace

void CheckFootagePath(const std::string& path)
{
    std::error_code error;
    const std::filesystem::path file = PathOf(path);
    if (std::filesystem::is_directory(file, error)) {
        throw ToolError(path + " is a folder: name a video in it, or its images as a sequence " +
                        "such as " + TextOf(file / "shot_%04d.png") +
                        "; --output-dir DIR renders each video in it");
    }
    if (std::filesystem::is_regular_file(file, error) &&
        std::filesystem::file_size(file, error) == 0) {
        throw ToolError(path + " is empty");
    }
}

InputContextPtr OpenVideoInput(const std::string& path)
{
    AVDictionary* options = nullptr;
    if (const std::optional<int> first = FirstOfSequence(path)) {
        av_dict_set_int(&options, "start_number", *first, 0);
    }
    AVFormatContext* opened = nullptr;
    int err = avformat_open_input(&opened, path.c_str(), nullptr, &options);
    av_dict_free(&options);
    if (err == AVERROR_EOF) {
        throw ToolError(path + " has no frames: it ends before the first");
    }
    if (err < 0) {
        throw ToolError(OpenFailure(path, err));
    }
    InputContextPtr input(opened);
    if (HoldsWholeFrames(*input->iformat)) {
        input->flags |= AVFMT_FLAG_NOPARSE;
    }
    err = avformat_find_stream_info(input.get(), nullptr);
    if (err < 0) {
        throw ToolError("cannot read " + path + ": " + AvErrorText(err));
    }
    return input;
}

std::string NotFootage(const std::string& path)
{
    return "cannot open " + path + ": not a video or image that FFmpeg can read, or damaged";
}

bool IsImageSequence(const AVInputFormat& format)
{
    const std::string_view name = format.name;
    return name == "image2" || name.ends_with("_pipe");
}

bool IsReadByOneOf(const AVFormatContext& input, std::span<const std::string_view> readers)
{
    return std::ranges::find(readers, std::string_view(input.iformat->name)) != readers.end();
}

} // namespace tool
