// A plug-in module loaded from disk, unloaded when this object goes away.
#pragma once

#include "host_interface.h"

#include <filesystem>

namespace host {

class PluginModule {
  public:
    // Loads the module and finds EntryPointFunc; throws std::runtime_error
    // naming the file and the system's reason when either fails.
    explicit PluginModule(const std::filesystem::path& path);
    ~PluginModule();
    PluginModule(const PluginModule&) = delete;
    PluginModule& operator=(const PluginModule&) = delete;

    PF_EntryPointFunc entry() const { return entry_; }
    void* handle() const { return handle_; }

  private:
    void* handle_ = nullptr;
    PF_EntryPointFunc entry_ = nullptr;
};

} // namespace host
