/*
 * Writes bytes under a temporary name and moves them over the target in one rename. The
 * constructor claims the temporary name and holds its descriptor, Write appends through it, and
 * Commit syncs, closes and renames, in that order. Until Commit sets committed_, the destructor
 * deletes the temporary file, so an exception on the way leaves the target as it was.
 */
#include "output_file.h"

#include "tool_error.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <system_error>
#include <unistd.h>

namespace tool {

namespace {

constexpr int MAX_NAME_ATTEMPTS = 100;
constexpr mode_t NEW_FILE_MODE = 0666; // less the user's umask, as for any new file

// ".palette.png.<pid>-<n>.tmp" beside the target, so a leftover is hidden.
std::filesystem::path TemporaryName(const std::filesystem::path& target, int attempt)
{
    // The name stays in the target's directory because rename cannot cross file systems.
    std::filesystem::path name = target;
    name.replace_filename("." + target.filename().string() + "." + std::to_string(getpid()) + "-" +
                          std::to_string(attempt) + ".tmp");
    return name;
}

} // namespace

OutputFile::OutputFile(std::filesystem::path target) : target_(std::move(target))
{
    std::error_code error;
    if (target_.empty() || !target_.has_filename()) {
        throw ToolError("cannot write '" + target_.string() + "': not a file name");
    }
    if (std::filesystem::is_directory(target_, error)) {
        throw ToolError("cannot write " + target_.string() + ": it is a directory");
    }
    for (int attempt = 0; attempt < MAX_NAME_ATTEMPTS && fd_ < 0; ++attempt) {
        temporary_ = TemporaryName(target_, attempt);
        fd_ = open(temporary_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, NEW_FILE_MODE);
        // O_EXCL makes a taken name fail with EEXIST, which is worth another attempt; other errors
        // would only repeat.
        if (fd_ < 0 && errno != EEXIST) {
            break;
        }
    }
    if (fd_ < 0) {
        Fail("write");
    }
}

OutputFile::~OutputFile()
{
    if (fd_ >= 0) {
        close(fd_);
    }
    if (!committed_) {
        unlink(temporary_.c_str());
    }
}

void OutputFile::Fail(const char* what) const
{
    throw ToolError(std::string("cannot ") + what + " " + target_.string() + ": " +
                    std::strerror(errno));
}

void OutputFile::Write(std::span<const uint8_t> bytes)
{
    while (!bytes.empty()) {
        const ssize_t written = write(fd_, bytes.data(), bytes.size());
        if (written < 0 && errno == EINTR) {
            continue;
        }
        if (written <= 0) {
            Fail("write");
        }
        // write may accept fewer bytes than asked, so the loop goes on with the rest.
        bytes = bytes.subspan(static_cast<size_t>(written));
    }
}

void OutputFile::Commit()
{
    if (fsync(fd_) != 0) {
        Fail("write");
    }
    // fd_ is cleared first so that the destructor does not close the descriptor again if Fail
    // throws.
    const int fd = fd_;
    fd_ = -1;
    if (close(fd) != 0) {
        Fail("write");
    }
    if (rename(temporary_.c_str(), target_.c_str()) != 0) {
        Fail("replace");
    }
    committed_ = true;
}

} // namespace tool
