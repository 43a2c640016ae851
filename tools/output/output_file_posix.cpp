#include "output_file.h"

#include "temporary_name.h"
#include "tool_error.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>

namespace tool {

namespace {

constexpr mode_t NEW_FILE_MODE = 0666; // less the user's umask, as for any new file
constexpr mode_t PERMISSION_BITS = S_IRWXU | S_IRWXG | S_IRWXO;

// The file that the target names: itself, or the one its symbolic link
// leads to, which may be yet to be made.
std::filesystem::path FileBehind(const std::filesystem::path& target)
{
    std::error_code error;
    if (!std::filesystem::is_symlink(target, error)) {
        return target;
    }
    if (std::filesystem::exists(target, error)) {
        std::filesystem::path file = std::filesystem::canonical(target, error);
        return error ? target : file;
    }
    const std::filesystem::path link = std::filesystem::read_symlink(target, error);
    return error ? target : target.parent_path() / link;
}

// Gives the file open as `fd` the permission bits, owner and group of the
// plain file at `path`, if there is one, so that a palette kept private
// (0600) or shared with a group stays so when it is replaced. The bits are
// set last, as a change of owner may clear some. A file system without
// permission bits, or an owner or group this user may not give a file (a
// group the user is not in), leaves the new file's own.
void TakeOverAccess(int fd, const std::filesystem::path& path)
{
    struct stat existing {};
    if (stat(path.c_str(), &existing) != 0 || !S_ISREG(existing.st_mode)) {
        return;
    }
    if (fchown(fd, existing.st_uid, existing.st_gid) != 0 &&
        fchown(fd, static_cast<uid_t>(-1), existing.st_gid) != 0) {
        // the new file keeps this user's owner and group
    }
    fchmod(fd, existing.st_mode & PERMISSION_BITS);
}

bool IsDeviceOrPipe(const std::filesystem::path& path)
{
    std::error_code error;
    const std::filesystem::file_type type = std::filesystem::status(path, error).type();
    return type == std::filesystem::file_type::character ||
           type == std::filesystem::file_type::block || type == std::filesystem::file_type::fifo ||
           type == std::filesystem::file_type::socket;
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
    file_ = FileBehind(target_);
    if (IsDeviceOrPipe(file_)) {
        in_place_ = true;
        fd_ = open(file_.c_str(), O_WRONLY | O_CLOEXEC);
        if (fd_ < 0) {
            Fail("write");
        }
        return;
    }
    for (int attempt = 0; attempt < MAX_NAME_ATTEMPTS && fd_ < 0; ++attempt) {
        temporary_ = TemporaryName(file_, getpid(), attempt);
        fd_ = open(temporary_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, NEW_FILE_MODE);
        if (fd_ < 0 && errno != EEXIST) {
            break;
        }
    }
    if (fd_ < 0) {
        FailToCreate();
    }
}

OutputFile::~OutputFile()
{
    if (fd_ >= 0) {
        close(fd_);
    }
    if (!committed_ && !in_place_) {
        unlink(temporary_.c_str());
    }
}

void OutputFile::Fail(const char* what) const
{
    throw ToolError(std::string("cannot ") + what + " " + target_.string() + ": " +
                    std::strerror(errno));
}

void OutputFile::FailToCreate() const
{
    const int code = errno;
    const std::filesystem::path folder = file_.has_parent_path() ? file_.parent_path() : ".";
    std::error_code error;
    const std::filesystem::file_type type = std::filesystem::status(folder, error).type();
    std::string reason;
    if (type == std::filesystem::file_type::not_found) {
        reason = "there is no folder " + folder.string();
    } else if (type != std::filesystem::file_type::directory && !error) {
        reason = folder.string() + " is not a folder";
    } else {
        reason = "cannot create a file in " + folder.string() + ": " + std::strerror(code);
    }
    throw ToolError("cannot write " + target_.string() + ": " + reason);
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
        bytes = bytes.subspan(static_cast<size_t>(written));
    }
}

void OutputFile::Commit()
{
    if (!in_place_) {
        TakeOverAccess(fd_, file_);
    }
    if (!in_place_ && fsync(fd_) != 0) {
        Fail("write");
    }
    const int fd = fd_;
    fd_ = -1;
    if (close(fd) != 0) {
        Fail("write");
    }
    if (in_place_) {
        committed_ = true;
        return;
    }
    if (rename(temporary_.c_str(), file_.c_str()) != 0) {
        Fail("replace");
    }
    committed_ = true;
}

void RemoveTemporaries(const std::filesystem::path& target, int64_t process)
{
    RemoveTemporaryNames(FileBehind(target), process);
}

} // namespace tool
