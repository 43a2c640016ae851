// A film or a folder dropped onto the program: Explorer starts it with the
// dropped path as its only argument, and so does a terminal given
// `chromastrander FILM`. It renders beside the footage, as the page and
// palette a user looks for there.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace tool {

// The columns a dropped film is spread over, however long it is.
constexpr int DROPPED_FILM_COLUMNS = 1920;

// For the program's words (its name, then one path of an existing file or
// folder that is no command's name nor an option), the words of the render
// command it stands for:
//   FILM    render --columns 1920 --output DIR/NAME.png --report DIR/NAME.html -- FILM
//   FOLDER  render --columns 1920 --output-dir FOLDER --html -- FOLDER
// with DIR the film's folder and NAME its name (footage_name). Nothing for
// any other words, which are read as they are.
std::optional<std::vector<std::string>>
DroppedFootageCommand(const std::vector<std::string>& words,
                      const std::vector<std::string>& commands);

} // namespace tool
