/*
 * Receives FFmpeg's log through a callback and sorts it two ways. OnLog first counts readers'
 * errors for the calling thread, then joins the parts of a line and hands the finished message to
 * Keep. The counter and the unfinished line belong to each thread and need no lock; the list of
 * kept messages is shared and is touched only under its mutex. Nothing is counted or kept until
 * CatchFfmpegLog has installed the callback.
 */
#include "ffmpeg_log.h"

extern "C" {
#include <libavutil/log.h>
}

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <mutex>
#include <string_view>
#include <utility>

namespace tool {

namespace {

// Messages kept for --verbose, at most this many different ones.
constexpr size_t MAX_MESSAGES = 32;
// Serves both as the size of the buffer for one part and as the limit on an unfinished line.
constexpr size_t MAX_MESSAGE_BYTES = 1024;

thread_local int64_t reader_errors = 0;
thread_local std::string line_so_far; // the parts of a line not yet ended

struct KeptMessage {
    std::string text;
    int64_t times = 0;
};

std::mutex kept_mutex;
std::vector<KeptMessage> kept; // guarded by kept_mutex

AVClassCategory CategoryOf(const AVClass& kind, void* object)
{
    // One class can serve several roles, as AVFormatContext does for reading and writing, so the
    // object's own answer goes before the fixed category.
    return kind.get_category != nullptr ? kind.get_category(object) : kind.category;
}

bool IsReader(const AVClass& kind, void* object)
{
    return CategoryOf(kind, object) == AV_CLASS_CATEGORY_DEMUXER ||
           std::string_view(kind.class_name) == "AVIOContext";
}

// "the mov reader", "the h264 decoder", "the scaler": who spoke, in words.
std::string SpeakerOf(void* object)
{
    // An object that logs to FFmpeg has a pointer to its AVClass as its first field.
    const AVClass* kind = object != nullptr ? *static_cast<const AVClass* const*>(object) : nullptr;
    if (kind == nullptr) {
        return "FFmpeg";
    }
    std::string name = kind->item_name != nullptr ? kind->item_name(object) : kind->class_name;
    // A reader's name may list several formats: "mov,mp4,m4a" becomes "mov".
    name = name.substr(0, name.find(','));
    switch (CategoryOf(*kind, object)) {
    case AV_CLASS_CATEGORY_DEMUXER:
        return "the " + name + " reader";
    case AV_CLASS_CATEGORY_DECODER:
        return "the " + name + " decoder";
    case AV_CLASS_CATEGORY_SWSCALER:
        return "the scaler";
    default:
        return name == "NULL" ? "FFmpeg's parser" : "FFmpeg (" + name + ")";
    }
}

void Keep(std::string text)
{
    const std::lock_guard lock(kept_mutex);
    const auto same = std::ranges::find(kept, text, &KeptMessage::text);
    if (same != kept.end()) {
        ++same->times;
    } else if (kept.size() < MAX_MESSAGES) {
        // Once the list is full, new messages are dropped, while those already in it go on being
        // counted.
        kept.push_back({std::move(text), 1});
    }
}

void OnLog(void* object, int level, const char* format, va_list arguments)
{
    const AVClass* kind = object != nullptr ? *static_cast<const AVClass* const*>(object) : nullptr;
    // Lower levels are graver. This stands before the level test below, so that a quiet log level
    // does not hide a reader's error from the count.
    if (level <= AV_LOG_ERROR && kind != nullptr && IsReader(*kind, object)) {
        ++reader_errors;
    }
    if (level > av_log_get_level() || level > AV_LOG_WARNING) {
        return;
    }
    // A line may come in parts, the last ending it.
    char text[MAX_MESSAGE_BYTES];
    std::vsnprintf(text, sizeof text, format, arguments);
    line_so_far += text;
    if (line_so_far.empty() || line_so_far.back() != '\n') {
        if (line_so_far.size() > MAX_MESSAGE_BYTES) {
            line_so_far.clear();
        }
        return;
    }
    std::string message = std::exchange(line_so_far, {});
    // For a line of nothing but blanks the search gives npos, and npos + 1 is 0, so the whole text
    // is erased.
    message.erase(message.find_last_not_of(" \n") + 1);
    if (!message.empty()) {
        Keep(SpeakerOf(object) + ": " + message);
    }
}

} // namespace

void CatchFfmpegLog()
{
    av_log_set_callback(OnLog);
}

int64_t ReaderErrorsOnThisThread()
{
    return reader_errors;
}

std::vector<std::string> FfmpegMessages()
{
    const std::lock_guard lock(kept_mutex);
    std::vector<std::string> messages;
    for (const KeptMessage& message : kept) {
        messages.push_back(message.text + (message.times > 1
                                               ? " (" + std::to_string(message.times) + " times)"
                                               : ""));
    }
    return messages;
}

} // namespace tool
