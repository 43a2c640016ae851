// `chromastrander help [COMMAND]`: the program's help page, or a command's,
// as --help prints them.
#pragma once

#include <CLI/CLI.hpp>

#include <string>

namespace tool {

// Declares the help command, once the program's other commands are declared.
// A command it names is stored in `topic` unless it is one of the program's.
CLI::App* AddHelpCommand(CLI::App& program, std::string& topic);

// Prints the page on standard output and returns the exit status: 0, or
// EXIT_USAGE for a command the program does not have.
int RunHelp(const CLI::App& program, const CLI::App& help, const std::string& topic);

} // namespace tool
