/*
 * Loads a plug-in module and passes it commands through a host that plays the application. Each
 * command's result goes through Check, which turns an error code or a broken host rule into a
 * ToolError. Global setup comes first, then parameter setup; a render uses the layer and output
 * world set before it. What the effect reports, such as its About text, version and flags, is read
 * back from the host's out_data.
 */
#include "effect_instance.h"

#include "path_text.h"
#include "plugin_ids.h"
#include "tool_error.h"

#include <algorithm>
#include <climits>
#include <cstdio>
#include <stdexcept>
#include <system_error>

namespace tool {

namespace {

host::PluginModule Load(const std::filesystem::path& module)
{
    std::error_code error;
    // The error_code overload does not throw, so a path that cannot be examined is also reported
    // as not found.
    if (!std::filesystem::exists(module, error)) {
        throw ToolError("plug-in not found: " + TextOf(module) +
                        " (build it, or name one with --plugin)");
    }
    try {
        return host::PluginModule(module);
    } catch (const std::runtime_error& failure) {
        throw ToolError(failure.what());
    }
}

std::string TypeText(const PF_ParamDef& param)
{
    // A null name shows as an empty pair of quotes, since a std::string must not be built from
    // null.
    const auto quoted = [](const char* text) {
        return "\"" + std::string(text ? text : "") + "\"";
    };
    switch (param.param_type) {
    case PF_Param_LAYER:
        return "layer";
    case PF_Param_BUTTON:
        return "button " + quoted(param.u.button_d.u.namesptr);
    case PF_Param_POPUP:
        return "popup " + quoted(param.u.pd.u.namesptr) + ", default " +
               std::to_string(param.u.pd.dephault);
    default:
        return "type " + std::to_string(param.param_type);
    }
}

} // namespace

// The members are built in the order the class declares them: module_ must be loaded before host_
// takes its entry point, and host_ is destroyed before module_.
EffectInstance::EffectInstance(const std::filesystem::path& module)
    : path_(module), module_(Load(module)), host_(module_.entry())
{
    // The contract is still checked after every command; the log of calls
    // would only grow, by a progress call for every layer column of every frame.
    host_.log().SetRecording(false);
}

void EffectInstance::Check(PF_Err err, const std::string& command) const
{
    // An error code is reported first, without any rules the command may also have broken.
    if (err != PF_Err_NONE) {
        throw ToolError(command + " failed with error code " + std::to_string(err));
    }
    if (!host_.violations().empty()) {
        std::string broken;
        for (const std::string& violation : host_.violations()) {
            broken += (broken.empty() ? "" : "; ") + violation;
        }
        throw ToolError("the plug-in broke the host's rules during " + command + ": " + broken);
    }
}

void EffectInstance::GlobalSetup()
{
    Check(host_.GlobalSetup(), "global setup");
}

void EffectInstance::ParamsSetup()
{
    Check(host_.ParamsSetup(), "parameter setup");
}

void EffectInstance::SetMode(int32_t mode)
{
    host_.SetMode(mode);
}

std::optional<host::World> EffectInstance::Lend(host::World layer)
{
    std::optional<host::World> previous;
    if (host::World* lent = host_.layer()) {
        // Moved out before SetLayer replaces it, so that the caller can reuse the world.
        previous.emplace(std::move(*lent));
    }
    host_.SetLayer(std::move(layer));
    return previous;
}

void EffectInstance::SetOutput(FrameSize size, host::Depth depth)
{
    host_.SetOutput(host::World(size.width, size.height, depth));
}

void EffectInstance::ReleaseOutput()
{
    // An empty world of the same depth takes its place, so the depth can still be read from
    // output().
    host_.SetOutput(host::World(0, 0, host_.output().depth()));
}

std::string EffectInstance::About()
{
    Check(host_.About(), "the About command");
    std::string text = host_.out_data().return_msg;
    std::replace(text.begin(), text.end(), '\r', '\n');
    return text;
}

void EffectInstance::Render(int64_t frame, FrameRate rate)
{
    if (duration_) {
        // With a duration of 100, frame 99 leaves it at 100 and frame 120 makes it 121.
        const int64_t frames = std::max(*duration_, frame + 1);
        host_.SetDuration(static_cast<int32_t>(std::min<int64_t>(frames, INT32_MAX)));
    }
    // One frame lasts denominator / numerator seconds: at 30000/1001, frame 2 starts at 2 x 1001 /
    // 30000 s.
    host_.SetFrame(static_cast<int32_t>(std::min<int64_t>(frame, INT32_MAX)), rate.denominator,
                   static_cast<uint32_t>(rate.numerator));
    Check(host_.Render(), "render of frame " + std::to_string(frame));
}

void EffectInstance::PressFlushBuffer()
{
    Check(host_.UserChangedParam(PARAM_FLUSH_BUFFER), "the Flush Buffer command");
}

bool EffectInstance::DeepColorAware()
{
    return (host_.out_data().out_flags & PF_OutFlag_DEEP_COLOR_AWARE) != 0;
}

std::string EffectInstance::VersionText()
{
    // For example, 589825 reads as version 1.2.0 build 1; the two stage bits are not shown.
    const uint32_t version = host_.out_data().my_version;
    char text[96];
    // The host's packing: major << 19 | minor << 15 | bug << 11 | stage << 9 | build.
    std::snprintf(text, sizeof text, "version %u.%u.%u build %u, flags 0x%08x", version >> 19,
                  (version >> 15) & 0xF, (version >> 11) & 0xF, version & 0x1FF,
                  static_cast<unsigned>(host_.out_data().out_flags));
    return text;
}

std::string EffectInstance::ParameterList() const
{
    std::string list;
    PF_ParamIndex index = PARAM_FOOTAGE_LAYER; // the first one declared
    for (const PF_ParamDef& param : host_.declared_params()) {
        char line[160];
        std::snprintf(line, sizeof line, "  %d  %-14s %s\n", index++, param.name,
                      TypeText(param).c_str());
        list += line;
    }
    return list;
}

} // namespace tool
