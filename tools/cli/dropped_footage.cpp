/*
 * Turns the program's name and one existing path into the words of a render command, or returns
 * nothing. The words are checked before the disk is, and the kind of file found picks the form for
 * a folder or for one film.
 */
#include "dropped_footage.h"

#include "footage_name.h"
#include "path_text.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

namespace tool {

namespace {

// The words that name a path alone: no option, no command.
bool NamesAPath(const std::string& word, const std::vector<std::string>& commands)
{
    // A folder named render is taken for the command; ./render reaches it.
    return !word.empty() && word.front() != '-' &&
           std::ranges::find(commands, word) == commands.end();
}

} // namespace

std::optional<std::vector<std::string>>
DroppedFootageCommand(const std::vector<std::string>& words,
                      const std::vector<std::string>& commands)
{
    if (words.size() != 2 || !NamesAPath(words[1], commands)) {
        return std::nullopt;
    }
    const std::string& footage = words[1];
    const std::filesystem::path path = PathOf(footage);
    // With an error code, a path that cannot be looked up gives nothing instead of throwing.
    std::error_code error;
    const std::filesystem::file_status status = std::filesystem::status(path, error);
    if (error || !std::filesystem::exists(status)) {
        return std::nullopt;
    }
    std::vector<std::string> command{words[0], "render", "--columns",
                                     std::to_string(DROPPED_FILM_COLUMNS)};
    if (std::filesystem::is_directory(status)) {
        command.insert(command.end(), {"--output-dir", footage, "--html"});
    } else {
        // The extensions are appended as text, since replacing one would cut a name such as
        // shot.v2 to shot.
        const std::filesystem::path beside = path.parent_path() / PathOf(FootageName(footage));
        command.insert(command.end(),
                       {"--output", TextOf(beside) + ".png", "--report", TextOf(beside) + ".html"});
    }
    command.insert(command.end(), {"--", footage});
    return command;
}

} // namespace tool
