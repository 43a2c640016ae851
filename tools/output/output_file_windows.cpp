/*
 * The Windows side of an output, built on file handles. A null handle_ stands for "not open"
 * throughout, and each step that fails leaves its cause in GetLastError for the shared code to
 * turn into a message. The temporary file is held without sharing, so it has to be closed before
 * it can be renamed or deleted.
 */
#include "output_file.h"

#include "windows_text.h"

#include <windows.h>

#include <algorithm>
#include <system_error>

namespace tool {

namespace {

HANDLE Handle(void* handle)
{
    return static_cast<HANDLE>(handle);
}

} // namespace

std::filesystem::path OutputFile::FileBehind(const std::filesystem::path& target)
{
    std::error_code error;
    // A path whose status cannot be read counts as no link and is returned unchanged.
    if (!std::filesystem::is_symlink(target, error)) {
        return target;
    }
    std::filesystem::path file = std::filesystem::weakly_canonical(target, error);
    return error ? target : file;
}

bool OutputFile::IsDeviceOrPipe(const std::filesystem::path& path)
{
    const HANDLE file = CreateFileW(path.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                    OPEN_EXISTING, 0, nullptr);
    // A path that cannot be opened, such as one that does not exist yet, is taken for a plain file
    // and goes by way of a temporary one.
    if (file == INVALID_HANDLE_VALUE) {
        return false;
    }
    const DWORD type = GetFileType(file);
    CloseHandle(file);
    return type == FILE_TYPE_CHAR || type == FILE_TYPE_PIPE;
}

std::string OutputFile::LastErrorText()
{
    return WindowsErrorText(GetLastError());
}

int64_t OutputFile::ThisProcess()
{
    return GetCurrentProcessId();
}

bool OutputFile::IsOpen() const
{
    return handle_ != nullptr;
}

bool OutputFile::OpenInPlace()
{
    const HANDLE file =
        CreateFileW(file_.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                    OPEN_EXISTING, 0, nullptr);
    // INVALID_HANDLE_VALUE is not null, so it is turned into null here; otherwise IsOpen and
    // CloseFile would take a failed open for an open file.
    handle_ = file == INVALID_HANDLE_VALUE ? nullptr : file;
    return handle_ != nullptr;
}

OutputFile::Creation OutputFile::CreateTemporary()
{
    // CREATE_NEW fails when the name exists, so another file is never overwritten.
    const HANDLE file = CreateFileW(temporary_.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                    FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file != INVALID_HANDLE_VALUE) {
        handle_ = file;
        return Creation::created;
    }
    return GetLastError() == ERROR_FILE_EXISTS ? Creation::name_taken : Creation::failed;
}

void OutputFile::Write(std::span<const uint8_t> bytes)
{
    constexpr size_t MAX_CHUNK = 1U << 30; // WriteFile takes a 32-bit count
    while (!bytes.empty()) {
        // A span of 3 GiB goes out in three writes of 1 GiB, or more if the system takes less at a
        // time; the loop moves on by what was written, not by what was asked.
        const auto chunk = static_cast<DWORD>(std::min(bytes.size(), MAX_CHUNK));
        DWORD written = 0;
        if (WriteFile(Handle(handle_), bytes.data(), chunk, &written, nullptr) == 0 ||
            written == 0) {
            Fail("write");
        }
        bytes = bytes.subspan(written);
    }
}

bool OutputFile::FlushToDisk()
{
    return FlushFileBuffers(Handle(handle_)) != 0;
}

bool OutputFile::CloseFile()
{
    if (handle_ == nullptr) {
        return true;
    }
    const HANDLE file = Handle(handle_);
    // Cleared before closing, so that the destructor's call after Commit finds nothing left to
    // close.
    handle_ = nullptr;
    return CloseHandle(file) != 0;
}

// An existing target is replaced keeping its attributes and access control;
// a new one is the temporary file renamed.
bool OutputFile::ReplaceTarget()
{
    const bool replaced = ReplaceFileW(file_.c_str(), temporary_.c_str(), nullptr,
                                       REPLACEFILE_IGNORE_MERGE_ERRORS, nullptr, nullptr) != 0;
    // The move runs after any failure of ReplaceFileW, which needs an existing target, and the
    // last error is then the move's own.
    return replaced || MoveFileExW(temporary_.c_str(), file_.c_str(),
                                   MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) != 0;
}

void OutputFile::RemoveTemporary() const
{
    DeleteFileW(temporary_.c_str());
}

} // namespace tool
