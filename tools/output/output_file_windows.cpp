#include "output_file.h"

#include "path_text.h"
#include "temporary_name.h"
#include "tool_error.h"
#include "windows_text.h"

#include <windows.h>

#include <algorithm>
#include <string>
#include <system_error>

namespace tool {

namespace {

// The file that the target names: itself, or the one its symbolic link
// leads to.
std::filesystem::path FileBehind(const std::filesystem::path& target)
{
    std::error_code error;
    if (!std::filesystem::is_symlink(target, error)) {
        return target;
    }
    std::filesystem::path file = std::filesystem::weakly_canonical(target, error);
    return error ? target : file;
}

// NUL, CON and the like: devices, written as they are.
bool IsDevice(const std::filesystem::path& path)
{
    const HANDLE file = CreateFileW(path.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                    OPEN_EXISTING, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        return false;
    }
    const DWORD type = GetFileType(file);
    CloseHandle(file);
    return type == FILE_TYPE_CHAR || type == FILE_TYPE_PIPE;
}

HANDLE Handle(void* handle)
{
    return static_cast<HANDLE>(handle);
}

} // namespace

OutputFile::OutputFile(std::filesystem::path target) : target_(std::move(target))
{
    std::error_code error;
    if (target_.empty() || !target_.has_filename()) {
        throw ToolError("cannot write '" + TextOf(target_) + "': not a file name");
    }
    if (std::filesystem::is_directory(target_, error)) {
        throw ToolError("cannot write " + TextOf(target_) + ": it is a directory");
    }
    file_ = FileBehind(target_);
    if (IsDevice(file_)) {
        in_place_ = true;
        handle_ = CreateFileW(file_.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                              nullptr, OPEN_EXISTING, 0, nullptr);
        if (handle_ == INVALID_HANDLE_VALUE) {
            handle_ = nullptr;
            Fail("write");
        }
        return;
    }
    for (int attempt = 0; attempt < MAX_NAME_ATTEMPTS && handle_ == nullptr; ++attempt) {
        temporary_ = TemporaryName(file_, GetCurrentProcessId(), attempt);
        const HANDLE file = CreateFileW(temporary_.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                        FILE_ATTRIBUTE_NORMAL, nullptr);
        if (file != INVALID_HANDLE_VALUE) {
            handle_ = file;
        } else if (GetLastError() != ERROR_FILE_EXISTS) {
            break;
        }
    }
    if (handle_ == nullptr) {
        FailToCreate();
    }
}

OutputFile::~OutputFile()
{
    if (handle_ != nullptr) {
        CloseHandle(Handle(handle_));
    }
    if (!committed_ && !in_place_ && !temporary_.empty()) {
        DeleteFileW(temporary_.c_str());
    }
}

void OutputFile::Fail(const char* what) const
{
    throw ToolError(std::string("cannot ") + what + " " + TextOf(target_) + ": " +
                    WindowsErrorText(GetLastError()));
}

void OutputFile::FailToCreate() const
{
    const DWORD code = GetLastError();
    const std::filesystem::path folder = file_.has_parent_path() ? file_.parent_path() : ".";
    std::error_code error;
    const std::filesystem::file_type type = std::filesystem::status(folder, error).type();
    std::string reason;
    if (type == std::filesystem::file_type::not_found) {
        reason = "there is no folder " + TextOf(folder);
    } else if (type != std::filesystem::file_type::directory && !error) {
        reason = TextOf(folder) + " is not a folder";
    } else {
        reason = "cannot create a file in " + TextOf(folder) + ": " + WindowsErrorText(code);
    }
    throw ToolError("cannot write " + TextOf(target_) + ": " + reason);
}

void OutputFile::Write(std::span<const uint8_t> bytes)
{
    constexpr size_t MAX_CHUNK = 1U << 30; // WriteFile takes a 32-bit count
    while (!bytes.empty()) {
        const auto chunk = static_cast<DWORD>(std::min(bytes.size(), MAX_CHUNK));
        DWORD written = 0;
        if (WriteFile(Handle(handle_), bytes.data(), chunk, &written, nullptr) == 0 ||
            written == 0) {
            Fail("write");
        }
        bytes = bytes.subspan(written);
    }
}

void OutputFile::Commit()
{
    if (!in_place_ && FlushFileBuffers(Handle(handle_)) == 0) {
        Fail("write");
    }
    const HANDLE file = Handle(handle_);
    handle_ = nullptr;
    if (CloseHandle(file) == 0) {
        Fail("write");
    }
    if (in_place_) {
        committed_ = true;
        return;
    }
    // An existing target is replaced keeping its attributes and access
    // control; a new one is the temporary file renamed.
    const bool replaced = ReplaceFileW(file_.c_str(), temporary_.c_str(), nullptr,
                                       REPLACEFILE_IGNORE_MERGE_ERRORS, nullptr, nullptr) != 0;
    if (!replaced && MoveFileExW(temporary_.c_str(), file_.c_str(),
                                 MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) == 0) {
        Fail("replace");
    }
    committed_ = true;
}

void RemoveTemporaries(const std::filesystem::path& target, int64_t process)
{
    RemoveTemporaryNames(FileBehind(target), process);
}

} // namespace tool
