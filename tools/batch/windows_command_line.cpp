#include "windows_command_line.h"

namespace tool {

namespace {

// What makes the runtime split or unquote a word.
constexpr const char* SPECIAL = " \t\n\v\"";

// One argument as the runtime reads it back: inside quotes, backslashes are
// plain until one or more of them come before a quote, where each stands
// for half of a pair and a lone one makes the quote a literal quote.
void AppendQuoted(std::string& line, const std::string& word)
{
    if (!word.empty() && word.find_first_of(SPECIAL) == std::string::npos) {
        line += word;
        return;
    }
    line += '"';
    for (size_t i = 0;; ++i) {
        size_t backslashes = 0;
        while (i < word.size() && word[i] == '\\') {
            ++backslashes;
            ++i;
        }
        if (i == word.size()) {
            line.append(backslashes * 2, '\\'); // before the closing quote
            break;
        }
        if (word[i] == '"') {
            line.append(backslashes * 2 + 1, '\\');
        } else {
            line.append(backslashes, '\\');
        }
        line += word[i];
    }
    line += '"';
}

} // namespace

std::string WindowsCommandLine(const std::string& program,
                               const std::vector<std::string>& arguments)
{
    std::string line = '"' + program + '"';
    for (const std::string& argument : arguments) {
        line += ' ';
        AppendQuoted(line, argument);
    }
    return line;
}

} // namespace tool
