// Per-command access to the application's suites: acquires each suite on
// first request, keeps it, and releases everything it acquired when it ends,
// also when the command is left by a thrown error code. Throws the bare error
// code PF_Err_BAD_CALLBACK_PARAM when the broker or a suite is missing; the
// entry point catches it and returns it as the command's result.
#pragma once

#include "host_interface.h"

class SuiteHandler {
  public:
    explicit SuiteHandler(SPBasicSuite* basic); // throws when basic is null
    ~SuiteHandler();                            // releases every acquired suite
    SuiteHandler(const SuiteHandler&) = delete;
    SuiteHandler& operator=(const SuiteHandler&) = delete;

    SPBasicSuite* Pica() const;                          // the broker itself
    const PF_ANSICallbacksSuite1* ANSICallbacksSuite1(); // "PF ANSI Suite" 1

  private:
    SPBasicSuite* basic_;
    const PF_ANSICallbacksSuite1* ansi_;
};
