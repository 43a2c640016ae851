// What a render decides from what it is asked, once the footage is open:
// PlanRender on the built-in footage (240 frames at 24 fps, 320x180).
#include "builtin_footage.h"
#include "render_plan.h"
#include "tool_error.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

// Each case names only the options it asks, by designated initializers.
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"

namespace {

using tool::CropRect;
using tool::RenderOptions;

tool::FramePosition At(const std::string& text)
{
    return tool::ParseFramePosition(text);
}

tool::RenderPlan Planned(const RenderOptions& options)
{
    tool::BuiltinFootage footage(options.rate);
    return tool::PlanRender(options, footage);
}

// What a plan says, in one line of a table.
struct Decided {
    int64_t start = 0;
    std::optional<int64_t> frames;
    std::optional<CropRect> crop;
    std::optional<int64_t> columns; // none: one per frame
    std::optional<int64_t> spread;  // the frames the columns spread over
    bool at_keyframes = false;
    std::optional<int64_t> expected; // the columns known before the render
};

// Each case's options as the command line would leave them, and the plan:
// its range, its crop, and how its columns are lent their frames.
TEST(RenderPlanTest, TheRangeCropAndColumnsAskedAreDecidedAgainstTheFootage)
{
    const CropRect rect{10, 20, 100, 50};
    const struct {
        const char* asked;
        RenderOptions options;
        Decided plan;
    } cases[] = {
        {"nothing", {}, {0, {}, {}, {}, {}, false, 240}},
        {"--start 10 --frames 20",
         {.start = At("10"), .frames = 20},
         {10, 20, {}, 20, {}, false, 20}},
        {"--start 0:01 --end 2.5s",
         {.start = At("0:01"), .end = At("2.5s")},
         {24, 36, {}, 36, {}, false, 36}},
        {"--rate 50 --start 1s",
         {.rate = tool::FrameRate{50, 1}, .start = At("1s")},
         {50, {}, {}, {}, {}, false, 190}},
        {"--start 40 --columns 7",
         {.start = At("40"), .columns = 7},
         {40, {}, {}, 7, 200, false, 7}},
        {"--end 100 --columns 300",
         {.end = At("100"), .columns = 300},
         {0, 100, {}, 300, 100, false, 300}},
        {"--columns 4 --keyframes",
         {.columns = 4, .keyframes = true},
         {0, {}, {}, 4, 240, true, 4}},
        {"--crop 100x50+10+20", {.crop = rect}, {0, {}, rect, {}, {}, false, 240}},
        // Footage made in code has no bars.
        {"--crop auto", {.crop = tool::AutoCrop{}}, {0, {}, {}, {}, {}, false, 240}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.asked);
        const tool::RenderPlan plan = Planned(c.options);
        EXPECT_EQ(plan.start, c.plan.start);
        EXPECT_EQ(plan.frames, c.plan.frames);
        EXPECT_EQ(plan.crop, c.plan.crop);
        EXPECT_EQ(plan.columns.columns(), c.plan.columns);
        EXPECT_EQ(plan.columns.frames(), c.plan.spread);
        EXPECT_EQ(plan.columns.at_keyframes(), c.plan.at_keyframes);
        EXPECT_EQ(plan.expected_columns, c.plan.expected);
    }
}

// What the footage cannot take fails the plan, before anything renders:
// mistakes of the command line as such (exit status 2), footage with
// nothing to render as a failure of the render.
TEST(RenderPlanTest, WhatTheFootageCannotTakeIsRefused)
{
    const struct {
        const char* asked;
        RenderOptions options;
        bool command_line;
        const char* message;
    } cases[] = {
        {"--crop 400x50+0+0",
         {.crop = CropRect{0, 0, 400, 50}},
         true,
         "--crop 400x50+0+0 reaches outside the 320x180 picture of built-in footage"},
        {"--start 20 --end 10",
         {.start = At("20"), .end = At("10")},
         true,
         "--end 10 is not after --start 20"},
        {"--end 0s",
         {.end = At("0s")},
         true,
         "--end 0s (frame 0) is not after the first frame at 24 fps"},
        {"--start 0:10 --columns 3",
         {.start = At("0:10"), .columns = 3},
         false,
         "built-in footage has 240 frames, all skipped by --start 0:10 (frame 240)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.asked);
        try {
            Planned(c.options);
            ADD_FAILURE() << "planned";
        } catch (const tool::ToolError& error) {
            EXPECT_EQ(dynamic_cast<const tool::CommandLineError*>(&error) != nullptr,
                      c.command_line);
            EXPECT_EQ(std::string(error.what()), c.message);
        }
    }
}

} // namespace
