// What `chromastrander render` is asked to do with several films at once:
// footage arguments, folders of films, or --output-dir.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace tool {

struct BatchOptions {
    std::vector<std::string> footage; // files, sequence patterns and folders, as named
    std::filesystem::path output_dir; // where each film's palette goes, as NAME.png
    bool csv = false;                 // also NAME.csv beside each palette
    bool html = false;                // also NAME.html, its palette page
    int64_t jobs = 1;                 // films rendered at once
    // Every other option given, as given, for each film's own render: a new
    // option of a single render applies to each film of a batch unchanged.
    std::vector<std::string> film_arguments;
};

} // namespace tool
