// The About description, defined once as a literal so that its length is
// known at compile time.
#pragma once

#include "plugin_info.h"

#define PLUGIN_DESCRIPTION                                                                         \
    "Made by " PLUGIN_MAKER "\r\rMap a sequence into a palette.\r\r" PLUGIN_WEB_ADDRESS
