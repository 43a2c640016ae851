#include "output_checks.h"

#include "footage_path.h"
#include "image_sequence.h"
#include "output_guard.h"
#include "path_text.h"
#include "plugin_location.h"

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
}

} // namespace tool
