#include "render_arguments.h"

#include "column_plan.h"
#include "whole_number.h"

#include <stdexcept>

namespace tool {

namespace {

// Turns a parser's complaint into CLI11's one-line validation error.
template <typename Parse>
auto ParsedOrRejected(const std::string& option, const std::string& text, Parse parse)
{
    try {
        return parse(text);
    } catch (const std::invalid_argument& reason) {
        throw CLI::ValidationError(option, text + ": " + reason.what());
    }
}

PaletteMode ParseMode(const std::string& text)
{
    const std::string name = CLI::detail::to_lower(text);
    if (name == "color" || name == "colour") {
        return PaletteMode::Color;
    }
    if (name == "luminance") {
        return PaletteMode::Luminance;
    }
    throw std::invalid_argument("choose color or luminance");
}

host::Depth ParseDepth(const std::string& text)
{
    if (text == "8") {
        return host::Depth::Eight;
    }
    if (text == "16") {
        return host::Depth::Sixteen;
    }
    throw std::invalid_argument("choose 8 or 16");
}

int64_t ParseColumnCount(const std::string& text)
{
    const std::string expected = "expected a whole number from 1 to " +
                                 std::to_string(MAX_COLUMNS) + ", the columns the effect keeps";
    int64_t columns = 0;
    try {
        columns = ParseWholeNumber(text, 1);
    } catch (const std::invalid_argument&) {
        throw std::invalid_argument(expected);
    }
    if (columns > MAX_COLUMNS) {
        throw std::invalid_argument(expected);
    }
    return columns;
}

// A whole-number option of at least `minimum`, stored by `store`.
template <typename Store>
CLI::Option* AddCount(CLI::App& app, const std::string& name, int64_t minimum, Store store,
                      const std::string& help)
{
    return app
        .add_option_function<std::string>(
            name,
            [name, minimum, store](const std::string& text) {
                store(ParsedOrRejected(name, text, [minimum](const std::string& digits) {
                    return ParseWholeNumber(digits, minimum);
                }));
            },
            help)
        ->type_name("N");
}

void AddFootageOptions(CLI::App& render, RenderOptions& options)
{
    render
        .add_option_function<std::string>(
            "--rate",
            [&options](const std::string& text) {
                options.rate = ParsedOrRejected("--rate", text, ParseFrameRate);
            },
            "Frame rate, e.g. 25, 29.97 or 24000/1001 [default: the video's own, 24 for image "
            "sequences and the built-in footage]")
        ->type_name("FPS");
    AddCount(
        render, "--start", 0, [&options](int64_t count) { options.start = count; },
        "Skip the footage's first N frames (the next one is frame 0 to the effect)");
    AddCount(
        render, "--frames", 1, [&options](int64_t count) { options.frames = count; },
        "Render at most N frames");
    render
        .add_option_function<std::string>(
            "--columns",
            [&options](const std::string& text) {
                options.columns = ParsedOrRejected("--columns", text, ParseColumnCount);
            },
            "Spread the footage evenly over N columns (1 to 30001), column k lent frame "
            "k x frames / N, so that the whole footage fits [default: one column per frame]")
        ->type_name("N");
    render
        .add_flag("--keyframes", options.keyframes,
                  "With --columns: lend each column the keyframe at or before its frame, one "
                  "picture decoded alone, for a quick, approximate palette")
        ->needs("--columns");
}

void AddEffectOptions(CLI::App& render, RenderOptions& options)
{
    render
        .add_option_function<std::string>(
            "--mode",
            [&options](const std::string& text) {
                options.mode = ParsedOrRejected("--mode", text, ParseMode);
            },
            "Draw the stripes in colour or as greys of their lightness [default: color]")
        ->type_name("color|luminance");
    render
        .add_option_function<std::string>(
            "--depth",
            [&options](const std::string& text) {
                options.depth = ParsedOrRejected("--depth", text, ParseDepth);
            },
            "Bits per channel of the footage, the effect's output and the PNG [default: 8]")
        ->type_name("8|16");
    AddCount(
        render, "--flush-at", 0, [&options](int64_t frame) { options.flush_at = frame; },
        "Press the effect's Flush Buffer button just before this frame")
        ->type_name("FRAME");
    render
        .add_option_function<std::string>(
            "--plugin", [&options](const std::string& path) { options.plugin = path; },
            "Plug-in module to load [default: chromastrander.so beside this program]")
        ->type_name("PATH");
}

void AddOutputOptions(CLI::App& render, RenderOptions& options)
{
    render.add_option("-o,--output", options.output, "Where to write the palette PNG")
        ->type_name("PNG");
    render
        .add_option_function<std::string>(
            "--size",
            [&options](const std::string& text) {
                options.size = ParsedOrRejected("--size", text, ParseFrameSize);
            },
            "Output size [default: one column per frame (at most 30001) or per --columns, by a "
            "quarter of that, 64 to 1080 rows]")
        ->type_name("WIDTHxHEIGHT");
    render
        .add_option_function<std::string>(
            "--colors", [&options](const std::string& path) { options.colors = path; },
            "Also write each frame's column as CSV: column,red,green,blue as drawn "
            "(0..255, or 0..32768 at 16 bits)")
        ->type_name("FILE.csv");
    render.add_flag("-v,--verbose", options.verbose,
                    "Describe the plug-in, its parameters, the footage and the output");
}

} // namespace

void AddRenderOptions(CLI::App& render, RenderOptions& options)
{
    // A repeated option takes its last value, as in most command-line tools.
    render.option_defaults()->multi_option_policy(CLI::MultiOptionPolicy::TakeLast);
    AddFootageOptions(render, options);
    AddEffectOptions(render, options);
    AddOutputOptions(render, options);
    render.footer("Examples:\n"
                  "  chromastrander render -o palette.png\n"
                  "  chromastrander render shot.mov -o palette.png --mode luminance --depth 16\n"
                  "  chromastrander render film.mkv -o palette.png --columns 1920\n"
                  "  chromastrander render films/ --output-dir palettes --jobs 2 --columns 1920 "
                  "--keyframes\n"
                  "  chromastrander render frames/shot_%04d.png --rate 25 -o palette.png "
                  "--colors palette.csv");
}

} // namespace tool
