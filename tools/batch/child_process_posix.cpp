#include "child_process.h"

#include "interrupt.h"
#include "tool_error.h"

#include <cerrno>
#include <csignal>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <sys/select.h>
#include <sys/wait.h>
#include <system_error>
#include <unistd.h>
#ifdef __linux__
#include <sys/prctl.h>
#endif

namespace tool {

namespace {

// As a shell reports a program that it cannot run.
constexpr int CANNOT_RUN = 127;

// A file without a name, which the system removes once it is closed:
// nothing is left behind, however this program ends.
std::unique_ptr<std::FILE, int (*)(std::FILE*)> KeptAside()
{
    std::FILE* file = std::tmpfile();
    if (file == nullptr) {
        throw ToolError(std::string("cannot make a file for a film's messages: ") +
                        std::strerror(errno));
    }
    fcntl(fileno(file), F_SETFD, FD_CLOEXEC); // for this child only, not the ones after it
    return {file, std::fclose};
}

// Only there to wake WaitForChildren when a child ends.
void OnChildEnded(int /*signal*/) {}

void NoticeChildrenEnding()
{
    struct sigaction action {};
    action.sa_handler = OnChildEnded;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART | SA_NOCLDSTOP;
    sigaction(SIGCHLD, &action, nullptr);
}

// What the child does between fork and exec: only calls that are safe
// there. It leaves the terminal's process group, so that Ctrl-C reaches the
// batch alone, which passes it on once; and asks for SIGTERM should the
// batch end first.
struct ChildStart {
    pid_t parent;
    sigset_t mask; // the batch's, before it blocked every signal to fork
    int input;
    int output;
    int errors;
    char** argv;
    const char* cannot_run; // the line said when exec fails
};

[[noreturn]] void BecomeChild(const ChildStart& start)
{
    setpgid(0, 0);
#ifdef __linux__
    prctl(PR_SET_PDEATHSIG, SIGTERM);
    if (getppid() != start.parent) {
        _exit(CANNOT_RUN); // the batch ended before the call above
    }
#endif
    if (dup2(start.input, STDIN_FILENO) < 0 || dup2(start.output, STDOUT_FILENO) < 0 ||
        dup2(start.errors, STDERR_FILENO) < 0) {
        _exit(CANNOT_RUN);
    }
    sigprocmask(SIG_SETMASK, &start.mask, nullptr);
    execv(start.argv[0], start.argv);
    [[maybe_unused]] const ssize_t said =
        write(STDERR_FILENO, start.cannot_run, std::strlen(start.cannot_run));
    _exit(CANNOT_RUN);
}

// Whether any child has ended and is yet to be waited for, or there is none
// left to wait for.
bool AnyChildEnded()
{
    siginfo_t info{};
    if (waitid(P_ALL, 0, &info, WEXITED | WNOHANG | WNOWAIT) != 0) {
        return errno == ECHILD;
    }
    return info.si_pid != 0;
}

} // namespace

ChildProcess::ChildProcess(const std::filesystem::path& program,
                           const std::vector<std::string>& arguments)
    : output_(KeptAside()), errors_(KeptAside())
{
    std::vector<std::string> words{program.string()};
    words.insert(words.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    for (std::string& word : words) {
        argv.push_back(word.data());
    }
    argv.push_back(nullptr);
    const std::string cannot_run = "chromastrander: cannot start " + program.string() + "\n";
    const int input = open("/dev/null", O_RDONLY | O_CLOEXEC);
    if (input < 0) {
        throw ToolError(std::string("cannot open /dev/null: ") + std::strerror(errno));
    }
    NoticeChildrenEnding();

    ChildStart start{
        getpid(),          {}, input, fileno(output_.get()), fileno(errors_.get()), argv.data(),
        cannot_run.c_str()};
    sigset_t all;
    sigfillset(&all);
    // No handler of this program may run in the child before it starts.
    sigprocmask(SIG_BLOCK, &all, &start.mask);
    const pid_t pid = fork();
    if (pid == 0) {
        BecomeChild(start);
    }
    const int fork_error = errno;
    sigprocmask(SIG_SETMASK, &start.mask, nullptr);
    close(input);
    if (pid < 0) {
        throw ToolError("cannot start " + program.string() + ": " + std::strerror(fork_error));
    }
    setpgid(pid, pid); // as the child does, whichever of the two runs first
    id_ = pid;
    running_ = true;
}

ChildProcess::~ChildProcess()
{
    if (!running_) {
        return;
    }
    // Asked to stop as a user would, so that it removes its temporary files.
    kill(static_cast<pid_t>(id_), SIGTERM);
    int status = 0;
    while (waitpid(static_cast<pid_t>(id_), &status, 0) < 0 && errno == EINTR) {
    }
}

void ChildProcess::Signal(int signal)
{
    if (running_) {
        kill(static_cast<pid_t>(id_), signal);
    }
}

bool ChildProcess::Ended()
{
    if (!running_) {
        return true;
    }
    int status = 0;
    const pid_t ended = waitpid(static_cast<pid_t>(id_), &status, WNOHANG);
    if (ended == 0 || (ended < 0 && errno == EINTR)) {
        return false;
    }
    running_ = false;
    if (ended > 0 && WIFEXITED(status)) {
        end_.exit_code = WEXITSTATUS(status);
    } else if (ended > 0 && WIFSIGNALED(status)) {
        end_.signal = WTERMSIG(status);
    }
    return true;
}

std::string ChildProcess::WithOwnLineEnds(std::string written)
{
    return written;
}

void WaitForChildren(std::optional<std::chrono::milliseconds> timeout, int known)
{
    sigset_t all;
    sigset_t before;
    sigfillset(&all);
    // Signals wait until pselect, which lets them in and waits at once, so
    // that none arrives between the checks and the wait and goes unseen.
    sigprocmask(SIG_BLOCK, &all, &before);
    if (InterruptingSignal() == known && !AnyChildEnded()) {
        timespec limit{};
        if (timeout) {
            limit.tv_sec = static_cast<time_t>(timeout->count() / 1000);
            limit.tv_nsec = static_cast<long>(timeout->count() % 1000 * 1'000'000);
        }
        pselect(0, nullptr, nullptr, nullptr, timeout ? &limit : nullptr, &before);
    }
    sigprocmask(SIG_SETMASK, &before, nullptr);
}

std::filesystem::path ThisProgram()
{
    std::error_code error;
    std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", error);
    if (error) {
        throw ToolError("cannot tell where this program lives to start it for each film (" +
                        error.message() + ")");
    }
    return program;
}

std::string SignalText(int signal)
{
    const char* text = strsignal(signal);
    return text != nullptr ? text : "signal " + std::to_string(signal);
}

} // namespace tool
