// Failures the tool reports as one line on standard error and a non-zero exit.
#pragma once

#include <stdexcept>

namespace tool {

// A problem with the footage, the plug-in or the output; exit status 1.
class ToolError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

// The run was asked to stop by a signal (Ctrl-C, kill, a closed terminal);
// exit status 128 + the signal's number, as for a program the signal ends.
class Interrupted : public ToolError {
  public:
    explicit Interrupted(int signal) : ToolError("interrupted"), signal_(signal) {}
    int signal() const { return signal_; }

  private:
    int signal_;
};

} // namespace tool
