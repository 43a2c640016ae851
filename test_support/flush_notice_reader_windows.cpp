// The module shows its notice as a modal message box, and the command waits
// until someone presses OK. A thread of the test plays that someone: it reads
// every box the process opens and presses its OK button.
#include "flush_notice_reader.h"

#include "message_box_windows.h"

#include <mutex>
#include <stop_token>
#include <thread>
#include <vector>

namespace {

constexpr auto POLL_INTERVAL = std::chrono::milliseconds(5);
constexpr auto PRESS_TIMEOUT = std::chrono::seconds(10);

class Acknowledger {
  public:
    Acknowledger() : thread_([this](std::stop_token stop) { Run(stop); }) {}

    size_t Count()
    {
        std::lock_guard lock(mutex_);
        return shown_.size();
    }

    std::string Since(size_t first)
    {
        std::lock_guard lock(mutex_);
        std::string lines;
        for (size_t i = first; i < shown_.size(); ++i) {
            lines += shown_[i] + "\n";
        }
        return lines;
    }

  private:
    void Run(const std::stop_token& stop)
    {
        while (!stop.stop_requested()) {
            HWND box = FindMessageBox();
            if (box == nullptr) {
                std::this_thread::sleep_for(POLL_INTERVAL);
                continue;
            }
            const MessageBoxView view = ReadMessageBox(box);
            {
                std::lock_guard lock(mutex_);
                shown_.push_back(view.caption + ": " + view.text);
            }
            PressOk(box, PRESS_TIMEOUT);
        }
    }

    std::mutex mutex_;
    std::vector<std::string> shown_;
    std::jthread thread_; // last: starts once the rest is built
};

Acknowledger& TheAcknowledger()
{
    static Acknowledger acknowledger;
    return acknowledger;
}

} // namespace

void AcknowledgeFlushNotices()
{
    TheAcknowledger();
}

FlushNoticeReader::FlushNoticeReader() : first_(TheAcknowledger().Count()) {}

FlushNoticeReader::~FlushNoticeReader() = default;

std::string FlushNoticeReader::Shown()
{
    reading_ = false;
    return TheAcknowledger().Since(first_);
}
