// What `chromastrander render` is asked to do with several films at once:
// footage arguments, folders of films, or --output-dir.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace tool {

// The part of a batch that one run renders: the films whose place in the
// batch, counted from 0, leaves `index` when divided by `count`.
struct BatchShard {
    int64_t index = 0;
    int64_t count = 1;
};

struct BatchOptions {
    std::vector<std::string> footage; // files, sequence patterns and folders, as named
    std::filesystem::path output_dir; // where each film's palette goes, as NAME.png
    bool csv = false;                 // also NAME.csv beside each palette
    bool html = false;                // also NAME.html, its palette page
    int64_t jobs = 1;                 // films rendered at once
    bool force = false;               // films rendered before are rendered again
    std::optional<BatchShard> shard;  // this run's films, of all of them
    // Every other option given, as given, for each film's own render: a new
    // option of a single render applies to each film of a batch unchanged.
    std::vector<std::string> film_arguments;
    // For one film's render, started by a batch: where it reports back.
    std::filesystem::path record;
};

} // namespace tool
