/*
 * Takes an output from its checks to its final place. The constructor resolves the target's link,
 * then opens a device or pipe directly or creates a temporary file under a name not yet taken.
 * Commit flushes, closes and replaces, in that order, and the destructor clears up when Commit did
 * not finish. The system's part reports failure through the last error, which has to be read
 * before another call can change it.
 */
#include "output_file.h"

#include "path_text.h"
#include "temporary_name.h"
#include "tool_error.h"

#include <system_error>
#include <utility>

namespace tool {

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
    if (IsDeviceOrPipe(file_)) {
        in_place_ = true;
        if (!OpenInPlace()) {
            Fail("write");
        }
        return;
    }
    for (int attempt = 0; attempt < MAX_NAME_ATTEMPTS && !IsOpen(); ++attempt) {
        temporary_ = TemporaryName(file_, ThisProcess(), attempt);
        // A taken name leaves the file closed, so the loop goes on to the next attempt number;
        // after any other failure a new name would not help.
        if (CreateTemporary() == Creation::failed) {
            break;
        }
    }
    if (!IsOpen()) {
        FailToCreate();
    }
}

OutputFile::~OutputFile()
{
    // Closed before the removal, since Windows cannot delete the temporary file while it is open
    // without sharing.
    CloseFile();
    if (!committed_ && !in_place_ && !temporary_.empty()) {
        RemoveTemporary();
    }
}

void OutputFile::Fail(const char* what) const
{
    const std::string cause = LastErrorText();
    throw ToolError(std::string("cannot ") + what + " " + TextOf(target_) + ": " + cause);
}

void OutputFile::FailToCreate() const
{
    // Read first: the status call below may change the last error.
    const std::string cause = LastErrorText();
    const std::filesystem::path folder = file_.has_parent_path() ? file_.parent_path() : ".";
    std::error_code error;
    const std::filesystem::file_type type = std::filesystem::status(folder, error).type();
    std::string reason;
    if (type == std::filesystem::file_type::not_found) {
        reason = "there is no folder " + TextOf(folder);
    } else if (type != std::filesystem::file_type::directory && !error) {
        reason = TextOf(folder) + " is not a folder";
    } else {
        reason = "cannot create a file in " + TextOf(folder) + ": " + cause;
    }
    throw ToolError("cannot write " + TextOf(target_) + ": " + reason);
}

void OutputFile::Commit()
{
    if (!in_place_ && !FlushToDisk()) {
        Fail("write");
    }
    // Closing may be what reports a failed write, so it is checked while the target is still
    // untouched.
    if (!CloseFile()) {
        Fail("write");
    }
    if (!in_place_ && !ReplaceTarget()) {
        Fail("replace");
    }
    committed_ = true;
}

void RemoveTemporaries(const std::filesystem::path& target, int64_t process)
{
    RemoveTemporaryNames(OutputFile::FileBehind(target), process);
}

} // namespace tool
