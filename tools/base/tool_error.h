// Failures the tool reports as one line on standard error and a non-zero exit.
#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>

namespace tool {

// A problem with the footage, the plug-in or the output; exit status 1.
class ToolError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

// A mistake on the command line that shows only once the footage is open
// (a --crop outside its picture, an --end that its rate puts before
// --start); exit status 2, as for those found while reading the command line.
class CommandLineError : public ToolError {
  public:
    using ToolError::ToolError;
};

// Footage that cannot be read to its end: damaged, or cut short, at
// footage frame `frame`, the first that cannot be read. A render that
// stops before it can still be made (--frames).
class FootageDamage : public ToolError {
  public:
    FootageDamage(const std::string& what, int64_t frame) : ToolError(what), frame_(frame) {}
    int64_t frame() const { return frame_; }

  private:
    int64_t frame_;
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
