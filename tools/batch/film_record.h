// What a film's render in a batch reports back, in NAME.json beside its
// outputs: the footage it read (by path, size and modification time), the
// options and versions that shaped its palette, and what came of it. The
// film's render writes it after every other output, whole or not at all,
// so a film stopped at any instant has no record and renders again; a
// batch run again skips every film whose record says it rendered whole
// what the batch asks now.
#pragma once

#include "render_options.h"

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace tool {

// A file, or the files of an image sequence, as a render found them.
struct FileStamp {
    std::string path;        // as named
    uint64_t size = 0;       // bytes, of every image for a sequence
    int64_t modified_ns = 0; // the last change, in nanoseconds since 1970 (UTC)
    bool operator==(const FileStamp&) const = default;
};

struct FilmRecord {
    // What shapes the palette.
    std::optional<FileStamp> footage; // none for the built-in footage
    std::vector<std::string> options; // as given to the film's render
    std::string tool;                 // "chromastrander 1.0.0 (build 1)"
    std::optional<FileStamp> module;
    // What came of it.
    bool succeeded = false;
    std::string error;                // why it failed
    std::string module_version;       // as the module reported it: "version 1.0.0 build 1, ..."
    std::string rendered;             // "7 columns over 30 frames"
    int64_t frames = 0;               // of the footage
    double duration = 0;              // of those frames, in seconds
    double seconds = 0;               // the render's own time
    std::vector<std::string> outputs; // the files written, by name, the record not among them
};

// What a render of `footage` with `arguments` (a film's, as a batch gives
// them) and `options` would record as its origin, read now.
FilmRecord RecordAsked(const std::string& footage, const std::vector<std::string>& arguments,
                       const RenderOptions& options);

// Whether `found` says its film rendered whole, from what `asked` names.
bool RenderedAsAsked(const FilmRecord& found, const FilmRecord& asked);

// Writes `record` to `path`, whole or not at all; throws ToolError.
void WriteFilmRecord(const std::filesystem::path& path, const FilmRecord& record);

// The record at `path`; nothing when there is none, or it is not one.
std::optional<FilmRecord> ReadFilmRecord(const std::filesystem::path& path);

} // namespace tool
