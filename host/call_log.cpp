/*
 * Keeps the ordered record of host operations and answers questions about it. Record appends one
 * entry per call while recording is on. Ops, Progress and Count walk the stored entries afresh
 * each time, so an answer reflects the log at the moment it is asked.
 */
#include "call_log.h"

#include <algorithm>

namespace host {

const char* OpName(Op op)
{
    switch (op) {
    case Op::AcquireSuite:
        return "AcquireSuite";
    case Op::ReleaseSuite:
        return "ReleaseSuite";
    case Op::GetPixelFormat:
        return "PF_GetPixelFormat";
    case Op::Fill:
        return "fill";
    case Op::CheckoutParam:
        return "checkout_param";
    case Op::CheckinParam:
        return "checkin_param";
    case Op::AddParam:
        return "add_param";
    case Op::Progress:
        return "progress";
    case Op::Strcpy:
        return "ansi.strcpy";
    case Op::Sprintf:
        return "sprintf";
    }
    return "unknown";
}

void CallLog::Record(Op op, std::initializer_list<int64_t> args, std::string_view text)
{
    if (!recording_) {
        return;
    }
    // The arguments and text are copied into the entry, which stays readable after the caller's
    // buffers change.
    calls_.push_back(Call{op, std::vector<int64_t>(args), std::string(text)});
}

std::vector<Op> CallLog::Ops() const
{
    std::vector<Op> ops;
    ops.reserve(calls_.size());
    for (const Call& call : calls_) {
        ops.push_back(call.op);
    }
    return ops;
}

// Relies on every progress entry carrying two arguments, current then total, as the host's
// Progress callback records them.
std::vector<std::pair<int32_t, int32_t>> CallLog::Progress() const
{
    std::vector<std::pair<int32_t, int32_t>> reports;
    for (const Call& call : calls_) {
        if (call.op == Op::Progress) {
            reports.emplace_back(static_cast<int32_t>(call.args[0]),
                                 static_cast<int32_t>(call.args[1]));
        }
    }
    return reports;
}

size_t CallLog::Count(Op op) const
{
    return static_cast<size_t>(std::count_if(calls_.begin(), calls_.end(),
                                             [op](const Call& call) { return call.op == op; }));
}

} // namespace host
