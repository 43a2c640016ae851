#include "output_guard.h"

#include "file_identity.h"
#include "path_text.h"
#include "tool_error.h"

#include <map>
#include <optional>

namespace tool {

namespace {

// "--output shot.png is the footage", or "... is b.png, an image of the
// footage b_%d.png", naming the file that the output leads to when it is
// named otherwise.
[[noreturn]] void Refuse(const std::string& option, const std::filesystem::path& output,
                         const std::filesystem::path& file, const std::string& what)
{
    std::string text = option + " " + TextOf(output) + " is ";
    if (file != output) {
        text += TextOf(file) + ", ";
    }
    throw ToolError(text + what + ": choose another name");
}

// The file an output leads to, whether or not it exists yet and however it
// is written.
std::filesystem::path CanonicalPath(const std::filesystem::path& path)
{
    std::error_code error;
    return std::filesystem::weakly_canonical(std::filesystem::absolute(path, error), error);
}

} // namespace

void CheckOutputs(std::span<const NamedOutput> outputs, std::span<const ReadFile> reads)
{
    // Each file looked up once, so that a batch of many films checks in
    // time that grows with its number of files, not with their square.
    std::map<FileIdentity, const ReadFile*> read;
    for (const ReadFile& file : reads) {
        if (const std::optional<FileIdentity> id = IdentityOf(file.path)) {
            read.emplace(*id, &file);
        }
    }
    std::map<FileIdentity, const NamedOutput*> written;
    std::map<std::filesystem::path, const NamedOutput*> named;
    for (const NamedOutput& output : outputs) {
        const std::optional<FileIdentity> id = IdentityOf(output.path);
        if (const auto found = id ? read.find(*id) : read.end(); found != read.end()) {
            Refuse(output.option, output.path, found->second->path, found->second->what);
        }
        const NamedOutput* earlier =
            named.emplace(CanonicalPath(output.path), &output).first->second;
        if (id) {
            const NamedOutput* same = written.emplace(*id, &output).first->second;
            earlier = same != &output ? same : earlier;
        }
        if (earlier != &output) {
            throw ToolError(output.option + " and " + earlier->option + " name the same file");
        }
    }
}

} // namespace tool
