#include "footage_folder.h"

#include "ffmpeg_handles.h"
#include "interrupt.h"
#include "path_text.h"
#include "tool_error.h"

#include <algorithm>
#include <optional>
#include <string_view>
#include <system_error>

namespace tool {

namespace {

// FFmpeg's readers of single pictures: a still is no film.
bool IsImageReader(const AVInputFormat& format)
{
    const std::string_view name = format.name;
    return name == "image2" || name.ends_with("_pipe");
}

// A stream of moving pictures, not a cover picture attached to sound.
bool HasVideo(const AVFormatContext& input)
{
    for (unsigned i = 0; i < input.nb_streams; ++i) {
        const AVStream& stream = *input.streams[i];
        if (stream.codecpar->codec_type == AVMEDIA_TYPE_VIDEO &&
            (stream.disposition & AV_DISPOSITION_ATTACHED_PIC) == 0) {
            return true;
        }
    }
    return false;
}

// Why the file is not a film; nothing when it is one. The streams that the
// container's header declares are looked at first, and only where they
// hold no video is the file read further for streams found in its packets.
std::optional<std::string> WhyNotAFilm(const std::filesystem::path& file)
{
    std::error_code error;
    const std::filesystem::file_status status = std::filesystem::status(file, error);
    if (std::filesystem::is_directory(status)) {
        return "a folder";
    }
    if (!std::filesystem::is_regular_file(status)) {
        return "not a regular file";
    }
    if (std::filesystem::file_size(file, error) == 0) {
        return "empty";
    }
    AVFormatContext* opened = nullptr;
    if (avformat_open_input(&opened, TextOf(file).c_str(), nullptr, nullptr) < 0) {
        return "not a video that FFmpeg can read";
    }
    const InputContextPtr input(opened);
    if (IsImageReader(*input->iformat)) {
        return "a still image";
    }
    if (HasVideo(*input) ||
        (avformat_find_stream_info(input.get(), nullptr) >= 0 && HasVideo(*input))) {
        return std::nullopt;
    }
    return "no video in it";
}

// FFmpeg says nothing while it looks: a file that is no video is passed
// over, not a warning.
class QuietLog {
  public:
    QuietLog() : level_(av_log_get_level()) { av_log_set_level(AV_LOG_QUIET); }
    ~QuietLog() { av_log_set_level(level_); }
    QuietLog(const QuietLog&) = delete;
    QuietLog& operator=(const QuietLog&) = delete;

  private:
    int level_;
};

} // namespace

FolderFilms ListFolder(const std::filesystem::path& folder)
{
    std::error_code error;
    std::vector<std::filesystem::path> files;
    for (std::filesystem::directory_iterator entry(folder, error), end; !error && entry != end;
         entry.increment(error)) {
        files.push_back(entry->path());
    }
    if (error) {
        throw ToolError("cannot list " + TextOf(folder) + ": " + error.message());
    }
    std::ranges::sort(files, {}, [](const std::filesystem::path& file) { return file.filename(); });
    const QuietLog quiet;
    FolderFilms found;
    for (const std::filesystem::path& file : files) {
        ThrowIfInterrupted();
        if (std::optional<std::string> why = WhyNotAFilm(file)) {
            found.passed_over.push_back({TextOf(file), std::move(*why)});
        } else {
            found.films.push_back(TextOf(file));
        }
    }
    return found;
}

} // namespace tool
