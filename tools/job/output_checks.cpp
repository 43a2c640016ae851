#include "output_checks.h"

#include "footage_path.h"
#include "image_sequence.h"
#include "output_guard.h"
#include "plugin_location.h"

#include <vector>

namespace tool {

namespace {

// The footage, any image of the sequence it names, and the module the run
// loads: replacing the module would leave the tool without its effect.
std::vector<ReadFile> FilesRead(const RenderOptions& options)
{
    std::vector<ReadFile> reads;
    if (!options.footage.empty()) {
        const std::string local = LocalFootagePath(options.footage);
        reads.push_back({local, "the footage"});
        for (const auto& [number, file] : SequenceFiles(local)) {
            reads.push_back({file, "an image of the footage " + options.footage});
        }
    }
    reads.push_back({options.plugin ? *options.plugin : DefaultPluginPath(), "the plug-in module"});
    return reads;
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
    CheckOutputs(outputs, FilesRead(options));
}

} // namespace tool
