// A folder named as footage: the films directly inside it. What else it
// holds (stills, sound, notes, folders) is passed over, with the reason.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace tool {

struct PassedOver {
    std::string file;
    std::string why; // "no video in it", "a still image", ...
};

struct FolderFilms {
    std::vector<std::string> films; // FOLDER/FILE, in name order
    std::vector<PassedOver> passed_over;
};

// Looks into every file of `folder` with FFmpeg, reading no more than it
// must to find a video stream. Throws ToolError when the folder cannot be
// listed.
FolderFilms ListFolder(const std::filesystem::path& folder);

} // namespace tool
