/*
 * Appends each notice to one process-wide list, with copies of the table's first and last entries.
 */
#include "recording_notice.h"

#include "flush_notice.h"

std::vector<ShownNotice>& ShownNotices()
{
    static std::vector<ShownNotice> shown;
    return shown;
}

void ShowFlushNotice(const char* text, const char* caption)
{
    ShownNotices().push_back(
        ShownNotice{text, caption, FrameColorTable[0], FrameColorTable[MAX_FRAME_INDEX]});
}
