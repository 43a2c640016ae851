// Runs the built chromastrander program as a subprocess and collects what it
// printed and how it ended.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

struct ToolRun {
    int exit_code = -1; // -1 when it did not exit normally
    int signal = 0;     // the signal that ended it, if one did
    std::string out;    // standard output
    std::string err;    // standard error (with a terminal: everything it showed)
};

// Standard output and standard error each go to a file, so the tool sees no
// terminal. Runs in `directory`.
ToolRun RunTool(const std::vector<std::string>& args, const std::filesystem::path& directory);

// Standard error (and output) on a pseudo-terminal, as in an interactive shell.
ToolRun RunToolOnTerminal(const std::vector<std::string>& args,
                          const std::filesystem::path& directory);
