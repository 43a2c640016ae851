// Opening a video's container with FFmpeg: a video file, or an image
// sequence named by a pattern such as shot_%04d.png, each time read the
// same way, and the errors said in the user's terms.
#pragma once

#include "ffmpeg_handles.h"

#include <span>
#include <string>
#include <string_view>

namespace tool {

// What is plainly no footage, said before FFmpeg tries: a folder, an empty
// file. Throws ToolError.
void CheckFootagePath(const std::string& path);

// Opens the footage at `path` and reads its streams' parameters; throws
// ToolError naming the path and the reason.
InputContextPtr OpenVideoInput(const std::string& path);

// "cannot open NAME: not a video or image that FFmpeg can read, or damaged".
std::string NotFootage(const std::string& path);

// Whether FFmpeg reads the footage as a sequence of images, each a file (or
// a picture in a pipe) of its own, with no times or rate of its own.
bool IsImageSequence(const AVInputFormat& format);

// Whether `input` is read by one of FFmpeg's readers named `readers`
// ("mpegts", "matroska,webm": the names FFmpeg gives them).
bool IsReadByOneOf(const AVFormatContext& input, std::span<const std::string_view> readers);

} // namespace tool
