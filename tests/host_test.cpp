// Our host plays the application: what it states before every command, and
// that every table entry a module must never call is there and says so.
#include "host.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <set>
#include <string>
#include <vector>

namespace {

using host::Depth;
using host::Host;
using host::World;

// Stands in for a module: keeps a copy of what the host passed.
PF_InData seen_in_data;
// A global, because the host takes a plain function that cannot capture anything. The copy is
// shallow: pointers in it still lead to the host's data.
PF_LayerDef seen_output;

// Copies both structures so that a test can check them after Render has returned. Each call
// overwrites the copies, so they show the last command sent.
PF_Err PF_CALLBACK Observe(PF_Cmd /*cmd*/, PF_InData* in_data, PF_OutData* /*out_data*/,
                           PF_ParamDef* /*params*/[], PF_LayerDef* output, void* /*extra*/)
{
    seen_in_data = *in_data;
    seen_output = *output;
    return PF_Err_NONE;
}

TEST(HostTest, StatesWhatTheApplicationStatesBeforeACommand)
{
    Host host(Observe);
    host.SetOutput(World(40, 10, Depth::Sixteen));
    // Frame 3 at 1001 units a frame starts at 3 * 1001 = 3003, in units of 1/24000 of a second.
    host.SetFrame(3, 1001, 24000);
    host.SetDuration(250);
    ASSERT_EQ(host.Render(), PF_Err_NONE);

    const PF_InData& in = seen_in_data;
    EXPECT_EQ(in.version.major, 13);
    EXPECT_EQ(in.version.minor, 2);
    EXPECT_EQ(in.num_params, host::PARAM_SLOTS);
    EXPECT_EQ(in.width, 40);
    EXPECT_EQ(in.height, 10);
    EXPECT_EQ(in.current_time, 3003);
    EXPECT_EQ(in.time_step, 1001);
    EXPECT_EQ(in.time_scale, 24000u);
    // The duration is set in frames but stated in time units: 250 * 1001 = 250250.
    EXPECT_EQ(in.total_time, 250 * 1001);
    EXPECT_GT(in.quality, 0);
    for (const PF_RationalScale& ratio :
         {in.downsample_x, in.downsample_y, in.pixel_aspect_ratio}) {
        EXPECT_EQ(ratio.num, 1);
        EXPECT_EQ(ratio.den, 1u);
    }
    EXPECT_EQ(in.effect_ref, &host);
    EXPECT_NE(in.utils, nullptr);
    EXPECT_NE(in.pica_basicP, nullptr);

    const PF_LayerDef& out = seen_output;
    EXPECT_EQ(out.extent_hint.left, 0);
    EXPECT_EQ(out.extent_hint.top, 0);
    // The hint covers the whole 40x10 output; right and bottom are one past the last column and
    // row.
    EXPECT_EQ(out.extent_hint.right, 40);
    EXPECT_EQ(out.extent_hint.bottom, 10);
    EXPECT_EQ(out.pix_aspect_ratio.num, 1);
    EXPECT_EQ(out.pix_aspect_ratio.den, 1u);
    EXPECT_EQ(out.origin_x, 0);
    EXPECT_EQ(out.origin_y, 0);
}

TEST(HostTest, WithoutADurationTheLayerLastsToTheEndOfTheFrame)
{
    Host host(Observe);
    host.SetFrame(7, 100, 2400);
    ASSERT_EQ(host.Render(), PF_Err_NONE);
    // Frame 7 starts at 700 and lasts 100 units, so it ends at (7 + 1) * 100 = 800.
    EXPECT_EQ(seen_in_data.total_time, 800);
}

// The entries of one table a module may call, by slot; every other slot is
// called by the module below.
struct Table {
    const char* what;
    // Start of the table, read as consecutive function pointers.
    const void* entries;
    size_t slots;
    // Slots that are skipped; each must be below `slots`, or the count of forbidden entries in the
    // test comes out wrong.
    std::set<size_t> allowed;
};

// Filled by CallForbidden during the command and read again by the test afterwards, which then
// uses only the slot counts and not the entries.
std::vector<Table> tables;

// Returns void because ASSERT_NE leaves the function with a plain return. A null entry thus ends
// the whole walk and is not called.
void CallEveryForbiddenEntry()
{
    for (const Table& table : tables) {
        for (size_t slot = 0; slot < table.slots; ++slot) {
            if (table.allowed.count(slot) != 0) {
                continue;
            }
            PF_UnusedCallback entry = nullptr;
            // Copies the pointer out by its byte offset, which avoids reading a structure of
            // differently typed members as an array. With 8-byte pointers, slot 2 starts at byte
            // 16.
            std::memcpy(&entry, static_cast<const char*>(table.entries) + slot * sizeof entry,
                        sizeof entry);
            ASSERT_NE(entry, nullptr) << table.what << " slot " << slot << " is null";
            entry();
        }
    }
}

PF_Err PF_CALLBACK CallForbidden(PF_Cmd /*cmd*/, PF_InData* in_data, PF_OutData* /*out_data*/,
                                 PF_ParamDef* /*params*/[], PF_LayerDef* /*output*/,
                                 void* /*extra*/)
{
    const void* world_suite = nullptr;
    const void* ansi_suite = nullptr;
    SPBasicSuite* basic = in_data->pica_basicP;
    EXPECT_EQ(basic->AcquireSuite(kPFWorldSuite, kPFWorldSuiteVersion2, &world_suite), 0);
    EXPECT_EQ(basic->AcquireSuite(kPFANSISuite, kPFANSISuiteVersion1, &ansi_suite), 0);
    tables = {
        {"interact callbacks", &in_data->inter, 9, {0, 1, 2, 4}},
        {"utility callbacks", in_data->utils, 45, {9, 42}},
        {"basic suite", basic, 7, {0, 1}},
        {"world suite", world_suite, 3, {2}},
        {"ANSI suite", ansi_suite, 19, {15}},
    };
    // Has to run inside the command and before the suites are released, since calls outside a
    // command are reported with a different message.
    CallEveryForbiddenEntry();
    basic->ReleaseSuite(kPFWorldSuite, kPFWorldSuiteVersion2);
    basic->ReleaseSuite(kPFANSISuite, kPFANSISuiteVersion1);
    return PF_Err_NONE;
}

TEST(HostTest, EveryEntryAModuleMustNotCallIsThereAndNamesItselfWhenCalled)
{
    Host host(CallForbidden);
    ASSERT_EQ(host.Render(), PF_Err_NONE);

    // With the tables above this comes to 5 + 43 + 5 + 2 + 18 = 73.
    size_t forbidden = 0;
    for (const Table& table : tables) {
        forbidden += table.slots - table.allowed.size();
    }
    const std::vector<std::string>& violations = host.violations();
    ASSERT_EQ(violations.size(), forbidden);
    // The set drops duplicates, so equal sizes mean that no two entries gave the same message.
    EXPECT_EQ(std::set<std::string>(violations.begin(), violations.end()).size(), forbidden)
        << "each entry names itself";
    for (const char* name :
         {"abort", "get_audio_data", "utils.copy", "utils.ansi.sprintf",
          "SPBasicSuite.AllocateBlock", "PF World Suite.PF_NewWorld", "PF ANSI Suite.strcpy"}) {
        // The comma closes the name, so that an entry whose name merely begins with the wanted one
        // does not match.
        const std::string wanted = std::string("called ") + name + ",";
        EXPECT_NE(std::find_if(violations.begin(), violations.end(),
                               [&](const std::string& v) { return v.rfind(wanted, 0) == 0; }),
                  violations.end())
            << name;
    }
}

// A module that keeps the suite broker and formatter past its command, as a
// thread of its own might.
SPBasicSuite* kept_basic = nullptr;
// Like kept_basic, a pointer to what the host passed and not a copy, so later calls go through the
// host's own table.
PF_UtilCallbacks* kept_utils = nullptr;

PF_Err PF_CALLBACK KeepCallbacks(PF_Cmd /*cmd*/, PF_InData* in_data, PF_OutData* /*out_data*/,
                                 PF_ParamDef* /*params*/[], PF_LayerDef* /*output*/,
                                 void* /*extra*/)
{
    kept_basic = in_data->pica_basicP;
    kept_utils = in_data->utils;
    return PF_Err_NONE;
}

TEST(HostTest, CallbacksOutsideACommandAreReportedNotFollowed)
{
    Host host(KeepCallbacks);
    ASSERT_EQ(host.Render(), PF_Err_NONE);
    EXPECT_TRUE(host.violations().empty());

    // Starts as null and must still be null after the refused call, which shows that no suite was
    // handed out.
    const void* suite = nullptr;
    EXPECT_NE(kept_basic->AcquireSuite(kPFWorldSuite, kPFWorldSuiteVersion2, &suite), 0);
    EXPECT_EQ(suite, nullptr);
    EXPECT_NE(kept_basic->ReleaseSuite(kPFWorldSuite, kPFWorldSuiteVersion2), 0);
    char copy[8] = {};
    kept_utils->ansi.strcpy(copy, "late");
    kept_utils->copy();

    // A further command runs before the list is read. The exact comparison below also shows that
    // this command adds no violation of its own and that the four late calls are listed in the
    // order they were made.
    ASSERT_EQ(host.Render(), PF_Err_NONE);
    EXPECT_EQ(host.violations(),
              (std::vector<std::string>{"called SPBasicSuite.AcquireSuite outside a command",
                                        "called SPBasicSuite.ReleaseSuite outside a command",
                                        "called utils.ansi.strcpy outside a command",
                                        "called utils.copy outside a command"}));
}

} // namespace
