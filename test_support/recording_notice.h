// A flush notice that records what it showed and what the table held while
// it was open, for tests linked against the engine directly.
#pragma once

#include "frame_table.h"

#include <string>
#include <vector>

struct ShownNotice {
    std::string text;
    std::string caption;
    FrameColor first_entry; // table entry 0 while the notice was open
    FrameColor last_entry;  // table entry MAX_FRAME_INDEX while it was open
};

std::vector<ShownNotice>& ShownNotices();
