/*
 * Borrows the broker for one command and caches the ANSI suite in ansi_, set only after a
 * successful acquire, so that the destructor releases it once if held and not otherwise. Suites
 * acquired directly through Pica() are not tracked here; whoever acquires one must release it.
 */
#include "suite_handler.h"

SuiteHandler::SuiteHandler(SPBasicSuite* basic) : basic_(basic), ansi_(nullptr)
{
    if (basic_ == nullptr) {
        throw PF_Err{PF_Err_BAD_CALLBACK_PARAM};
    }
}

SuiteHandler::~SuiteHandler()
{
    if (ansi_ != nullptr) {
        basic_->ReleaseSuite(kPFANSISuite, kPFANSISuiteVersion1);
    }
}

SPBasicSuite* SuiteHandler::Pica() const
{
    return basic_;
}

const PF_ANSICallbacksSuite1* SuiteHandler::ANSICallbacksSuite1()
{
    if (ansi_ != nullptr) {
        return ansi_;
    }
    const void* suite = nullptr;
    const SPErr err = basic_->AcquireSuite(kPFANSISuite, kPFANSISuiteVersion1, &suite);
    // The broker's own error code is not passed on.
    if (err != PF_Err_NONE) {
        throw PF_Err{PF_Err_BAD_CALLBACK_PARAM};
    }
    if (suite == nullptr) {
        // Acquired but empty: give it back before reporting.
        basic_->ReleaseSuite(kPFANSISuite, kPFANSISuiteVersion1);
        throw PF_Err{PF_Err_BAD_CALLBACK_PARAM};
    }
    ansi_ = static_cast<const PF_ANSICallbacksSuite1*>(suite);
    return ansi_;
}
