// Another copy of this program, started to render one film of a batch: the
// effect keeps its frame table for as long as its module is loaded, one per
// process, so each film renders in a process of its own. What the child
// prints is kept aside until it ends, for the batch to pass on whole.
//
// Which signals a child is sent and how it is started differ by system: the
// pieces that do are in child_process_posix.cpp; reading back what it
// printed is the same on both (child_process.cpp).
#pragma once

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace tool {

// How a child ended.
struct ChildEnd {
    std::optional<int> exit_code; // when it exited by itself
    int signal = 0;               // the signal that ended it, otherwise
};

class ChildProcess {
  public:
    // Starts `program` with `arguments`, reading nothing and its standard
    // output and error kept aside. It takes no signal meant for this program
    // from the terminal (Ctrl-C): the batch passes it on with Signal; and
    // where the system allows, it is sent SIGTERM should this program end
    // without waiting for it. Throws ToolError when it cannot be started.
    ChildProcess(const std::filesystem::path& program, const std::vector<std::string>& arguments);
    // A child still running is killed, and waited for.
    ~ChildProcess();
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    int64_t id() const { return id_; }
    // Passes `signal` on to the child, if it is still running.
    void Signal(int signal);
    // Whether the child has ended, without waiting; once it has, end()
    // says how.
    bool Ended();
    const ChildEnd& end() const { return end_; }
    // What the child printed on standard output and standard error.
    std::string Output() const;
    std::string Errors() const;

  private:
    using File = std::unique_ptr<std::FILE, int (*)(std::FILE*)>;

    // Everything written into `file`, from its start.
    static std::string ReadFromStart(std::FILE* file);
    // What a child wrote, with the line ends this program's own output
    // writes from: on Windows a child's C runtime writes each "\n" into the
    // file as "\r\n", which this program would write out as "\r\r\n".
    static std::string WithOwnLineEnds(std::string written);

    int64_t id_ = -1;
    bool running_ = false;
    ChildEnd end_;
    File output_;
    File errors_;
};

// Waits until a child may have ended, a signal other than `known` (0: any)
// has arrived or `timeout` has passed (none: no limit), whichever is first.
void WaitForChildren(std::optional<std::chrono::milliseconds> timeout, int known);

// The running program, to start again for each film.
std::filesystem::path ThisProgram();

// What the system calls `signal`: "Segmentation fault".
std::string SignalText(int signal);

} // namespace tool
