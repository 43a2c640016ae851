// The fuzzer's flush notice: shown to no one and recorded nowhere, so that
// millions of flushes stay quiet and take no memory.
#include "flush_notice.h"

void ShowFlushNotice(const char* /*text*/, const char* /*caption*/) {}
