/*
 * Decides, call by call, whether a planned fault applies.
 */
#include "fault_plan.h"

namespace host {

std::optional<Fault> FaultPlan::Next(Op op, const std::string& suite)
{
    // Counted before any filter, so nth = 2 with a suite named means the second acquisition of any
    // suite, and only if it asks for that one.
    const int32_t call = ++counts_[op];
    const auto found = faults_.find(op);
    if (found == faults_.end()) {
        return std::nullopt;
    }
    const Fault& fault = found->second;
    if (!fault.suite.empty() && fault.suite != suite) {
        return std::nullopt;
    }
    if (fault.nth != 0 && fault.nth != call) {
        return std::nullopt;
    }
    return fault;
}

} // namespace host
