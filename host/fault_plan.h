// Makes chosen host operations fail, to exercise a module's error paths.
#pragma once

#include "call_log.h"
#include "host_interface.h"

#include <map>
#include <optional>
#include <string>

namespace host {

struct Fault {
    PF_Err error = PF_Err_NONE; // returned instead of doing the work
    int32_t nth = 0;            // 0: every call; n: only the n-th call (1-based)
    std::string suite;          // AcquireSuite only: just this suite ("" = any)
    bool null_suite = false;    // AcquireSuite only: succeed but hand out no suite
};

class FaultPlan {
  public:
    void Fail(Op op, Fault fault) { faults_[op] = std::move(fault); }
    void Fail(Op op, PF_Err error, int32_t nth = 0) { Fail(op, Fault{error, nth, {}, false}); }
    void Clear()
    {
        faults_.clear();
        counts_.clear();
    }
    // Counts the call and returns the fault that applies to it, if any.
    std::optional<Fault> Next(Op op, const std::string& suite = {});

  private:
    std::map<Op, Fault> faults_;
    std::map<Op, int32_t> counts_;
};

} // namespace host
