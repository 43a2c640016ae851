// The conversion's level forced with CHROMASTRANDER_CPU: every level the
// processor has draws the same palette from the same footage (AVX2 and
// AVX-512 byte for byte, SSE2 and scalar, which have no fused
// multiply-add, within a level of them), plain, PQ, HLG and with --linear,
// at 8 and 16 bits; --verbose names the level that ran; a level the
// processor lacks, or a name that is no level, is refused in one line.
#include "cpu_level.h"
#include "footage_fixtures.h"
#include "tool_test_support.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <optional>
#include <string>
#include <vector>

using fixtures::Yuv;

namespace {

using tool::CpuLevel;

constexpr int WIDTH = 64;
constexpr int HEIGHT = 32;
constexpr int FRAMES = 6;
constexpr int PQ = 16; // FFmpeg's tags
constexpr int HLG = 18;
constexpr int BT2020 = 9;
constexpr int BT709 = 1;

constexpr const char* VARIABLE = "CHROMASTRANDER_CPU";

// CHROMASTRANDER_CPU set for the programs a test starts, restored after.
class ForcedLevel {
  public:
    explicit ForcedLevel(const char* level)
    {
        if (const char* old = std::getenv(VARIABLE)) {
            old_ = old;
        }
        setenv(VARIABLE, level, 1);
    }
    ~ForcedLevel()
    {
        if (old_) {
            setenv(VARIABLE, old_->c_str(), 1);
        } else {
            unsetenv(VARIABLE);
        }
    }
    ForcedLevel(const ForcedLevel&) = delete;
    ForcedLevel& operator=(const ForcedLevel&) = delete;

  private:
    std::optional<std::string> old_;
};

// A picture that reaches every branch of the passes: from black to far
// past reference white, across every hue, saturated enough in BT.2020 to
// lie outside BT.709, varying from pixel to pixel and frame to frame.
Yuv BusyCodes(int64_t frame, int x, int y)
{
    const int luma = 64 + (x * 13 + y * 29 + static_cast<int>(frame) * 97) % 877;
    const int cb = 64 + (x * 31 + static_cast<int>(frame) * 53) % 897;
    const int cr = 64 + (y * 37 + x * 7 + static_cast<int>(frame) * 71) % 897;
    return {luma, cb, cr};
}

class CpuLevelTest : public ToolFolderTest {
  protected:
    void SetUp() override
    {
        ToolFolderTest::SetUp();
        fixtures::WriteYuvVideo(dir_ / "pq.mkv",
                                {"yuv420p10le", WIDTH, HEIGHT, BT2020, false, PQ, BT2020}, FRAMES,
                                BusyCodes);
        fixtures::WriteYuvVideo(dir_ / "hlg.mkv",
                                {"yuv420p10le", WIDTH, HEIGHT, BT2020, false, HLG, BT2020}, FRAMES,
                                BusyCodes);
        fixtures::WriteYuvVideo(
            dir_ / "sdr.mkv", {"yuv420p", WIDTH, HEIGHT, BT709, false, BT709, BT709}, FRAMES,
            [](int64_t frame, int x, int y) {
                const Yuv codes = BusyCodes(frame, x, y);
                return Yuv{16 + codes.y % 220, 16 + codes.u % 225, 16 + codes.v % 225};
            });
    }

    // The palette's columns of `args` rendered at `level`, as the CSV
    // gives them.
    std::vector<Rgb> Palette(CpuLevel level, std::vector<std::string> args)
    {
        const ForcedLevel forced(tool::CpuLevelName(level));
        args.insert(args.end(), {"-o", "palette.png", "--colors", "palette.csv"});
        const ToolRun run = RunRender(args);
        EXPECT_EQ(run.exit_code, 0) << tool::CpuLevelName(level) << ": " << run.err;
        return CsvColors(dir_ / "palette.csv");
    }
};

TEST_F(CpuLevelTest, EveryLevelDrawsTheSamePalette)
{
    if (!tool::ProcessorHas(CpuLevel::Avx2)) {
        GTEST_SKIP() << "this processor has no avx2 (it has " << tool::ProcessorLevelsText() << ")";
    }
    const std::vector<std::vector<std::string>> renders{{"sdr.mkv"},
                                                        {"sdr.mkv", "--depth", "16"},
                                                        {"sdr.mkv", "--linear"},
                                                        {"sdr.mkv", "--linear", "--depth", "16"},
                                                        {"pq.mkv"},
                                                        {"pq.mkv", "--depth", "16"},
                                                        {"hlg.mkv"},
                                                        {"hlg.mkv", "--depth", "16"},
                                                        {"pq.mkv", "--linear", "--depth", "16"}};
    for (const auto& args : renders) {
        std::string what;
        for (const auto& arg : args) {
            what += arg + " ";
        }
        SCOPED_TRACE(what);
        const std::vector<Rgb> fused = Palette(CpuLevel::Avx2, args);
        ASSERT_EQ(fused.size(), static_cast<size_t>(FRAMES));
        for (const CpuLevel level : tool::AllCpuLevels()) {
            if (!tool::ProcessorHas(level) || level == CpuLevel::Avx2) {
                continue;
            }
            SCOPED_TRACE(tool::CpuLevelName(level));
            const std::vector<Rgb> colors = Palette(level, args);
            ASSERT_EQ(colors.size(), fused.size());
            if (level == CpuLevel::Avx512) {
                EXPECT_EQ(colors, fused);
                continue;
            }
            for (size_t i = 0; i < colors.size(); ++i) {
                EXPECT_LE(Distance(colors[i], fused[i]), 1)
                    << "column " << i << ": " << colors[i] << " against " << fused[i];
            }
        }
    }
}

TEST_F(CpuLevelTest, VerboseNamesTheLevelThatRan)
{
    for (const CpuLevel level : tool::AllCpuLevels()) {
        if (!tool::ProcessorHas(level)) {
            continue;
        }
        const ForcedLevel forced(tool::CpuLevelName(level));
        const ToolRun run = RunRender({"pq.mkv", "-o", "palette.png", "--verbose"});
        EXPECT_EQ(run.exit_code, 0) << run.err;
        EXPECT_NE(run.out.find(std::string("processor   ") + tool::CpuLevelName(level) + ":"),
                  std::string::npos)
            << run.out;
    }
}

TEST_F(CpuLevelTest, LevelsTheProcessorLacksAreRefused)
{
    std::vector<std::pair<std::string, std::string>> refused{
        {"neon", "CHROMASTRANDER_CPU=neon is not a level: name scalar, sse2, avx2 or avx512"},
        {"AVX2", "CHROMASTRANDER_CPU=AVX2 is not a level"}};
    for (const CpuLevel level : tool::AllCpuLevels()) {
        if (!tool::ProcessorHas(level)) {
            refused.emplace_back(tool::CpuLevelName(level),
                                 std::string(VARIABLE) + "=" + tool::CpuLevelName(level) +
                                     " asks for a level this processor lacks: it has " +
                                     tool::ProcessorLevelsText());
        }
    }
    for (const auto& [level, message] : refused) {
        SCOPED_TRACE(level);
        const FolderContents before = Contents();
        const ForcedLevel forced(level.c_str());
        ExpectRefused(RunRender({"pq.mkv", "-o", "palette.png"}), {2, message}, before);
    }
}

} // namespace
