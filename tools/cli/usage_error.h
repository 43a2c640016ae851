// Mistakes on the command line, each said in one line that points to the
// help page of the command it was made in.
#pragma once

#include <CLI/CLI.hpp>

#include <optional>
#include <string>

namespace tool {

constexpr int EXIT_USAGE = 2;

// The first argument that no command or option took: an unknown option,
// with the known one nearest to it ("unknown option --mdoe; did you mean
// --mode?"), an unknown command, or a word too many. Nothing when every
// argument was taken.
std::optional<std::string> UnexpectedArgument(const CLI::App& program);

// Prints "chromastrander: PROBLEM (see chromastrander COMMAND --help)" on
// standard error and returns EXIT_USAGE. An unexpected argument is named in
// place of `problem` when there is one, as it is often why the parser
// complained (a mistyped --output is why --output seems missing).
int ReportUsageError(const CLI::App& program, const std::string& problem);

// The same for a command that is not one of the program's.
int ReportUnknownCommand(const CLI::App& program, const std::string& name);

} // namespace tool
