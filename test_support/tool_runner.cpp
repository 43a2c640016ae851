/*
 * Starts the tool as a child process and turns its end and its output into a ToolRun. StartedTool
 * sends the output to two temporary files and reads them once the child has been reaped, while
 * RunToolOnTerminal reads a pseudo-terminal as the child writes. Both build the command with Argv,
 * collect the status with Finish and pass the text through AsLinuxText.
 */
#include "tool_runner.h"

#include "test_support.h"

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <pty.h>
#include <spawn.h>
#include <sstream>
#include <stdexcept>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace {

// The words that start the program: the built tool, or what
// CHROMASTRANDER_TOOL_COMMAND says, split at spaces.
const std::vector<std::string>& ToolCommand()
{
    // The environment is read once, at the first call; setting the variable later has no effect.
    static const std::vector<std::string> command = [] {
        const char* given = std::getenv("CHROMASTRANDER_TOOL_COMMAND");
        if (given == nullptr || *given == '\0') {
            return std::vector<std::string>{CHROMASTRANDER_TOOL};
        }
        std::vector<std::string> words;
        std::istringstream text(given);
        for (std::string word; text >> word;) {
            words.push_back(word);
        }
        return words;
    }();
    return command;
}

std::vector<char*> Argv(const std::vector<std::string>& args)
{
    // The pointers borrow from the static command and from args, so args must outlive the result.
    // The closing null marks the end for exec.
    std::vector<char*> argv;
    for (const std::string& word : ToolCommand()) {
        argv.push_back(const_cast<char*>(word.c_str()));
    }
    for (const std::string& arg : args) {
        argv.push_back(const_cast<char*>(arg.c_str()));
    }
    argv.push_back(nullptr);
    return argv;
}

// What a Windows program writes, in the form the tests expect of the Linux
// tool: its text-mode line ends ("\r\n") as "\n", and the separators of the
// paths it names as "/".
std::string AsLinuxText(std::string text)
{
    if (!ToolUnderWine()) {
        return text;
    }
    std::string lines;
    for (size_t i = 0; i < text.size(); ++i) {
        // Only a "\r" right before "\n" is dropped; a lone one stays. Every backslash is turned,
        // in a path or not: "a\b\r\n" becomes "a/b\n".
        if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') {
            continue;
        }
        lines += text[i] == '\\' ? '/' : text[i];
    }
    return lines;
}

void Finish(pid_t pid, ToolRun& run)
{
    int status = 0;
    // A signal handled by the tests can interrupt the wait, which is then simply repeated.
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    if (WIFEXITED(status)) {
        run.exit_code = WEXITSTATUS(status);
    } else if (WIFSIGNALED(status)) {
        run.signal = WTERMSIG(status);
    }
}

} // namespace

bool ToolUnderWine()
{
    // Only the first word is compared, so a command that starts with anything but the built tool
    // counts as Wine.
    return ToolCommand().front() != CHROMASTRANDER_TOOL;
}

StartedTool::StartedTool(const std::vector<std::string>& args,
                         const std::filesystem::path& directory, Group group)
{
    static int runs = 0;
    // The process id keeps test processes running side by side apart, the counter the runs within
    // one process.
    out_ = std::filesystem::temp_directory_path() /
           ("chromastrander-out-" + std::to_string(getpid()) + "-" + std::to_string(runs++));
    err_ = out_.string() + ".err";
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, out_.c_str(),
                                     O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, err_.c_str(),
                                     O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addchdir_np(&actions, directory.c_str());
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    if (group == Group::ItsOwn) {
        // Without the flag the group setting would be ignored; group 0 means the child's own pid
        // becomes its group id.
        posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP);
        posix_spawnattr_setpgroup(&attributes, 0);
    }
    std::vector<char*> argv = Argv(args);
    // posix_spawn does not search PATH, so the first word must be a path to the program.
    const int spawned = posix_spawn(&pid_, argv[0], &actions, &attributes, argv.data(), environ);
    posix_spawnattr_destroy(&attributes);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0) {
        throw std::runtime_error("cannot start " + std::string(argv[0]));
    }
}

StartedTool::~StartedTool()
{
    // Still positive only if Wait was never called; Wait then reaps the killed child and removes
    // its files.
    if (pid_ > 0) {
        kill(pid_, SIGKILL);
        Wait();
    }
}

bool StartedTool::Ended() const
{
    siginfo_t info{};
    // WNOWAIT leaves the child to be reaped by Wait. While it still runs, WNOHANG also returns 0,
    // but with si_pid 0, hence the zeroed info and the second test.
    return waitid(P_PID, static_cast<id_t>(pid_), &info, WEXITED | WNOHANG | WNOWAIT) == 0 &&
           info.si_pid == pid_;
}

ToolRun StartedTool::Wait()
{
    if (pid_ <= 0) {
        throw std::logic_error("the run was already waited for");
    }
    ToolRun run;
    Finish(pid_, run);
    // Once reaped, the pid may be given to another process, so the destructor must not signal it.
    pid_ = -1;
    run.out = AsLinuxText(Slurp(out_));
    run.err = AsLinuxText(Slurp(err_));
    std::filesystem::remove(out_);
    std::filesystem::remove(err_);
    return run;
}

ToolRun RunTool(const std::vector<std::string>& args, const std::filesystem::path& directory)
{
    return StartedTool(args, directory).Wait();
}

ToolRun RunToolOnTerminal(const std::vector<std::string>& args,
                          const std::filesystem::path& directory)
{
    // Built before the fork, so that the child has only chdir, execv and _exit left to call.
    std::vector<char*> argv = Argv(args);
    int terminal = -1;
    const pid_t pid = forkpty(&terminal, nullptr, nullptr, nullptr);
    if (pid < 0) {
        throw std::runtime_error("cannot open a pseudo-terminal");
    }
    if (pid == 0) {
        if (chdir(directory.c_str()) == 0) {
            execv(argv[0], argv.data());
        }
        // Reached when chdir or execv failed; the caller sees exit code 127, not an exception.
        _exit(127);
    }
    ToolRun run;
    char buffer[4096];
    // Reads to the end before waiting: a child blocked on a full terminal buffer would never exit.
    while (true) {
        const ssize_t got = read(terminal, buffer, sizeof buffer);
        if (got > 0) {
            run.err.append(buffer, static_cast<size_t>(got));
        } else if (got < 0 && errno == EINTR) {
            continue;
        } else {
            break; // EIO once the program has closed its side
        }
    }
    close(terminal);
    run.err = AsLinuxText(run.err);
    Finish(pid, run);
    return run;
}
