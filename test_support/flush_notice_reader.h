// The flush notice as the module shows it, read back by a test: a line on
// standard error on Linux, a real message box on Windows, where a thread of
// the test reads each box and presses its OK button.
#pragma once

#include <string>

// Makes sure every notice the module shows is acknowledged, so that the
// command that shows it returns. Call before sending a flush.
void AcknowledgeFlushNotices();

// Collects the notices shown between its construction and Shown().
class FlushNoticeReader {
  public:
    FlushNoticeReader();
    ~FlushNoticeReader();
    FlushNoticeReader(const FlushNoticeReader&) = delete;
    FlushNoticeReader& operator=(const FlushNoticeReader&) = delete;

    // Each notice shown since construction as a "caption: text" line.
    // Call once.
    std::string Shown();

  private:
    bool reading_ = true;
    size_t first_ = 0;
};
