// The built module against the application's own record layout, written
// down here from the application's published 64-bit interface and nowhere
// else: the records are plain byte buffers, every member is read and written
// at its offset, and every callback entry the module must not call is a trap
// that names its table and offset. Nothing here includes the plug-in's
// header, so a header that drifts from the application's layout fails here
// even when the module and our host agree with each other.
#include "flush_notice_reader.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#if defined(_WIN32)
#include <windows.h>
#else
#include <dlfcn.h>
#endif

namespace {

// --- The application's layout: sizes and offsets in bytes ----------------

namespace in_data {
constexpr size_t SIZE = 408;
constexpr size_t CHECKOUT_PARAM = 0;
constexpr size_t CHECKIN_PARAM = 8;
constexpr size_t ADD_PARAM = 16;
constexpr size_t PROGRESS = 32;
constexpr size_t INTERACT_ENTRIES = 9; // function pointers before the reserved ones
constexpr size_t UTILS = 176;
constexpr size_t EFFECT_REF = 184;
constexpr size_t CURRENT_TIME = 224;
constexpr size_t TIME_STEP = 228;
constexpr size_t TIME_SCALE = 240;
constexpr size_t PICA_BASIC = 384;
} // namespace in_data

namespace out_data {
constexpr size_t SIZE = 408;
constexpr size_t MY_VERSION = 0;
constexpr size_t NUM_PARAMS = 48;
constexpr size_t OUT_FLAGS = 96;
constexpr size_t RETURN_MSG = 100;
constexpr size_t RETURN_MSG_SIZE = 256;
} // namespace out_data

namespace param {
constexpr size_t SIZE = 176;
constexpr size_t ID = 0;
constexpr size_t UI_FLAGS = 4;
constexpr size_t TYPE = 12;
constexpr size_t NAME = 16;
constexpr size_t FLAGS = 48;
constexpr size_t VALUE = 56;       // popup and button value
constexpr size_t NUM_CHOICES = 60; // popup, 16 bits
constexpr size_t DEFAULT = 62;     // popup, 16 bits
constexpr size_t NAMES = 64;       // popup choices or button label
constexpr size_t LAYER = 56;       // the layer's image record
} // namespace param

namespace world {
constexpr size_t SIZE = 120;
constexpr size_t DATA = 24;
constexpr size_t ROWBYTES = 32;
constexpr size_t WIDTH = 36;
constexpr size_t HEIGHT = 40;
constexpr size_t DEFAULT = 116; // layer parameters: the default layer
} // namespace world

namespace utils {
constexpr size_t SIZE = 368;
constexpr size_t FILL = 72;
constexpr size_t ANSI_STRCPY = 336;
constexpr size_t ENTRIES = 45; // function pointers, the ansi block's included
} // namespace utils

namespace suites {
constexpr size_t BASIC_SIZE = 56;
constexpr size_t ACQUIRE = 0;
constexpr size_t RELEASE = 8;
constexpr size_t WORLD_SIZE = 24;
constexpr size_t GET_PIXEL_FORMAT = 16;
constexpr size_t ANSI_SIZE = 152;
constexpr size_t SPRINTF = 120;
} // namespace suites

constexpr size_t EXTRA_PARAM_INDEX = 0;

// --- Values of the interface --------------------------------------------

constexpr int32_t CMD_ABOUT = 0;
constexpr int32_t CMD_GLOBAL_SETUP = 1;
constexpr int32_t CMD_PARAMS_SETUP = 4;
constexpr int32_t CMD_RENDER = 11;
constexpr int32_t CMD_USER_CHANGED_PARAM = 13;
constexpr int32_t FORMAT_8 = 0x62677261;
constexpr int32_t FORMAT_16 = 0x36316561;
constexpr int32_t PARAM_COUNT = 4;
constexpr int32_t FLUSH_BUTTON = 2;
constexpr int32_t MODE = 3;
constexpr int32_t WORLD_SUITE_NOT_FOUND = 1;

// --- Byte buffers ---------------------------------------------------------

template <size_t N> struct alignas(8) Record {
    std::array<unsigned char, N> bytes{};
    unsigned char* at(size_t offset) { return bytes.data() + offset; }
};

template <typename T> T Get(const void* base, size_t offset)
{
    T value;
    std::memcpy(&value, static_cast<const unsigned char*>(base) + offset, sizeof value);
    return value;
}

template <typename T> void Put(void* base, size_t offset, T value)
{
    std::memcpy(static_cast<unsigned char*>(base) + offset, &value, sizeof value);
}

std::string StringAt(const void* base, size_t offset)
{
    return reinterpret_cast<const char*>(static_cast<const unsigned char*>(base) + offset);
}

// An image as the application lays it out: the record and its pixels, with
// `padding` bytes of 0xEE at the end of every row.
struct Image {
    Image(int32_t width, int32_t height, int32_t pixel_size, int32_t padding)
        : rowbytes(width * pixel_size + padding),
          pixels(static_cast<size_t>(rowbytes) * height, 0xEE)
    {
        Put<void*>(record.at(0), world::DATA, pixels.data());
        Put<int32_t>(record.at(0), world::ROWBYTES, rowbytes);
        Put<int32_t>(record.at(0), world::WIDTH, width);
        Put<int32_t>(record.at(0), world::HEIGHT, height);
    }
    unsigned char* Pixel(int32_t x, int32_t y, int32_t pixel_size)
    {
        return pixels.data() + static_cast<size_t>(y) * rowbytes + x * pixel_size;
    }

