// An output written whole or not at all: bytes go to a temporary file beside
// the target, which replaces the target only on Commit. A run that fails
// before then removes the temporary file and leaves any existing target as
// it was; a target that is replaced keeps its permission bits (on Windows,
// its attributes and access control, as ReplaceFileW keeps them). A target that
// is a symbolic link stays one: the file it leads to is replaced. A device or
// a pipe (/dev/null, a FIFO) is written as it is, since a file renamed over
// it would take its place.
#pragma once

#include <cstdint>
#include <filesystem>
#include <span>
#include <string>

namespace tool {

class OutputFile {
  public:
    // Creates the temporary file at once, so that an output that cannot be
    // written is known before any work; throws ToolError naming the target.
    explicit OutputFile(std::filesystem::path target);
    ~OutputFile();
    OutputFile(const OutputFile&) = delete;
    OutputFile& operator=(const OutputFile&) = delete;

    void Write(std::span<const uint8_t> bytes);
    // Flushes the bytes to disk and renames the temporary file over the target.
    // Throws ToolError when that fails, leaving the target as it was.
    void Commit();

  private:
    // Says why `what` ("write", "replace") failed, the system's last error.
    [[noreturn]] void Fail(const char* what) const;
    // Says why no file can be made beside the target.
    [[noreturn]] void FailToCreate() const;

    // What differs by system, in output_file_posix.cpp and its twin; each
    // leaves the system's last error as it failed.
    enum class Creation { created, name_taken, failed };
    // The file that `target` names: itself, or the one its symbolic link
    // leads to.
    static std::filesystem::path FileBehind(const std::filesystem::path& target);
    // A device or a pipe (/dev/null, a FIFO; NUL, CON), written as it is.
    static bool IsDeviceOrPipe(const std::filesystem::path& path);
    static std::string LastErrorText();
    static int64_t ThisProcess();
    bool IsOpen() const;
    bool OpenInPlace();
    // Creates temporary_, never taking over a file already there.
    Creation CreateTemporary();
    // Makes the temporary file's bytes and access those of the output.
    bool FlushToDisk();
    bool CloseFile();
    // Puts the temporary file in the place of file_.
    bool ReplaceTarget();
    void RemoveTemporary() const;

    friend void RemoveTemporaries(const std::filesystem::path& target, int64_t process);

    std::filesystem::path target_;
    std::filesystem::path file_; // the target, or the file its link leads to
    std::filesystem::path temporary_;
#ifdef _WIN32
    void* handle_ = nullptr; // the open file's HANDLE
#else
    int fd_ = -1;
#endif
    bool in_place_ = false; // a device or a pipe, written directly
    bool committed_ = false;
};

// Removes the temporary files that process `process` may have left beside
// `target` while writing it: for a process that did not end by itself (one
// that crashed, or was killed), and so did not remove them.
void RemoveTemporaries(const std::filesystem::path& target, int64_t process);

} // namespace tool
