/*
 * Reads a child's two kept-aside files back from their start, in chunks, with line ends converted
 * as the system needs.
 */
#include "child_process.h"

#include <utility>

namespace tool {

namespace {

constexpr size_t READ_CHUNK = 4096;

} // namespace

std::string ChildProcess::ReadFromStart(std::FILE* file)
{
    std::string text;
    // A POSIX child shares this file offset, so rewinding while it runs would move where it
    // writes. A failed seek gives empty text.
    if (std::fseek(file, 0, SEEK_SET) != 0) {
        return text;
    }
    char chunk[READ_CHUNK];
    for (size_t got = 0; (got = std::fread(chunk, 1, sizeof chunk, file)) > 0;) {
        text.append(chunk, got);
    }
    return WithOwnLineEnds(std::move(text));
}

std::string ChildProcess::Output() const
{
    return ReadFromStart(output_.get());
}

std::string ChildProcess::Errors() const
{
    return ReadFromStart(errors_.get());
}

} // namespace tool