    Record<world::SIZE> record;
    int32_t rowbytes;
    std::vector<unsigned char> pixels;
};

// --- The application: what the module asked for --------------------------

struct Application {
    int32_t pixel_format = FORMAT_8;
    Image* layer = nullptr;
    std::vector<std::string> trapped;              // entries that must not be called
    std::vector<std::array<int64_t, 5>> checkouts; // index, time, step, scale, zeroed
    int32_t checkins = 0;                          // check-ins
    std::vector<std::pair<int32_t, int32_t>> progress;
    std::vector<int32_t> add_param_indices;
    std::vector<Record<param::SIZE>> declared; // copies of what add_param got
    std::vector<std::pair<std::string, int32_t>> acquired;
    std::vector<std::pair<std::string, int32_t>> released;
    std::vector<void*> sprintf_targets;
    int32_t fills = 0;
};

Application* app = nullptr;

template <size_t Table, size_t Offset> void Trap()
{
    static const char* const TABLES[] = {"PF_InData.inter", "PF_UtilCallbacks", "SPBasicSuite",
                                         "PF World Suite 2", "PF ANSI Suite 1"};
    app->trapped.push_back(std::string(TABLES[Table]) + " entry at byte " + std::to_string(Offset));
}

// Every 8-byte entry of a callback table starts as a trap of its own.
template <size_t Table, size_t... Entry>
void SetTraps(unsigned char* table, std::index_sequence<Entry...>)
{
    (Put<void (*)()>(table, Entry * 8, &Trap<Table, Entry * 8>), ...);
}

int32_t CheckoutParam(void* ref, int32_t index, int32_t time, int32_t step, uint32_t scale,
                      unsigned char* def)
{
    EXPECT_EQ(ref, app);
    bool zeroed = true;
    for (size_t i = 0; i < param::SIZE; ++i) {
        zeroed = zeroed && def[i] == 0;
    }
    app->checkouts.push_back({index, time, step, scale, zeroed ? 1 : 0});
    if (app->layer != nullptr) {
        std::memcpy(def + param::LAYER, app->layer->record.at(0), world::SIZE);
    }
    return 0;
}

int32_t CheckinParam(void* ref, void* /*def*/)
{
    EXPECT_EQ(ref, app);
    ++app->checkins;
    return 0;
}

int32_t AddParam(void* ref, int32_t index, const unsigned char* def)
{
    EXPECT_EQ(ref, app);
    app->add_param_indices.push_back(index);
    Record<param::SIZE>& copy = app->declared.emplace_back();
    std::memcpy(copy.at(0), def, param::SIZE);
    return 0;
}

int32_t Progress(void* ref, int32_t current, int32_t total)
{
    EXPECT_EQ(ref, app);
    app->progress.emplace_back(current, total);
    return 0;
}

// Fills the whole image (the module passes no rectangle) in the depth the
// application reported for it.
int32_t Fill(void* ref, const unsigned char* color, const void* rect, unsigned char* image)
{
    EXPECT_EQ(ref, app);
    EXPECT_EQ(rect, nullptr);
    ++app->fills;
    auto* data = Get<unsigned char*>(image, world::DATA);
    const auto rowbytes = Get<int32_t>(image, world::ROWBYTES);
    const auto width = Get<int32_t>(image, world::WIDTH);
    const auto height = Get<int32_t>(image, world::HEIGHT);
    for (int32_t y = 0; y < height; ++y) {
        for (int32_t x = 0; x < width; ++x) {
            if (app->pixel_format == FORMAT_8) {
                std::memcpy(data + y * rowbytes + x * 4, color, 4);
                continue;
            }
            for (int c = 0; c < 4; ++c) {
                const auto wide = static_cast<uint16_t>((color[c] * 32768 + 127) / 255);
                Put<uint16_t>(data, y * rowbytes + x * 8 + c * 2, wide);
            }
        }
    }
    return 0;
}

char* Strcpy(char* dst, const char* src)
{
    return std::strcpy(dst, src);
}

int32_t GetPixelFormat(const void* /*world*/, int32_t* format)
{
    *format = app->pixel_format;
    return 0;
}

int32_t Sprintf(char* buffer, const char* format, ...)
{
    app->sprintf_targets.push_back(buffer);
    va_list args;
    va_start(args, format);
    const int written = std::vsnprintf(buffer, out_data::RETURN_MSG_SIZE, format, args);
    va_end(args);
    return written;
}

Record<suites::WORLD_SIZE> world_suite;
Record<suites::ANSI_SIZE> ansi_suite;

int32_t AcquireSuite(const char* name, int32_t version, const void** suite)
{
    app->acquired.emplace_back(name, version);
    if (std::string(name) == "PF World Suite" && version == 2) {
        *suite = world_suite.at(0);
        return 0;
    }
    if (std::string(name) == "PF ANSI Suite" && version == 1) {
        *suite = ansi_suite.at(0);
        return 0;
    }
    return WORLD_SUITE_NOT_FOUND;
}

int32_t ReleaseSuite(const char* name, int32_t version)
{
    app->released.emplace_back(name, version);
    return 0;
}

using EntryPoint = int32_t (*)(int32_t cmd, void* in_data, void* out_data, void** params,
                               void* output, void* extra);

EntryPoint LoadEntryPoint()
{
#if defined(_WIN32)
    HMODULE module = LoadLibraryA(CHROMASTRANDER_MODULE);
    FARPROC symbol = module == nullptr ? nullptr : GetProcAddress(module, "EntryPointFunc");
#else
    void* module = dlopen(CHROMASTRANDER_MODULE, RTLD_NOW | RTLD_LOCAL);
    void* symbol = module == nullptr ? nullptr : dlsym(module, "EntryPointFunc");
#endif
    // The symbol comes back untyped; through void (*)() the change of
    // signature is meant.
    return reinterpret_cast<EntryPoint>(reinterpret_cast<void (*)()>(symbol));
}

// One effect instance as the application serves it, built byte by byte.
class ApplicationLayoutTest : public ::testing::Test {
  protected:
    void SetUp() override
    {
        entry_ = LoadEntryPoint();
        ASSERT_NE(entry_, nullptr) << "cannot load " << CHROMASTRANDER_MODULE;
        app = &state_;
        AcknowledgeFlushNotices();

        unsigned char* in = in_.at(0);
        SetTraps<0>(in, std::make_index_sequence<in_data::INTERACT_ENTRIES>());
        Put(in, in_data::CHECKOUT_PARAM, &CheckoutParam);
        Put(in, in_data::CHECKIN_PARAM, &CheckinParam);
        Put(in, in_data::ADD_PARAM, &AddParam);
        Put(in, in_data::PROGRESS, &Progress);
        Put<void*>(in, in_data::UTILS, utils_.at(0));
        Put<void*>(in, in_data::EFFECT_REF, &state_);
        Put<void*>(in, in_data::PICA_BASIC, basic_.at(0));

        SetTraps<1>(utils_.at(0), std::make_index_sequence<utils::ENTRIES>());
        Put(utils_.at(0), utils::FILL, &Fill);
        Put(utils_.at(0), utils::ANSI_STRCPY, &Strcpy);

        SetTraps<2>(basic_.at(0), std::make_index_sequence<suites::BASIC_SIZE / 8>());
        Put(basic_.at(0), suites::ACQUIRE, &AcquireSuite);
        Put(basic_.at(0), suites::RELEASE, &ReleaseSuite);
        SetTraps<3>(world_suite.at(0), std::make_index_sequence<suites::WORLD_SIZE / 8>());
        Put(world_suite.at(0), suites::GET_PIXEL_FORMAT, &GetPixelFormat);
        SetTraps<4>(ansi_suite.at(0), std::make_index_sequence<suites::ANSI_SIZE / 8>());
        Put(ansi_suite.at(0), suites::SPRINTF, &Sprintf);

        // Whatever the module does not write keeps this pattern.
        out_.bytes.fill(0xAB);
        for (size_t i = 0; i < params_.size(); ++i) {
            Put<int32_t>(params_[i].at(0), param::ID, static_cast<int32_t>(i));
            param_ptrs_[i] = params_[i].at(0);
        }
        Put<int32_t>(params_[MODE].at(0), param::VALUE, 1);
    }

