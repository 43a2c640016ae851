// One instance of the effect as the tool drives it: the plug-in module,
// loaded from disk, and our host playing the application around it. A command
// that returns an error, or breaks the host's contract, becomes a ToolError.
#pragma once

#include "frame_rate.h"
#include "frame_size.h"
#include "host.h"
#include "plugin_module.h"

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

namespace tool {

class EffectInstance {
  public:
    // Loads the module; throws ToolError when it is missing or is no plug-in.
    explicit EffectInstance(const std::filesystem::path& module);

    const std::filesystem::path& path() const { return path_; }

    void GlobalSetup();
    void ParamsSetup();
    // Sets the "Mode" popup (MODE_COLOR or MODE_LUMINANCE).
    void SetMode(int32_t mode);
    // Lends `layer` as the "Footage Layer" from now on, and gives back the
    // layer lent before it, if any.
    std::optional<host::World> Lend(host::World layer);
    // The world that the next renders draw into.
    void SetOutput(FrameSize size, host::Depth depth);
    const host::World& output() { return host_.output(); }
    // Lets the output's memory go.
    void ReleaseOutput();
    // The About text, its carriage returns turned into line breaks.
    std::string About();
    // Tells the effect, from the next render on, how many frames the footage
    // layer lasts, counted from the first frame rendered. Footage may state
    // its length only roughly: a frame rendered past the count lengthens the
    // layer to end with that frame. Until told, the layer lasts to the end
    // of the frame being rendered.
    void SetDuration(int64_t frames) { duration_ = frames; }
    // Renders frame `frame` (time `frame` x step) of footage at `rate`.
    void Render(int64_t frame, FrameRate rate);
    // What a press of the "Flush Buffer" button tells the effect.
    void PressFlushBuffer();

    // After global setup: whether the effect takes 16 bits per channel.
    bool DeepColorAware();
    // After global setup: the version and flags it reported.
    std::string VersionText();
    // After parameter setup: one line per declared parameter.
    std::string ParameterList() const;

  private:
    void Check(PF_Err err, const std::string& command) const;

    std::filesystem::path path_;
    host::PluginModule module_;
    host::Host host_;
    std::optional<int64_t> duration_;
};

} // namespace tool
