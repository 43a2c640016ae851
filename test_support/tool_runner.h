// Runs the built chromastrander program as a subprocess and collects what it
// printed and how it ended.
#pragma once

#include <sys/types.h>

#include <filesystem>
#include <string>
#include <vector>

// The program run is the built tool, unless CHROMASTRANDER_TOOL_COMMAND
// names the words (split at spaces) to start it with instead: the Windows
// build's chromastrander.exe, run under Wine by tests/run_tool_under_wine.sh.
// Whether it does.
bool ToolUnderWine();

struct ToolRun {
    int exit_code = -1; // -1 when it did not exit normally
    int signal = 0;     // the signal that ended it, if one did
    std::string out;    // standard output
    std::string err;    // standard error (with a terminal: everything it showed)
};

// Standard output and standard error each go to a file, so the tool sees no
// terminal. Runs in `directory`.
ToolRun RunTool(const std::vector<std::string>& args, const std::filesystem::path& directory);

// How a started run stands to the terminal's signals.
enum class Group {
    Tests,  // in the tests' own process group
    ItsOwn, // leading a process group of its own, as a shell starts a job
};

// A run that goes on while the test acts on it (sends it a signal), started
// as RunTool starts it. A run that is not waited for is killed.
class StartedTool {
  public:
    StartedTool(const std::vector<std::string>& args, const std::filesystem::path& directory,
                Group group = Group::Tests);
    ~StartedTool();
    StartedTool(const StartedTool&) = delete;
    StartedTool& operator=(const StartedTool&) = delete;

    pid_t pid() const { return pid_; }
    // Whether the program has ended (it is then still to be waited for).
    bool Ended() const;
    // Waits for the program to end.
    ToolRun Wait();

  private:
    std::filesystem::path out_;
    std::filesystem::path err_;
    pid_t pid_ = -1;
};

// Standard error (and output) on a pseudo-terminal, as in an interactive shell.
ToolRun RunToolOnTerminal(const std::vector<std::string>& args,
                          const std::filesystem::path& directory);