    void TearDown() override { app = nullptr; }

    int32_t Send(int32_t cmd, void* output = nullptr, void* extra = nullptr)
    {
        return entry_(cmd, in_.at(0), out_.at(0), param_ptrs_.data(), output, extra);
    }

    void Flush()
    {
        Record<4> extra;
        Put<int32_t>(extra.at(0), EXTRA_PARAM_INDEX, FLUSH_BUTTON);
        ASSERT_EQ(Send(CMD_USER_CHANGED_PARAM, nullptr, extra.at(0)), 0);
    }

    // Renders frame `frame` at 100 units a frame, 2400 a second.
    int32_t RenderFrame(int32_t frame, Image* output)
    {
        Put<int32_t>(in_.at(0), in_data::CURRENT_TIME, frame * 100);
        Put<int32_t>(in_.at(0), in_data::TIME_STEP, 100);
        Put<uint32_t>(in_.at(0), in_data::TIME_SCALE, 2400);
        return Send(CMD_RENDER, output->record.at(0));
    }

    // Every byte of the output record other than [first, first + size) as
    // the application left it.
    void ExpectOutDataUntouchedBesides(std::vector<std::pair<size_t, size_t>> written)
    {
        for (size_t i = 0; i < out_data::SIZE; ++i) {
            bool inside = false;
            for (const auto& [first, size] : written) {
                inside = inside || (i >= first && i < first + size);
            }
            if (!inside) {
                ASSERT_EQ(out_.bytes[i], 0xAB) << "PF_OutData byte " << i << " was written";
            }
        }
    }

