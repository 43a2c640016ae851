// What a module asked of the host during its commands, in order.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace host {

// Every host operation a module can call.
enum class Op {
    AcquireSuite,
    ReleaseSuite,
    GetPixelFormat,
    Fill,
    CheckoutParam,
    CheckinParam,
    AddParam,
    Progress,
    Strcpy,
    Sprintf,
};

const char* OpName(Op op);

struct Call {
    Op op;
    std::vector<int64_t> args; // numeric arguments, in the callback's order
    std::string text;          // a suite name, or the text copied or formatted
};

class CallLog {
  public:
    // Builds the entry only when recording, so a host with the log off pays
    // nothing per call.
    void Record(Op op, std::initializer_list<int64_t> args = {}, std::string_view text = {});
    void Clear() { calls_.clear(); }
    // Off, Record keeps nothing: for a host that renders many frames and
    // never reads the log (thousands of progress calls a frame add up).
    void SetRecording(bool on) { recording_ = on; }
    const std::vector<Call>& calls() const { return calls_; }
    // The operations alone, in order.
    std::vector<Op> Ops() const;
    // (current, total) of every progress report, in order.
    std::vector<std::pair<int32_t, int32_t>> Progress() const;
    size_t Count(Op op) const;

  private:
    std::vector<Call> calls_;
    bool recording_ = true;
};

} // namespace host
