// Failures the tool reports as one line on standard error and a non-zero exit.
#pragma once

#include <stdexcept>

namespace tool {

// A problem with the footage, the plug-in or the output; exit status 1.
class ToolError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

// The user asked the run to stop (Ctrl-C); exit status 130.
class Interrupted : public ToolError {
  public:
    Interrupted() : ToolError("interrupted") {}
};

} // namespace tool
