// One line on standard error, drawn again and again in place, for the
// progress of a render or of a batch: shown only when standard error is a
// terminal, where a carriage return goes back to the line's start and an
// erase sequence clears what a longer line left; otherwise nothing is
// drawn.
#pragma once

#include <chrono>
#include <cstdint>
#include <string>

namespace tool {

class StatusLine {
  public:
    StatusLine();
    // Takes the line off.
    ~StatusLine();
    StatusLine(const StatusLine&) = delete;
    StatusLine& operator=(const StatusLine&) = delete;

    // Whether the line is drawn at all.
    bool shown() const { return shown_; }
    // Whether it stands on the terminal now.
    bool drawn() const { return drawn_; }
    // Seconds since the line was made.
    double Seconds() const;

    // Draws `text` over what the line showed.
    void Draw(const std::string& text);
    // Leaves what the line shows and ends it.
    void End();
    // Takes the line off, so that a message can be written there; the next
    // Draw draws it again.
    void Clear();

  private:
    bool shown_;
    bool drawn_ = false;
    std::chrono::steady_clock::time_point start_;
};

// "[#####.....]": `done` of `total`, `width` characters between the brackets.
std::string BarText(int64_t done, int64_t total, int width);

} // namespace tool
