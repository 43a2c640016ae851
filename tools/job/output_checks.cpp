#include "output_checks.h"

#include "footage_path.h"
#include "image_sequence.h"
#include "output_guard.h"
#include "path_text.h"
#include "plugin_location.h"
#include "tool_error.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <string_view>
#include <system_error>
#include <vector>

namespace tool {

void AddFootageRead(const std::string& footage, std::vector<ReadFile>& reads)
{
    if (footage.empty()) {
        return;
    }
    const std::string local = LocalFootagePath(footage);
    reads.push_back({PathOf(local), "the footage"});
    for (const auto& [number, file] : SequenceFiles(local)) {
        reads.push_back({file, "an image of the footage " + footage});
    }
}

// The module the run loads: replacing it would leave the tool without its
// effect.
ReadFile PluginRead(const RenderOptions& options)
{
    return {options.plugin ? *options.plugin : DefaultPluginPath(), "the plug-in module"};
}

namespace {

constexpr std::string_view PNG_EXTENSION = ".png";

bool IsPngName(const std::filesystem::path& path)
{
    std::string extension = TextOf(path.extension());
    std::ranges::transform(extension, extension.begin(),
                           [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return extension == PNG_EXTENSION;
}

// The palette is PNG data: a name that says otherwise (x.jpg) is a
// mistake. A device or a pipe is written as it is, whatever its name.
void CheckPngName(const std::filesystem::path& output)
{
    std::error_code error;
    const auto status = std::filesystem::status(output, error);
    if (IsPngName(output) ||
        (std::filesystem::exists(status) && !std::filesystem::is_regular_file(status))) {
        return;
    }
    std::filesystem::path png = output;
    png.replace_extension(PNG_EXTENSION);
    throw CommandLineError("--output " + TextOf(output) +
                           ": the palette is written as PNG; name it " + TextOf(png));
}

} // namespace

void CheckRenderOutputs(const RenderOptions& options)
{
    std::vector<NamedOutput> outputs{{"--output", options.output}};
    if (options.colors) {
        outputs.push_back({"--colors", *options.colors});
    }
    if (options.report) {
        outputs.push_back({"--report", *options.report});
    }
    std::vector<ReadFile> reads;
    AddFootageRead(options.footage, reads);
    reads.push_back(PluginRead(options));
    CheckOutputs(outputs, reads);
    CheckPngName(options.output);
}

} // namespace tool
