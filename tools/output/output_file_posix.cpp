#include "output_file.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>

namespace tool {

namespace {

constexpr mode_t NEW_FILE_MODE = 0666; // less the user's umask, as for any new file
constexpr mode_t PERMISSION_BITS = S_IRWXU | S_IRWXG | S_IRWXO;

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

} // namespace

// A link that leads nowhere yet names the file to be made.
std::filesystem::path OutputFile::FileBehind(const std::filesystem::path& target)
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

bool OutputFile::IsDeviceOrPipe(const std::filesystem::path& path)
{
    std::error_code error;
    const std::filesystem::file_type type = std::filesystem::status(path, error).type();
    return type == std::filesystem::file_type::character ||
           type == std::filesystem::file_type::block || type == std::filesystem::file_type::fifo ||
           type == std::filesystem::file_type::socket;
}

std::string OutputFile::LastErrorText()
{
    return std::strerror(errno);
}

int64_t OutputFile::ThisProcess()
{
    return getpid();
}

bool OutputFile::IsOpen() const
{
    return fd_ >= 0;
}

bool OutputFile::OpenInPlace()
{
    fd_ = open(file_.c_str(), O_WRONLY | O_CLOEXEC);
    return fd_ >= 0;
}

OutputFile::Creation OutputFile::CreateTemporary()
{
    fd_ = open(temporary_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, NEW_FILE_MODE);
    if (fd_ >= 0) {
        return Creation::created;
    }
    return errno == EEXIST ? Creation::name_taken : Creation::failed;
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

bool OutputFile::FlushToDisk()
{
    TakeOverAccess(fd_, file_);
    return fsync(fd_) == 0;
}

bool OutputFile::CloseFile()
{
    if (fd_ < 0) {
        return true;
    }
    const int fd = fd_;
    fd_ = -1;
    return close(fd) == 0;
}

bool OutputFile::ReplaceTarget()
{
    return rename(temporary_.c_str(), file_.c_str()) == 0;
}

void OutputFile::RemoveTemporary() const
{
    unlink(temporary_.c_str());
}

} // namespace tool
