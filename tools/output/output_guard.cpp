#include "output_guard.h"

#include "file_identity.h"
#include "tool_error.h"

#include <optional>

namespace tool {

namespace {

// "--output shot.png is the footage", or "... is b.png, an image of the
// footage b_%d.png", naming the file that the output leads to when it is
// named otherwise.
[[noreturn]] void Refuse(const std::string& option, const std::filesystem::path& output,
                         const std::filesystem::path& file, const std::string& what)
{
    std::string text = option + " " + output.string() + " is ";
    if (file != output) {
        text += file.string() + ", ";
    }
    throw ToolError(text + what + ": choose another name");
}

void CheckNotRead(const NamedOutput& output, std::span<const ReadFile> reads)
{
    const std::optional<FileIdentity> id = IdentityOf(output.path);
    if (!id) {
        return;
    }
    for (const ReadFile& read : reads) {
        if (IdentityOf(read.path) == id) {
            Refuse(output.option, output.path, read.path, read.what);
        }
    }
}

// The same file, whether or not it exists yet and however it is written.
bool SameFile(const std::filesystem::path& a, const std::filesystem::path& b)
{
    const std::optional<FileIdentity> a_id = IdentityOf(a);
    if (a_id && a_id == IdentityOf(b)) {
        return true;
    }
    std::error_code error;
    return std::filesystem::weakly_canonical(std::filesystem::absolute(a, error), error) ==
           std::filesystem::weakly_canonical(std::filesystem::absolute(b, error), error);
}

} // namespace

void CheckOutputs(std::span<const NamedOutput> outputs, std::span<const ReadFile> reads)
{
    for (size_t i = 0; i < outputs.size(); ++i) {
        CheckNotRead(outputs[i], reads);
        for (size_t earlier = 0; earlier < i; ++earlier) {
            if (SameFile(outputs[i].path, outputs[earlier].path)) {
                throw ToolError(outputs[i].option + " and " + outputs[earlier].option +
                                " name the same file");
            }
        }
    }
}

} // namespace tool
