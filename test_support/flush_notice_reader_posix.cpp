// The module writes its notice to standard error and goes on at once.
#include "flush_notice_reader.h"

#include <gtest/gtest.h>

void AcknowledgeFlushNotices() {}

FlushNoticeReader::FlushNoticeReader()
{
    testing::internal::CaptureStderr();
}

FlushNoticeReader::~FlushNoticeReader()
{
    if (reading_) {
        testing::internal::GetCapturedStderr();
    }
}

std::string FlushNoticeReader::Shown()
{
    reading_ = false;
    return testing::internal::GetCapturedStderr();
}
