// An output written whole or not at all: bytes go to a temporary file beside
// the target, which replaces the target only on Commit. A run that fails
// before then removes the temporary file and leaves any existing target as
// it was.
#pragma once

#include <cstdint>
#include <filesystem>
#include <span>

namespace tool {

class OutputFile {
  public:
    // Creates the temporary file at once, so that an output that cannot be
    // written is known before any work; throws ToolError naming the target.
    explicit OutputFile(std::filesystem::path target);
    ~OutputFile();
    OutputFile(const OutputFile&) = delete;
    OutputFile& operator=(const OutputFile&) = delete;

    const std::filesystem::path& target() const { return target_; }
    void Write(std::span<const uint8_t> bytes);
    // Flushes the bytes to disk and renames the temporary file over the target.
    void Commit();

  private:
    void Fail(const char* what) const;

    std::filesystem::path target_;
    std::filesystem::path temporary_;
    int fd_ = -1;
    bool committed_ = false;
};

} // namespace tool