    void ExpectNoTrapAndSuitesBalanced()
    {
        EXPECT_TRUE(state_.trapped.empty()) << "called " << state_.trapped.front();
        EXPECT_EQ(state_.acquired, state_.released);
    }

    Application state_;
    EntryPoint entry_ = nullptr;
    Record<in_data::SIZE> in_;
    Record<out_data::SIZE> out_;
    Record<utils::SIZE> utils_;
    Record<suites::BASIC_SIZE> basic_;
    std::array<Record<param::SIZE>, PARAM_COUNT> params_;
    std::array<void*, PARAM_COUNT> param_ptrs_{};
};

TEST_F(ApplicationLayoutTest, GlobalSetupWritesVersionAndFlagsAtTheirOffsets)
{
    ASSERT_EQ(Send(CMD_GLOBAL_SETUP), 0);
    EXPECT_EQ(Get<uint32_t>(out_.at(0), out_data::MY_VERSION), 0x00080001u);
    EXPECT_EQ(Get<int32_t>(out_.at(0), out_data::OUT_FLAGS), 0x02000000);
    ExpectOutDataUntouchedBesides({{out_data::MY_VERSION, 4}, {out_data::OUT_FLAGS, 4}});
    ExpectNoTrapAndSuitesBalanced();
}

TEST_F(ApplicationLayoutTest, AboutFormatsIntoReturnMsgThroughTheAnsiSuite)
{
    ASSERT_EQ(Send(CMD_ABOUT), 0);
    const std::string text = StringAt(out_.at(0), out_data::RETURN_MSG);
    EXPECT_EQ(text.rfind("Chromastrander - v1.0\r\r", 0), 0u) << text;
    EXPECT_NE(text.find("Map a sequence into a palette."), std::string::npos) << text;
    ASSERT_EQ(state_.sprintf_targets.size(), 1u);
    EXPECT_EQ(state_.sprintf_targets[0], out_.at(out_data::RETURN_MSG));
    ExpectOutDataUntouchedBesides({{out_data::RETURN_MSG, text.size() + 1}});
    const std::vector<std::pair<std::string, int32_t>> ansi{{"PF ANSI Suite", 1}};
    EXPECT_EQ(state_.acquired, ansi);
    ExpectNoTrapAndSuitesBalanced();
}

TEST_F(ApplicationLayoutTest, ParamsSetupDeclaresFullRecords)
{
    ASSERT_EQ(Send(CMD_PARAMS_SETUP), 0);
    EXPECT_EQ(Get<int32_t>(out_.at(0), out_data::NUM_PARAMS), PARAM_COUNT);
    ExpectOutDataUntouchedBesides({{out_data::NUM_PARAMS, 4}});
    EXPECT_EQ(state_.add_param_indices, (std::vector<int32_t>{-1, -1, -1}));
    ASSERT_EQ(state_.declared.size(), 3u);

    struct Expected {
        int32_t id;
        int32_t type;
        const char* name;
        int32_t flags;
        const char* names; // label or choices, or null
    };
    const Expected expected[] = {{1, 0, "Footage Layer", 0, nullptr},
                                 {2, 15, "Flush Buffer", 64, "Flush"},
                                 {3, 7, "Mode", 0, "Color|Luminance"}};
    for (size_t i = 0; i < 3; ++i) {
        const unsigned char* def = state_.declared[i].at(0);
        const Expected& e = expected[i];
        SCOPED_TRACE(e.name);
        EXPECT_EQ(Get<int32_t>(def, param::ID), e.id);
        EXPECT_EQ(Get<int32_t>(def, param::UI_FLAGS), 0);
        EXPECT_EQ(Get<int32_t>(def, param::TYPE), e.type);
        EXPECT_EQ(StringAt(def, param::NAME), e.name);
        EXPECT_EQ(Get<int32_t>(def, param::FLAGS), e.flags);
        const auto* names = Get<const char*>(def, param::NAMES);
        if (e.names != nullptr) {
            ASSERT_NE(names, nullptr);
            EXPECT_STREQ(names, e.names);
        }
    }
    const unsigned char* layer = state_.declared[0].at(0);
    EXPECT_EQ(Get<int32_t>(layer, param::LAYER + world::DEFAULT), 0);
    const unsigned char* popup = state_.declared[2].at(0);
    EXPECT_EQ(Get<int32_t>(popup, param::VALUE), 1);
    EXPECT_EQ(Get<int16_t>(popup, param::NUM_CHOICES), 2);
    EXPECT_EQ(Get<int16_t>(popup, param::DEFAULT), 1);
    const unsigned char* button = state_.declared[1].at(0);
    EXPECT_EQ(Get<int32_t>(button, param::VALUE), 0);

    // Every byte the definition does not set is zero, to the record's end.
    for (size_t i = 0; i < 3; ++i) {
        const unsigned char* def = state_.declared[i].at(0);
        const size_t name_end = param::NAME + std::strlen(expected[i].name) + 1;
        const bool has_names = expected[i].names != nullptr;
        for (size_t b = 0; b < param::SIZE; ++b) {
            const bool set = b < param::UI_FLAGS || (b >= param::TYPE && b < name_end) ||
                             (b >= param::FLAGS && b < param::FLAGS + 4) ||
                             (i == 2 && b >= param::VALUE && b < param::NAMES) ||
                             (has_names && b >= param::NAMES && b < param::NAMES + 8);
            if (!set) {
                ASSERT_EQ(def[b], 0) << expected[i].name << " byte " << b;
            }
        }
    }
    ExpectNoTrapAndSuitesBalanced();
}

// A frame rendered at each depth: the layer is read at the application's
// offsets (its row padding holds other bytes, so a misread rowbytes shows),
// and the frame's column is drawn at the time the in record gives.
struct RenderCase {
    const char* what;
    int32_t format;
    int32_t pixel_size;
    int32_t mode;
    std::vector<std::array<uint16_t, 4>> layer_row; // alpha, red, green, blue
    std::array<uint16_t, 3> drawn;                  // red, green, blue of the frame's column
};

class ApplicationRenderTest : public ApplicationLayoutTest,
                              public ::testing::WithParamInterface<RenderCase> {};

void WritePixel(unsigned char* at, int32_t pixel_size, const std::array<uint16_t, 4>& pixel)
{
    for (int c = 0; c < 4; ++c) {
        if (pixel_size == 4) {
            at[c] = static_cast<unsigned char>(pixel[c]);
        } else {
            Put<uint16_t>(at, c * 2, pixel[c]);
        }
    }
}

std::array<uint16_t, 4> ReadPixel(const unsigned char* at, int32_t pixel_size)
{
    std::array<uint16_t, 4> pixel{};
    for (int c = 0; c < 4; ++c) {
        pixel[c] = pixel_size == 4 ? at[c] : Get<uint16_t>(at, c * 2);
    }
    return pixel;
}

TEST_P(ApplicationRenderTest, DrawsTheFrameAtItsColumnAndFlushClearsIt)
{
    const RenderCase& c = GetParam();
    Flush();
    state_.pixel_format = c.format;
    Put<int32_t>(params_[MODE].at(0), param::VALUE, c.mode);

    const auto layer_width = static_cast<int32_t>(c.layer_row.size());
    Image layer(layer_width, 3, c.pixel_size, 8);
    for (int32_t y = 0; y < 3; ++y) {
        for (int32_t x = 0; x < layer_width; ++x) {
            WritePixel(layer.Pixel(x, y, c.pixel_size), c.pixel_size, c.layer_row[x]);
        }
    }
    state_.layer = &layer;
    Image output(5, 2, c.pixel_size, 8);

    ASSERT_EQ(RenderFrame(2, &output), 0);
    ASSERT_EQ(state_.checkouts.size(), 1u);
    EXPECT_EQ(state_.checkouts[0], (std::array<int64_t, 5>{1, 200, 100, 2400, 1}));
    EXPECT_EQ(state_.checkins, 1);
    EXPECT_EQ(state_.fills, 1);
    std::vector<std::pair<int32_t, int32_t>> progress{{0, 100}};
    for (int32_t x = 0; x < layer_width; ++x) {
        progress.emplace_back(x, 4);
    }
    progress.emplace_back(100, 100);
    EXPECT_EQ(state_.progress, progress);
    const std::vector<std::pair<std::string, int32_t>> world{{"PF World Suite", 2}};
    EXPECT_EQ(state_.acquired, world);
    ExpectNoTrapAndSuitesBalanced();

    const uint16_t opaque = c.pixel_size == 4 ? 255 : 32768;
    for (int32_t y = 0; y < 2; ++y) {
        for (int32_t x = 0; x < 5; ++x) {
            const std::array<uint16_t, 4> black{opaque, 0, 0, 0};
            const std::array<uint16_t, 4> frame{opaque, c.drawn[0], c.drawn[1], c.drawn[2]};
            EXPECT_EQ(ReadPixel(output.Pixel(x, y, c.pixel_size), c.pixel_size),
                      x == 2 ? frame : black)
                << "pixel " << x << "," << y;
        }
        // Row padding untouched.
        const unsigned char* padding = output.Pixel(5, y, c.pixel_size);
        EXPECT_EQ(std::vector<unsigned char>(padding, padding + 8),
                  std::vector<unsigned char>(8, 0xEE));
    }

    Flush();
    Image again(5, 1, c.pixel_size, 0);
    ASSERT_EQ(RenderFrame(0, &again), 0);
    const std::array<uint16_t, 4> black{opaque, 0, 0, 0};
    EXPECT_EQ(ReadPixel(again.Pixel(2, 0, c.pixel_size), c.pixel_size), black);
    ExpectNoTrapAndSuitesBalanced();
}

INSTANTIATE_TEST_SUITE_P(
    BothDepths, ApplicationRenderTest,
    ::testing::Values(
        RenderCase{"Color8", FORMAT_8, 4, 1, {{0, 255, 0, 10}, {255, 0, 0, 30}}, {127, 0, 20}},
        RenderCase{"Luminance8", FORMAT_8, 4, 2, {{0, 255, 0, 10}, {255, 0, 0, 30}}, {63, 63, 63}},
        RenderCase{"Color16",
                   FORMAT_16,
                   8,
                   1,
                   {{32768, 20000, 1000, 32768}, {0, 20000, 1000, 32768}},
                   {20000, 1000, 32768}},
        RenderCase{"Luminance16",
                   FORMAT_16,
                   8,
                   2,
                   {{32768, 32768, 0, 0}, {32768, 32768, 0, 0}},
                   {16384, 16384, 16384}}),
    [](const ::testing::TestParamInfo<RenderCase>& info) { return info.param.what; });

} // namespace
