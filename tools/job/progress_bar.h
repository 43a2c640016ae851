// A one-line progress bar on standard error (a StatusLine): frames (or other
// units) done of the total, how many a second and the time left. It shows
// only when standard error is a terminal; otherwise every call does nothing.
#pragma once

#include "status_line.h"

#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

namespace tool {

class ProgressBar {
  public:
    // `total` frames expected, if known; or other units, such as "columns".
    explicit ProgressBar(std::optional<int64_t> total, std::string unit = "frames");
    ProgressBar(const ProgressBar&) = delete;
    ProgressBar& operator=(const ProgressBar&) = delete;

    // Redraws, at most a few times a second.
    void Update(int64_t done);
    // Shows what is being done now, after the count, until Finish.
    void Note(std::string note);
    // Draws the final count and the time taken, and ends the line.
    void Finish(int64_t done);
    // Takes the bar off its line, so that a message can be written there;
    // the next Update draws it again.
    void Clear();

  private:
    std::string Line(int64_t done) const;
    void Draw(int64_t done);

    StatusLine line_;
    std::optional<int64_t> total_;
    std::string unit_;
    int64_t done_ = 0;
    std::string note_;
    bool finished_ = false;
    std::chrono::steady_clock::time_point last_draw_;
};

// Reports a count of frames (in a pass that finds them) on a bar of its
// own, made at the first count with `note` ("in film.mkv") and taken away
// when `bar` goes.
std::function<void(int64_t)> CountingProgress(std::optional<ProgressBar>& bar, std::string note);

// Writes a line on standard error without tearing through the bar.
void Warn(ProgressBar* bar, const std::string& message);

} // namespace tool
