// One line on standard error for a whole batch (a StatusLine), drawn only
// when that is a terminal: the films done of the total, the time so far and the films
// being rendered ("[######......] 3/20 films  0:42  a.mp4, b.mp4").
#pragma once

#include "status_line.h"

#include <cstdint>
#include <string>
#include <vector>

namespace tool {

class BatchProgress {
  public:
    explicit BatchProgress(int64_t films);
    BatchProgress(const BatchProgress&) = delete;
    BatchProgress& operator=(const BatchProgress&) = delete;

    // Whether the line is drawn at all.
    bool shown() const { return line_.shown(); }
    // Draws the line again: `done` films ended, `rendering` in progress.
    void Update(int64_t done, const std::vector<std::string>& rendering);
    // Takes the line off, so that a film's messages can be written; the
    // next Update draws it again.
    void Clear();

  private:
    StatusLine line_;
    int64_t films_;
};

} // namespace tool
