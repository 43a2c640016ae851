/*
 * Loads a plug-in binary through the platform's dynamic loader and looks up its entry function.
 * Construction either yields both handle and entry pointer or throws, so the destructor releases
 * the handle without a check.
 */
#include "plugin_module.h"

#include <stdexcept>
#include <string>

#if defined(_WIN32)
#include <windows.h>
#else
#include <dlfcn.h>
#endif

namespace host {

namespace {

#if defined(_WIN32)
std::string LastError()
{
    return "Windows error " + std::to_string(GetLastError());
}
#else
std::string LastError()
{
    // dlerror clears the message it returns, so each failure can be read only once.
    const char* message = dlerror();
    return message ? message : "unknown error";
}
#endif

} // namespace

PluginModule::PluginModule(const std::filesystem::path& path)
{
#if defined(_WIN32)
    handle_ = LoadLibraryW(path.wstring().c_str());
#else
    // RTLD_NOW makes unresolved symbols fail here, not at a later call.
    handle_ = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
#endif
    if (handle_ == nullptr) {
        throw std::runtime_error("cannot load plug-in " + path.string() + ": " + LastError());
    }
#if defined(_WIN32)
    FARPROC symbol = GetProcAddress(static_cast<HMODULE>(handle_), "EntryPointFunc");
#else
    void* symbol = dlsym(handle_, "EntryPointFunc");
#endif
    if (symbol == nullptr) {
        // Read before the release below, which can replace the pending error. A throwing
        // constructor gets no destructor call, so the handle is released by hand.
        const std::string reason = LastError();
#if defined(_WIN32)
        FreeLibrary(static_cast<HMODULE>(handle_));
#else
        dlclose(handle_);
#endif
        throw std::runtime_error("plug-in " + path.string() + " has no EntryPointFunc: " + reason);
    }
    // The symbol comes back untyped (FARPROC on Windows); going through
    // void (*)() tells the compiler that the change of signature is meant.
    entry_ = reinterpret_cast<PF_EntryPointFunc>(reinterpret_cast<void (*)()>(symbol));
}

PluginModule::~PluginModule()
{
#if defined(_WIN32)
    FreeLibrary(static_cast<HMODULE>(handle_));
#else
    dlclose(handle_);
#endif
}

} // namespace host
