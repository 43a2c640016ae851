#include "output_guard.h"

#include "image_sequence.h"
#include "plugin_location.h"
#include "tool_error.h"

#include <sys/stat.h>

#include <optional>
#include <string_view>

namespace tool {

namespace {

// FFmpeg reads "file:NAME" as the file NAME.
constexpr std::string_view FILE_PROTOCOL = "file:";

// A file as the system knows it, whatever names lead to it.
struct FileId {
    dev_t device;
    ino_t inode;
    bool operator==(const FileId&) const = default;
};

// The file that `path` leads to, through any symbolic links; nothing when
// there is none.
std::optional<FileId> IdOf(const std::filesystem::path& path)
{
    struct stat file {};
    if (path.empty() || stat(path.c_str(), &file) != 0) {
        return std::nullopt;
    }
    return FileId{file.st_dev, file.st_ino};
}

// The path of the footage on disk, as FFmpeg opens it.
std::string LocalPath(const std::string& footage)
{
    std::error_code error;
    if (footage.starts_with(FILE_PROTOCOL) && !std::filesystem::exists(footage, error)) {
        return footage.substr(FILE_PROTOCOL.size());
    }
    return footage;
}

// "--output shot.png is the footage", or "... is b.png, an image of the
// footage b_%d.png", naming the file that the output leads to when it is
// named otherwise.
[[noreturn]] void Refuse(const char* option, const std::filesystem::path& output,
                         const std::filesystem::path& file, const std::string& what)
{
    std::string text = std::string(option) + " " + output.string() + " is ";
    if (file != output) {
        text += file.string() + ", ";
    }
    throw ToolError(text + what + ": choose another name");
}

void CheckNotFootage(const char* option, const std::filesystem::path& output,
                     const std::string& footage)
{
    const std::optional<FileId> id = IdOf(output);
    if (!id || footage.empty()) {
        return;
    }
    const std::string local = LocalPath(footage);
    if (IdOf(local) == id) {
        Refuse(option, output, local, "the footage");
    }
    for (const auto& [number, file] : SequenceFiles(local)) {
        if (IdOf(file) == id) {
            Refuse(option, output, file, "an image of the footage " + footage);
        }
    }
}

// The module the run loads: replacing it would leave the tool without its
// effect.
void CheckNotPlugin(const char* option, const std::filesystem::path& output,
                    const RenderOptions& options)
{
    const std::filesystem::path plugin = options.plugin ? *options.plugin : DefaultPluginPath();
    const std::optional<FileId> id = IdOf(output);
    if (id && IdOf(plugin) == id) {
        Refuse(option, output, plugin, "the plug-in module");
    }
}

// The same file, whether or not it exists yet and however it is written.
bool SameFile(const std::filesystem::path& a, const std::filesystem::path& b)
{
    const std::optional<FileId> a_id = IdOf(a);
    if (a_id && a_id == IdOf(b)) {
        return true;
    }
    std::error_code error;
    return std::filesystem::weakly_canonical(std::filesystem::absolute(a, error), error) ==
           std::filesystem::weakly_canonical(std::filesystem::absolute(b, error), error);
}

} // namespace

void CheckOutputs(const RenderOptions& options)
{
    CheckNotFootage("--output", options.output, options.footage);
    CheckNotPlugin("--output", options.output, options);
    if (!options.colors) {
        return;
    }
    CheckNotFootage("--colors", *options.colors, options.footage);
    CheckNotPlugin("--colors", *options.colors, options);
    if (SameFile(*options.colors, options.output)) {
        throw ToolError("--colors and --output name the same file");
    }
}

} // namespace tool
