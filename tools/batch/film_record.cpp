/*
 * Tells whether an earlier render of a film can stand for the one asked for now. RecordAsked
 * describes the wanted render by its footage, shaping options, tool and module; WriteFilmRecord
 * stores a record as JSON, ReadFilmRecord brings one back, and RenderedAsAsked compares the found
 * record with the asked one. RecordJson and RecordFrom must stay in step, both in their keys and
 * in which of them depend on success.
 */
#include "film_record.h"

#include "file_change.h"
#include "output_checks.h"
#include "output_file.h"
#include "path_text.h"
#include "program_version.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <span>
#include <system_error>

namespace tool {

namespace {

using Json = nlohmann::ordered_json;

// What the file says it is, and in which form.
constexpr const char* KIND_KEY = "chromastrander";
// ReadFilmRecord wants exactly this text, so changing it turns away records written with the old
// one, and their films no longer count as rendered.
constexpr const char* KIND = "film record 1";
// Options that change what is said, not what is drawn.
constexpr std::string_view UNSHAPING[] = {"--verbose="};
// Far above any record, so that a large file is not read whole for nothing.
constexpr std::uintmax_t MAX_RECORD_BYTES = 1 << 20;

// The files `reads` names, as one stamp: their sizes summed, the latest
// change. Nothing when any is missing.
std::optional<FileStamp> StampOf(const std::string& named, const std::vector<ReadFile>& reads)
{
    FileStamp stamp{named};
    for (const ReadFile& read : reads) {
        const std::optional<FileChange> change = LastChangeOf(read.path);
        if (!change) {
            // The first entry is recognised by its address, which works because the loop binds by
            // reference. An only entry gets no such leave: when it is missing there is no stamp.
            if (reads.size() > 1 && &read == &reads.front()) {
                continue; // a sequence's pattern, which names no file itself
            }
            return std::nullopt;
        }
        // Frames of 10 and 20 bytes, changed at 5 and 7, add 30 to the size and raise the time to
        // at least 7.
        stamp.size += change->size;
        stamp.modified_ns = std::max(stamp.modified_ns, change->modified_ns);
    }
    return stamp;
}

Json StampJson(const std::optional<FileStamp>& stamp)
{
    // An absent stamp is written as null rather than left out, because RecordFrom looks the key up
    // with at(), which throws when it is missing.
    if (!stamp) {
        return nullptr;
    }
    return {{"path", stamp->path}, {"size", stamp->size}, {"modified_ns", stamp->modified_ns}};
}

std::optional<FileStamp> StampFrom(const Json& json)
{
    if (json.is_null()) {
        return std::nullopt;
    }
    return FileStamp{json.at("path").get<std::string>(), json.at("size").get<uint64_t>(),
                     json.at("modified_ns").get<int64_t>()};
}

Json RecordJson(const FilmRecord& record)
{
    Json json{{KIND_KEY, KIND},
              {"footage", StampJson(record.footage)},
              {"options", record.options},
              {"tool", record.tool},
              {"module", StampJson(record.module)}};
    if (!record.module_version.empty()) {
        json["module_version"] = record.module_version;
    }
    json["succeeded"] = record.succeeded;
    // Only the keys of the outcome that happened are written; RecordFrom branches on "succeeded"
    // in the same way, so that it never asks for the others.
    if (record.succeeded) {
        json["rendered"] = record.rendered;
        json["frames"] = record.frames;
        json["duration"] = record.duration;
    } else {
        json["error"] = record.error;
    }
    json["seconds"] = record.seconds;
    json["outputs"] = record.outputs;
    return json;
}

FilmRecord RecordFrom(const Json& json)
{
    FilmRecord record;
    record.footage = StampFrom(json.at("footage"));
    record.options = json.at("options").get<std::vector<std::string>>();
    record.tool = json.at("tool").get<std::string>();
    record.module = StampFrom(json.at("module"));
    // The one key that may be missing, as RecordJson leaves out an empty version; it then reads
    // back as empty.
    record.module_version = json.value("module_version", "");
    record.succeeded = json.at("succeeded").get<bool>();
    if (record.succeeded) {
        record.rendered = json.at("rendered").get<std::string>();
        record.frames = json.at("frames").get<int64_t>();
        record.duration = json.at("duration").get<double>();
    } else {
        record.error = json.at("error").get<std::string>();
    }
    record.seconds = json.at("seconds").get<double>();
    record.outputs = json.at("outputs").get<std::vector<std::string>>();
    return record;
}

std::vector<std::string> ShapingOptions(const std::vector<std::string>& arguments)
{
    std::vector<std::string> shaping;
    std::ranges::copy_if(arguments, std::back_inserter(shaping), [](const std::string& argument) {
        // Matched as a prefix, so "--verbose=2" is dropped whatever its value. The options kept
        // stay in their given order, which matters because RenderedAsAsked compares the lists
        // element by element.
        return std::ranges::none_of(UNSHAPING, [&argument](std::string_view option) {
            return argument.starts_with(option);
        });
    });
    return shaping;
}

} // namespace

FilmRecord RecordAsked(const std::string& footage, const std::vector<std::string>& arguments,
                       const RenderOptions& options)
{
    FilmRecord record;
    // Without footage the stamp stays empty, and such a request matches no found record.
    if (!footage.empty()) {
        std::vector<ReadFile> reads;
        AddFootageRead(footage, reads);
        record.footage = StampOf(footage, reads);
    }
    record.options = ShapingOptions(arguments);
    record.tool = ProgramVersion();
    const ReadFile module = PluginRead(options);
    record.module = StampOf(TextOf(module.path), {module});
    return record;
}

bool RenderedAsAsked(const FilmRecord& found, const FilmRecord& asked)
{
    // The found stamps must be present as well as equal: two absent ones compare equal, and would
    // pass off a render whose footage or module could not be stamped. The module_version is not
    // compared.
    return found.succeeded && found.footage && found.footage == asked.footage &&
           found.options == asked.options && found.tool == asked.tool && found.module &&
           found.module == asked.module;
}

void WriteFilmRecord(const std::filesystem::path& path, const FilmRecord& record)
{
    // Names that are not UTF-8 are written with U+FFFD in their place: such
    // a record never matches, and its film renders again.
    const std::string text =
        RecordJson(record).dump(2, ' ', false, Json::error_handler_t::replace) + "\n";
    OutputFile file(path);
    file.Write(std::span(reinterpret_cast<const uint8_t*>(text.data()), text.size()));
    file.Commit();
}

std::optional<FilmRecord> ReadFilmRecord(const std::filesystem::path& path)
{
    std::error_code error;
    // The size is only asked for once the path is known to be a regular file. On failure file_size
    // returns the largest uintmax_t, which is over the limit too. A file of exactly 1048576 bytes
    // is still read.
    if (!std::filesystem::is_regular_file(path, error) ||
        std::filesystem::file_size(path, error) > MAX_RECORD_BYTES || error) {
        return std::nullopt;
    }
    std::ifstream file(path, std::ios::binary);
    // The false makes malformed text come back as a discarded value instead of an exception.
    const Json json = Json::parse(file, nullptr, false);
    if (json.is_discarded() || !json.is_object() || json.value(KIND_KEY, "") != KIND) {
        return std::nullopt;
    }
    // A missing key or a value of the wrong type throws in RecordFrom; the file then counts as no
    // record.
    try {
        return RecordFrom(json);
    } catch (const Json::exception&) {
        return std::nullopt;
    }
}

} // namespace tool
