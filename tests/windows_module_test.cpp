// The Windows module as the application meets it: loaded with LoadLibrary,
// its descriptor read with FindResource, its flush notice a real message box,
// and loaded, used and unloaded again and again in one process.
#include "message_box_windows.h"
#include "module_fixture.h"
#include "plugin_ids.h"
#include "test_support.h"

#include <windows.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <span>
#include <stop_token>
#include <string>
#include <thread>
#include <vector>

using host::Depth;
using host::World;

namespace {

constexpr const wchar_t* MODULE_FILE_NAME = L"Chromastrander.aex";
constexpr int DESCRIPTOR_ID = 16000;
constexpr int MANIFEST_ID = 2;
constexpr WORD ENGLISH_US = MAKELANGID(LANG_ENGLISH, SUBLANG_ENGLISH_US);
constexpr size_t PROPERTY_HEAD_SIZE = 16;
constexpr size_t LIST_HEAD_SIZE = 10;
constexpr auto NOTICE_TIMEOUT = std::chrono::seconds(60);

std::span<const uint8_t> Resource(HMODULE module, LPCSTR type, int id)
{
    HRSRC found = FindResourceExA(module, type, MAKEINTRESOURCEA(id), ENGLISH_US);
    if (found == nullptr) {
        return {};
    }
    const auto* data = static_cast<const uint8_t*>(LockResource(LoadResource(module, found)));
    return {data, SizeofResource(module, found)};
}

uint32_t Read32(std::span<const uint8_t> bytes, size_t at)
{
    uint32_t value = 0;
    std::memcpy(&value, bytes.data() + at, sizeof value);
    return value;
}

// A stored four-character code, its characters put back in reading order.
std::string CodeAt(std::span<const uint8_t> bytes, size_t at)
{
    return {static_cast<char>(bytes[at + 3]), static_cast<char>(bytes[at + 2]),
            static_cast<char>(bytes[at + 1]), static_cast<char>(bytes[at])};
}

// Each property's data by key, stepping from head to head as the host does.
std::map<std::string, std::vector<uint8_t>> Properties(std::span<const uint8_t> list)
{
    std::map<std::string, std::vector<uint8_t>> properties;
    const uint32_t count = Read32(list, 6);
    size_t at = LIST_HEAD_SIZE;
    for (uint32_t i = 0; i < count && at + PROPERTY_HEAD_SIZE <= list.size(); ++i) {
        const uint32_t length = Read32(list, at + 12);
        if (length > list.size() - at - PROPERTY_HEAD_SIZE) {
            break;
        }
        const auto data = list.subspan(at + PROPERTY_HEAD_SIZE, length);
        properties[CodeAt(list, at + 4)].assign(data.begin(), data.end());
        at += PROPERTY_HEAD_SIZE + (length + 3) / 4 * 4;
    }
    return properties;
}

std::vector<uint8_t> BytesOf(uint32_t value)
{
    std::vector<uint8_t> bytes(sizeof value);
    std::memcpy(bytes.data(), &value, sizeof value);
    return bytes;
}

// A count byte, then that many characters.
std::string CountedText(const std::vector<uint8_t>& data)
{
    if (data.empty() || data[0] >= data.size()) {
        return "(no counted text)";
    }
    return std::string(data.begin() + 1, data.begin() + 1 + data[0]);
}

// Characters up to a terminating zero.
std::string TerminatedText(const std::vector<uint8_t>& data)
{
    const auto end = std::find(data.begin(), data.end(), uint8_t{0});
    return end == data.end() ? "(no terminated text)" : std::string(data.begin(), end);
}

TEST(WindowsModule, DescriptorAgreesWithWhatTheCodeReports)
{
    host::PluginModule module(ModulePath());
    const auto handle = static_cast<HMODULE>(module.handle());
    const std::span<const uint8_t> list = Resource(handle, "PIPL", DESCRIPTOR_ID);
    ASSERT_EQ(list.size(), 302u);
    EXPECT_EQ(Resource(handle, MAKEINTRESOURCEA(24), MANIFEST_ID).size(), 381u);

    auto properties = Properties(list);
    ASSERT_EQ(properties.size(), 12u);
    host::Host host(module.entry());
    ASSERT_EQ(host.GlobalSetup(), PF_Err_NONE);
    EXPECT_EQ(properties["eVER"], BytesOf(host.out_data().my_version));
    EXPECT_EQ(properties["eGLO"], BytesOf(static_cast<uint32_t>(host.out_data().out_flags)));
    EXPECT_EQ(properties["eGL2"], BytesOf(0)) << "no flag of the second word is set";

    // The code entry names the function that GetProcAddress finds.
    const std::string entry_name = TerminatedText(properties["8664"]);
    EXPECT_EQ(entry_name, "EntryPointFunc");
    EXPECT_EQ(reinterpret_cast<void*>(GetProcAddress(handle, entry_name.c_str())),
              reinterpret_cast<void*>(module.entry()));

    // The menu name and the match name are the name the About text shows.
    EXPECT_EQ(properties["name"], properties["eMNA"]);
    ASSERT_EQ(host.About(), PF_Err_NONE);
    const std::string about = host.out_data().return_msg;
    EXPECT_EQ(about.substr(0, about.find(" - v")), CountedText(properties["name"]));
    EXPECT_EQ(CountedText(properties["catg"]), "Valdrimonastudio");
}

// An 8-bit colour as a uniform layer of `depth` averages and draws it.
Rgb AsDrawn(Depth depth, PF_Pixel c)
{
    if (depth == Depth::Eight) {
        return {c.red, c.green, c.blue};
    }
    return {host::Widen8To16(c.red), host::Widen8To16(c.green), host::Widen8To16(c.blue)};
}

constexpr Rgb BLACK{0, 0, 0};

// Renders `frame` through `host` with an 8-bit layer of one colour.
PF_Err RenderFrame(host::Host& host, int32_t frame, PF_Pixel color)
{
    host.SetLayer(FilledLayer(2, 2, Depth::Eight, color));
    host.SetFrame(frame, 1, 25);
    return host.Render();
}

struct RenderedFrame {
    int32_t frame;
    PF_Pixel color;
};

const RenderedFrame BEFORE_FLUSH[] = {
    {0, {255, 200, 10, 10}},
    {1, {255, 10, 200, 10}},
    {2, {255, 10, 10, 200}},
    {30000, {255, 90, 90, 90}},
};

// What the watching thread saw while the notice was open.
struct WhileOpen {
    bool found = false;
    MessageBoxView view;
    PF_Err render = -1;
    std::vector<Rgb> columns; // of BEFORE_FLUSH's frames, as drawn
    std::string violations;
    bool closed = false; // by pressing OK
};

// Finds the notice, reads it, renders through a second instance to see the
// table as it is while the notice is open, then presses OK. The thread that
// sent the flush is inside the module's modal loop meanwhile, so the render
// is the only code running in the module.
void WatchNotice(const std::stop_token& stop, host::PluginModule& module, WhileOpen& seen)
{
    HWND box = nullptr;
    const auto deadline = std::chrono::steady_clock::now() + NOTICE_TIMEOUT;
    while (box == nullptr && !stop.stop_requested() &&
           std::chrono::steady_clock::now() < deadline) {
        box = WaitForMessageBox(std::chrono::milliseconds(100));
    }
    if (box == nullptr) {
        return;
    }
    seen.found = true;
    seen.view = ReadMessageBox(box);

    host::Host other(module.entry());
    other.SetOutput(World(30001, 1, Depth::Eight));
    const RenderedFrame& last = BEFORE_FLUSH[std::size(BEFORE_FLUSH) - 1];
    seen.render = RenderFrame(other, last.frame, last.color);
    seen.violations = Joined(other.violations());
    for (const RenderedFrame& rendered : BEFORE_FLUSH) {
        seen.columns.push_back(ColorAt(other.output(), rendered.frame));
    }
    seen.closed = PressOk(box, NOTICE_TIMEOUT);
}

TEST(WindowsModule, FlushShowsTheRealNoticeWhileTheTableIsFullThenEmptiesIt)
{
    host::PluginModule module(ModulePath());
    host::Host host(module.entry());
    host.SetOutput(World(30001, 1, Depth::Eight)); // a column for every entry
    for (const RenderedFrame& rendered : BEFORE_FLUSH) {
        ASSERT_EQ(RenderFrame(host, rendered.frame, rendered.color), PF_Err_NONE);
    }

    WhileOpen seen;
    {
        std::jthread watcher([&](const std::stop_token& stop) { WatchNotice(stop, module, seen); });
        EXPECT_EQ(host.UserChangedParam(PARAM_FLUSH_BUFFER), PF_Err_NONE);
    }
    ASSERT_TRUE(seen.found) << "no message box appeared";
    EXPECT_EQ(seen.view.caption, "Display");
    EXPECT_EQ(seen.view.text, "Buffer Flushed");
    EXPECT_EQ(seen.view.buttons, std::vector<std::string>{"OK"});
    EXPECT_TRUE(seen.view.information_icon);
    EXPECT_FALSE(seen.view.owned);
    EXPECT_TRUE(seen.closed);

    EXPECT_EQ(seen.render, PF_Err_NONE);
    EXPECT_EQ(seen.violations, "");
    ASSERT_EQ(seen.columns.size(), std::size(BEFORE_FLUSH));
    for (size_t i = 0; i < seen.columns.size(); ++i) {
        EXPECT_EQ(seen.columns[i], AsDrawn(Depth::Eight, BEFORE_FLUSH[i].color))
            << "frame " << BEFORE_FLUSH[i].frame << " still drawn while the notice is open";
    }

    // Once OK is pressed the table is empty: only the next frame is drawn.
    const PF_Pixel fresh{255, 7, 77, 177};
    ASSERT_EQ(RenderFrame(host, 5, fresh), PF_Err_NONE);
    for (const RenderedFrame& rendered : BEFORE_FLUSH) {
        EXPECT_EQ(ColorAt(host.output(), rendered.frame), BLACK) << rendered.frame;
    }
    EXPECT_EQ(ColorAt(host.output(), 5), AsDrawn(Depth::Eight, fresh));
}

// The process's open handles, counted by asking about every handle value in
// the low range where the system hands them out (GetProcessHandleCount is
// not implemented everywhere the tests run).
size_t HandleCount()
{
    constexpr uintptr_t HANDLE_STEP = 4;
    constexpr uintptr_t LAST_HANDLE = 0x10000;
    size_t count = 0;
    for (uintptr_t value = HANDLE_STEP; value <= LAST_HANDLE; value += HANDLE_STEP) {
        DWORD flags = 0;
        if (GetHandleInformation(reinterpret_cast<HANDLE>(value), &flags)) {
            ++count;
        }
    }
    return count;
}

// One fresh load: nothing of an earlier load may show, in either depth.
void LoadRenderUnload(int cycle)
{
    ASSERT_EQ(GetModuleHandleW(MODULE_FILE_NAME), nullptr) << "still loaded at cycle " << cycle;
    host::PluginModule module(ModulePath());
    host::Host host(module.entry());
    const int32_t width = 16;
    const int32_t frame = cycle % width;
    const Depth depth = cycle % 2 == 0 ? Depth::Eight : Depth::Sixteen;
    const PF_Pixel color{255, static_cast<uint8_t>(cycle), 128, static_cast<uint8_t>(255 - cycle)};
    host.SetOutput(World(width, 1, depth));
    host.SetLayer(FilledLayer(2, 2, depth, color));
    host.SetFrame(frame, 1, 25);
    ASSERT_EQ(host.Render(), PF_Err_NONE) << "cycle " << cycle;
    ASSERT_EQ(Joined(host.violations()), "") << "cycle " << cycle;
    for (int32_t x = 0; x < width; ++x) {
        const Rgb expected = x == frame ? AsDrawn(depth, color) : BLACK;
        ASSERT_EQ(ColorAt(host.output(), x), expected) << "column " << x << ", cycle " << cycle;
    }
}

// Memory is not compared: each load of the module sets up the statically
// linked C++ runtime's emergency exception pool, which it does not give back
// at unload.
TEST(WindowsModule, LoadsRendersAndUnloads200TimesWithoutLeakingHandles)
{
    LoadRenderUnload(0);
    const size_t handles = HandleCount();
    ASSERT_GT(handles, 0u) << "the process's handles cannot be counted";
    for (int cycle = 1; cycle <= 200; ++cycle) {
        LoadRenderUnload(cycle);
        if (HasFatalFailure()) {
            return;
        }
    }
    EXPECT_EQ(HandleCount(), handles);
    EXPECT_EQ(GetModuleHandleW(MODULE_FILE_NAME), nullptr);
}

} // namespace
