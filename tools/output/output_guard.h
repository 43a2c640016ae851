// Outputs that a render must not write: the files it reads (the footage,
// however it is named, through a symbolic or a hard link too, any image of
// the sequence it reads, the plug-in module it loads), and two of its outputs
// as one file. They are refused before anything is made or decoded, so what
// was read is left as it was.
#pragma once

#include <filesystem>
#include <span>
#include <string>

namespace tool {

// A file the render reads, which no output may replace.
struct ReadFile {
    std::filesystem::path path;
    std::string what; // "the footage", "the plug-in module", ...
};

// An output the render writes, by the option that names it.
struct NamedOutput {
    std::string option; // "--output"
    std::filesystem::path path;
};

// Throws ToolError naming the option, the file and what it is, or the two
// options whose outputs are the same file.
void CheckOutputs(std::span<const NamedOutput> outputs, std::span<const ReadFile> reads);

} // namespace tool
