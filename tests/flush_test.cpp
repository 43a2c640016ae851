// The "Flush Buffer" press: notice first, table emptied once it is closed.
#include "entry_point.h"
#include "frame_table.h"
#include "host.h"
#include "plugin_ids.h"
#include "recording_notice.h"

#include <gtest/gtest.h>

namespace {

// Drives the module's entry point through a test host and checks what a press of
// PARAM_FLUSH_BUFFER does to the global FrameColorTable and which notice it shows. The table and
// the list of notices outlive a single test, so SetUp empties both before each one. Tests that
// need a full table call FillTable first, then send the parameter change and read both globals.
class FlushTest : public ::testing::Test {
  protected:
    void SetUp() override
    {
        ClearFrameColorTable();
        ShownNotices().clear();
    }
    void FillTable()
    {
        // The bound is inclusive because MAX_FRAME_INDEX is itself a valid slot, read directly in
        // the last test.
        for (int32_t i = 0; i <= MAX_FRAME_INDEX; ++i) {
            StoreFrameColor(i, FrameColor{0.25f, 0.5f, 0.75f});
        }
    }
    host::Host host_{EntryPointFunc};
};

bool IsBlack(FrameColor c)
{
    return c.red == 0.0f && c.green == 0.0f && c.blue == 0.0f;
}

TEST_F(FlushTest, ShowsTheNoticeWhileTheTableIsStillFullThenEmptiesIt)
{
    FillTable();
    EXPECT_EQ(host_.UserChangedParam(PARAM_FLUSH_BUFFER), PF_Err_NONE);
    ASSERT_EQ(ShownNotices().size(), 1u);
    const ShownNotice& notice = ShownNotices()[0];
    EXPECT_EQ(notice.text, "Buffer Flushed");
    EXPECT_EQ(notice.caption, "Display");
    // The table is black by now, so 0.5 and 0.75 can only have been recorded before it was
    // emptied.
    EXPECT_EQ(notice.first_entry.green, 0.5f);
    EXPECT_EQ(notice.last_entry.blue, 0.75f);
    for (const FrameColor& entry : FrameColorTable) {
        ASSERT_TRUE(IsBlack(entry));
    }
    EXPECT_TRUE(host_.violations().empty());
    EXPECT_TRUE(host_.log().calls().empty()) << "the flush asks nothing of the host";
}

TEST_F(FlushTest, PressOnAnEmptyTableStillShowsTheNotice)
{
    EXPECT_EQ(host_.UserChangedParam(PARAM_FLUSH_BUFFER), PF_Err_NONE);
    EXPECT_EQ(ShownNotices().size(), 1u);
}

TEST_F(FlushTest, OtherParametersChangeNothing)
{
    FillTable();
    for (int32_t index : std::initializer_list<int32_t>{PARAM_INPUT, PARAM_FOOTAGE_LAYER,
                                                        PARAM_MODE, PARAM_COUNT, -1, 9999}) {
        EXPECT_EQ(host_.UserChangedParam(index), PF_Err_NONE) << index;
    }
    EXPECT_EQ(host_.Send(PF_Cmd_USER_CHANGED_PARAM, nullptr), PF_Err_NONE);
    EXPECT_TRUE(ShownNotices().empty());
    EXPECT_EQ(FrameColorTable[MAX_FRAME_INDEX].red, 0.25f);
}

} // namespace
