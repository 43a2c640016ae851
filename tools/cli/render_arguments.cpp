/*
 * Declares the render command's options on a CLI11 app, with callbacks that parse and store values
 * in a RenderOptions and flags that CLI11 writes there directly. Declaration comes first and
 * parsing later, so whatever the callbacks refer to must still be alive when the command line is
 * read. Parsers report bad text with std::invalid_argument, which ParsedOrRejected turns into
 * CLI11's own error. Conditions between two options are left to CLI11's needs and to a check made
 * after the parse.
 */
#include "render_arguments.h"

#include "column_plan.h"
#include "crop_rect.h"
#include "film_outputs.h"
#include "footage_name.h"
#include "frame_position.h"
#include "path_text.h"
#include "plugin_location.h"
#include "whole_number.h"

#include <stdexcept>

namespace tool {

namespace {

// Turns a parser's complaint into CLI11's one-line validation error.
template <typename Parse>
auto ParsedOrRejected(const std::string& option, const std::string& text, Parse parse)
{
    // Only std::invalid_argument is translated; any other exception passes through unchanged. The
    // error carries the option, the text as typed and the parser's reason, so --mode blue ends as
    // "--mode: blue: choose color or luminance".
    try {
        return parse(text);
    } catch (const std::invalid_argument& reason) {
        throw CLI::ValidationError(option, text + ": " + reason.what());
    }
}

// Letter case is ignored and both spellings of colour are taken, so Color and COLOUR give the same
// mode. Anything else throws, for ParsedOrRejected to report.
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

// Compares the text itself, not a number read from it, so 08 or 16.0 is refused along with other
// depths.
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

// Matches whole words in any letter case, as ParseMode does; the hyphen in as-is is required.
HdrHandling ParseHdr(const std::string& text)
{
    const std::string name = CLI::detail::to_lower(text);
    if (name == "sdr") {
        return HdrHandling::ToSdr;
    }
    if (name == "as-is") {
        return HdrHandling::AsIs;
    }
    throw std::invalid_argument("choose sdr or as-is");
}

// Accepts 1 to MAX_COLUMNS, both ends included. A word, a zero and a number too large all get the
// same message, which states the whole range.
int64_t ParseColumnCount(const std::string& text)
{
    const std::string expected = "expected a whole number from 1 to " +
                                 std::to_string(MAX_COLUMNS) + ", the columns the effect keeps";
    int64_t columns = 0;
    // ParseWholeNumber is told only the lower bound, so its complaint could not mention the upper
    // one; it is caught here and replaced.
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
    // The lambda copies name, minimum and store because it runs during the parse, after this call
    // and its reference parameters are gone. The value arrives as a string so that
    // ParseWholeNumber, not CLI11's own conversion, decides what counts as a number. The option is
    // returned so that a caller can adjust it further.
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

// A place in the footage, a frame number or a time, stored by `store`.
template <typename Store>
CLI::Option* AddPosition(CLI::App& app, const std::string& name, Store store,
                         const std::string& help)
{
    // Captures by copy for the same reason as AddCount. Only the text is at hand here, not the
    // footage or its rate, so the place is kept as a FramePosition.
    return app
        .add_option_function<std::string>(
            name,
            [name, store](const std::string& text) {
                store(ParsedOrRejected(name, text, ParseFramePosition));
            },
            help)
        ->type_name("FRAME|TIME");
}

// --crop: "auto", or the picture's rectangle.
void ParseCrop(RenderOptions& options, const std::string& text)
{
    // The word auto is settled before the rectangle parser sees the text, and leaves an AutoCrop
    // in the field in place of a rectangle, which is not known yet.
    if (CLI::detail::to_lower(text) == "auto") {
        options.crop = AutoCrop{};
        return;
    }
    options.crop = ParsedOrRejected("--crop", text, [](const std::string& rect) {
        // Text without a single digit cannot be a rectangle and is more likely a misspelt word,
        // such as atuo, so the answer offers both choices. Once there is a digit, ParseCropRect
        // judges the text and any complaint is its own.
        if (rect.find_first_of("0123456789") == std::string::npos) {
            throw std::invalid_argument("choose auto, or WIDTHxHEIGHT+X+Y such as 1920x800+0+140");
        }
        return ParseCropRect(rect);
    });
}

// The lambdas here and in the other Add functions hold options by reference, so the caller's
// RenderOptions must outlive the parse and stay at the same address.
void AddFootageOptions(CLI::App& render, RenderOptions& options)
{
    render
        .add_option_function<std::string>(
            "--rate",
            [&options](const std::string& text) {
                options.rate = ParsedOrRejected("--rate", text, ParseFrameRate);
            },
            "Frame rate (25, 29.97 or 24000/1001) at which the frames play one after "
            "another; a video of variable frame rate (a phone's) is played at it in its own "
            "time, each frame the picture on screen then [default: the video's own, a variable "
            "one's nominal rate; 24 for image sequences and the built-in footage]")
        ->type_name("FPS");
    AddPosition(
        render, "--start", [&options](FramePosition start) { options.start = start; },
        "Start at this frame (a number, from 0) or time (1:30, 1:02:03.5 or 90.5s: the frame "
        "on screen then), frame 0 to the effect [default: 0]");
    // A minimum of 1 turns away --frames 0, which would ask for an empty render.
    AddCount(
        render, "--frames", 1, [&options](int64_t count) { options.frames = count; },
        "Render at most N frames");
    AddPosition(
        render, "--end", [&options](FramePosition end) { options.end = end; },
        "End before this frame or time: the frames that start before it are rendered "
        "(--start 1:30 --end 1:52:10) [default: the footage's end]");
    // The 30001 in this help is plain text, as it is under --size, while ParseColumnCount builds
    // its message from MAX_COLUMNS; a change to that constant has to be carried into both texts by
    // hand.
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
        .add_option_function<std::string>(
            "--crop", [&options](const std::string& text) { ParseCrop(options, text); },
            "Lend the effect only the picture inside black bars (letterbox, pillarbox), which "
            "would darken every column: auto finds it in frames spread over the footage, "
            "WIDTHxHEIGHT+X+Y names it in the footage's pixels as shown, a rotated (portrait) "
            "video upright (1920x800+0+140) [default: the whole frame]")
        ->type_name("auto|WxH+X+Y");
    // needs looks the name up among the options already added and throws if it is absent, so
    // --columns must be declared before this flag. On the command line, --keyframes without
    // --columns is then an error.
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
    // Frames count from 0, so 0 is a valid value here, unlike for --frames. The second type_name
    // replaces the N that AddCount set, since this is a position and not an amount.
    AddCount(
        render, "--flush-at", 0, [&options](int64_t frame) { options.flush_at = frame; },
        "Press the effect's Flush Buffer button just before this frame")
        ->type_name("FRAME");
    render
        .add_option_function<std::string>(
            "--plugin", [&options](const std::string& path) { options.plugin = PathOf(path); },
            PluginHelp())
        ->type_name("PATH");
}

void AddLightOptions(CLI::App& render, RenderOptions& options)
{
    render
        .add_option_function<std::string>(
            "--hdr",
            [&options](const std::string& text) {
                options.light.hdr = ParsedOrRejected("--hdr", text, ParseHdr);
            },
            "HDR footage (PQ or HLG): tone-map it to SDR BT.709, HDR reference white to white, "
            "or lend its coded values as they are, which look washed out [default: sdr]")
        ->type_name("sdr|as-is");
    // CLI11 keeps a reference to the field and writes it during the parse, so no callback is
    // needed.
    render.add_flag(
        "--linear", options.light.linear,
        "Play the footage in linear light, as the application's linearized working space "
        "does: frames decoded with the sRGB curve, lent at 16 bits, the palette encoded back. "
        "Fine detail then averages to the light it gives, not darker");
}

void AddOutputOptions(CLI::App& render, RenderOptions& options)
{
    // CLI11 takes several names for one option as a comma-separated list, so joining "-o," to the
    // long name gives both forms. The long names of the three output files come from constants,
    // not from literals repeated here.
    render
        .add_option_function<std::string>(
            std::string("-o,") + PALETTE_OUTPUT.option,
            [&options](const std::string& path) { options.output = PathOf(path); },
            "Where to write the palette PNG [default: NAME.png in the current folder, NAME the "
            "footage's file name without its extension]")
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
            CSV_OUTPUT.option,
            [&options](const std::string& path) { options.colors = PathOf(path); },
            "Also write each frame's column as CSV: column,red,green,blue as drawn "
            "(0..255, or 0..32768 at 16 bits); with --keyframes, a fifth column: the frame "
            "each column was lent")
        ->type_name("FILE.csv");
    render
        .add_option_function<std::string>(
            PAGE_OUTPUT.option,
            [&options](const std::string& path) { options.report = PathOf(path); },
            "Also write a page of the palette to open in a browser, one file that needs nothing "
            "else: point at a column for its frame, time and colour; lightness, saturation and "
            "hue over time")
        ->type_name("FILE.html");
    render.add_flag("-v,--verbose", options.verbose,
                    "Describe the plug-in, its parameters, the footage and the output");
}

} // namespace

std::string PluginHelp()
{
    return std::string("Plug-in module to load [default: ") + MODULE_FILE_NAME +
           " beside this program]";
}

void AddRenderOptions(CLI::App& render, RenderOptions& options)
{
    // A repeated option takes its last value, as in most command-line tools.
    render.option_defaults()->multi_option_policy(CLI::MultiOptionPolicy::TakeLast);
    // The groups come after the defaults are set: an option copies them when it is added, so one
    // added earlier would keep CLI11's own policy, which rejects a repeated value.
    AddFootageOptions(render, options);
    AddEffectOptions(render, options);
    AddLightOptions(render, options);
    AddOutputOptions(render, options);
    // Runs once render's arguments are read and the option callbacks have filled options, so the
    // check does not depend on which option was typed first. --end 500 --frames 100 would name two
    // stops with no rule for which wins; --start goes with either.
    render.parse_complete_callback([&options] {
        if (options.end && options.frames) {
            throw CLI::ValidationError("--end and --frames both say where the render stops: "
                                       "give one of them",
                                       CLI::ExitCodes::ValidationError);
        }
    });
    render.footer("Examples:\n"
                  "  chromastrander render -o palette.png\n"
                  "  chromastrander render shot.mov -o palette.png --mode luminance --depth 16\n"
                  "  chromastrander render film.mkv -o palette.png --columns 1920 --crop auto "
                  "--report palette.html\n"
                  "  chromastrander render film.mkv -o palette.png --start 1:30 --end 1:52:10\n"
                  "  chromastrander render hdr_master.mov -o palette.png --hdr as-is\n"
                  "  chromastrander render foliage.mp4 -o palette.png --linear\n"
                  "  chromastrander render films/ --output-dir palettes --jobs 2 --columns 1920 "
                  "--keyframes\n"
                  "  chromastrander render frames/shot_%04d.png --rate 25 -o palette.png "
                  "--colors palette.csv");
}

// The extension is appended as text, not swapped in with replace_extension, so a dot within the
// footage's name survives: shot.v2 becomes shot.v2.png, not shot.png.
std::filesystem::path DefaultOutput(const std::string& footage)
{
    if (footage.empty()) {
        return "palette.png";
    }
    return PathOf(FootageName(footage) + ".png");
}

} // namespace tool
