/*
 * Sets up the effect at the given path, or the default one, and prints its About text.
 */
#include "about_command.h"

#include "effect_instance.h"
#include "plugin_location.h"

#include <cstdio>

namespace tool {

void RunAbout(const std::optional<std::filesystem::path>& plugin)
{
    EffectInstance effect(plugin ? *plugin : DefaultPluginPath());
    effect.GlobalSetup();
    std::printf("%s\n", effect.About().c_str());
}

} // namespace tool
