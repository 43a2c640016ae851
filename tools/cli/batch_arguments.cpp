/*
 * Declares the footage and batch options of the render command, then answers questions about what
 * was parsed. The parse fills the BatchOptions through references, and the later functions read
 * either that struct or the parser itself. RenderMistake comes before any rendering and uses
 * IsBatch to choose between the rules for a batch and those for one film. OptionsForEachFilm
 * rebuilds the words for a film's own render, leaving out what IsBatchOwn recognises.
 */
#include "batch_arguments.h"

#include "film_outputs.h"
#include "path_text.h"
#include "whole_number.h"

#include <algorithm>
#include <stdexcept>
#include <string_view>

namespace tool {

namespace {

// Each name is used both to declare its option and to recognise it later, so the two cannot drift
// apart.
constexpr const char* OUTPUT_DIR = "--output-dir";
constexpr const char* JOBS = "--jobs";
constexpr const char* FORCE = "--force";
constexpr const char* SHARD = "--shard";
// The options of the batch itself: none of them is passed on to a film's
// render as given, nor the outputs the batch names for each film.
constexpr std::string_view BATCH_OWN[] = {OUTPUT_DIR, JOBS, FORCE, SHARD};

// Goes by name, so a new batch option has to be added to BATCH_OWN, or it is passed on to every
// film's render.
bool IsBatchOwn(const CLI::Option& option)
{
    // A kind of output may have no batch flag; its null name matches nothing.
    const auto named = [&option](const char* name) { return name && option.check_name(name); };
    return std::ranges::any_of(BATCH_OWN,
                               [&named](std::string_view name) { return named(name.data()); }) ||
           std::ranges::any_of(FILM_OUTPUTS, [&named](const FilmOutputKind* kind) {
               return named(kind->option) || named(kind->batch_flag);
           });
}

// "K/N", K from 0 to N - 1.
BatchShard ParseShard(const std::string& text)
{
    // "1/4" splits into index 1 and count 4.
    const size_t slash = text.find('/');
    const std::string expected = "expected K/N, the K-th of N parts counted from 0, such as 0/4";
    if (slash == std::string::npos) {
        throw std::invalid_argument(expected);
    }
    BatchShard shard;
    try {
        shard.index = ParseWholeNumber(text.substr(0, slash), 0);
        shard.count = ParseWholeNumber(text.substr(slash + 1), 1);
    } catch (const std::invalid_argument&) {
        // Replaces the number parser's reason with the whole form expected, since either half may
        // be the wrong one.
        throw std::invalid_argument(expected);
    }
    // 3/4 is the last of four parts; 4/4 reads well as two numbers and is refused here.
    if (shard.index >= shard.count) {
        throw std::invalid_argument("the parts are counted from 0: K is at most N - 1");
    }
    return shard;
}

// "3 films are given".
std::string SeveralFilms(const BatchOptions& batch)
{
    return std::to_string(batch.footage.size()) + " films are given";
}

// Called only when IsBatch holds, so without a folder there are at least two films and the plural
// of SeveralFilms is right. The first mistake found is the one told: an output meant for one film
// comes before the missing folder, because its message already names --output-dir as the way out.
std::optional<std::string> BatchMistake(const BatchOptions& batch, const RenderOptions& options)
{
    const bool has_folder = !batch.output_dir.empty();
    if (!options.output.empty()) {
        return has_folder ? "--output and --output-dir both say where the palette goes: choose one"
                          : "--output names one palette, but " + SeveralFilms(batch) +
                                ": render them into a folder with --output-dir DIR";
    }
    if (options.colors) {
        return has_folder ? "--colors names one CSV: with --output-dir, --csv writes DIR/NAME.csv "
                            "beside each palette"
                          : "--colors names one CSV, but " + SeveralFilms(batch) +
                                ": use --output-dir DIR with --csv";
    }
    if (options.report) {
        return has_folder ? "--report names one page: with --output-dir, --html writes "
                            "DIR/NAME.html beside each palette"
                          : "--report names one page, but " + SeveralFilms(batch) +
                                ": use --output-dir DIR with --html";
    }
    if (!has_folder) {
        return SeveralFilms(batch) + ": name a folder for their palettes with --output-dir DIR";
    }
    // The folder alone makes a batch, so this is reached with no footage at all. One film's render
    // would fall back on the built-in footage instead.
    if (batch.footage.empty()) {
        return "--output-dir needs footage: name films, or a folder of them";
    }
    if (!batch.record.empty()) {
        return "--record tells of one film's render, not of a batch";
    }
    return std::nullopt;
}

bool IsForEachFilm(const CLI::Option& option)
{
    // Positionals are left out because the footage differs from film to film.
    return !option.get_positional() && !IsBatchOwn(option);
}

// The name that gives the option again: its first long name, or its short.
std::string NameOf(const CLI::Option& option)
{
    return option.get_lnames().empty() ? "-" + option.get_snames().front()
                                       : "--" + option.get_lnames().front();
}

} // namespace

// The callbacks and bound fields keep references to `batch`, which must therefore outlive the
// parse.
void AddBatchOptions(CLI::App& render, BatchOptions& batch)
{
    render
        .add_option("footage", batch.footage,
                    "Video file or image sequence (a pattern such as shot_%04d.png), or a folder "
                    "of videos; several with --output-dir; without any, built-in footage made in "
                    "code")
        ->type_name("FOOTAGE")
        ->multi_option_policy(CLI::MultiOptionPolicy::TakeAll);
    render
        .add_option_function<std::string>(
            OUTPUT_DIR, [&batch](const std::string& path) { batch.output_dir = PathOf(path); },
            "Render each film into DIR/NAME.png, NAME its file name without the extension "
            "(made if missing)")
        ->type_name("DIR");
    // `asked` points to a member of BatchOptions, so each flag sets the field that its table entry
    // names.
    for (const FilmOutputKind* kind : FILM_OUTPUTS) {
        if (kind->batch_flag) {
            render.add_flag(kind->batch_flag, batch.*kind->asked, kind->batch_help);
        }
    }
    render
        .add_option_function<std::string>(
            JOBS,
            [&batch](const std::string& text) {
                // The parser's caller catches CLI11's own errors around the parse, not
                // std::invalid_argument; rethrown as a ValidationError, a bad number is reported
                // as a usage error with the option and the text given.
                try {
                    batch.jobs = ParseWholeNumber(text, 1);
                } catch (const std::invalid_argument& reason) {
                    throw CLI::ValidationError(JOBS, text + ": " + reason.what());
                }
            },
            "With --output-dir: render up to N films at once, each in a process of its own "
            "[default: 1]")
        ->type_name("N");
    render.add_flag(FORCE, batch.force,
                    "With --output-dir: render every film again, even those whose record "
                    "(DIR/NAME.json) says they were rendered from the same footage and options");
    render
        .add_option_function<std::string>(
            SHARD,
            [&batch](const std::string& text) {
                // Translated for the same reason as in --jobs.
                try {
                    batch.shard = ParseShard(text);
                } catch (const std::invalid_argument& reason) {
                    throw CLI::ValidationError(SHARD, text + ": " + reason.what());
                }
            },
            "With --output-dir: render only the K-th of N parts of the films (K from 0, the "
            "films dealt round in order), so that N runs, on any machines, cover them once")
        ->type_name("K/N");
    // How a batch's film reports back, named by the batch: not for people.
    render
        .add_option_function<std::string>(
            RECORD_OUTPUT.option,
            [&batch](const std::string& path) { batch.record = PathOf(path); }, "")
        ->group("");
}

bool IsBatch(const BatchOptions& batch)
{
    // Two films without a folder count as a batch too, so that BatchMistake can ask for the
    // folder.
    return !batch.output_dir.empty() || batch.footage.size() > 1;
}

// Needs AddBatchOptions to have run on `render`: get_option throws for a name that was not
// declared.
std::optional<std::string> RenderMistake(const CLI::App& render, const BatchOptions& batch,
                                         const RenderOptions& options)
{
    if (IsBatch(batch)) {
        return BatchMistake(batch, options);
    }
    if (batch.csv) {
        return "--csv goes with --output-dir; with --output, name the CSV with --colors";
    }
    if (batch.html) {
        return "--html goes with --output-dir; with --output, name the page with --report";
    }
    // Counts the uses rather than looking at the value, so that --jobs 1, the same as the default,
    // is refused as well.
    if (render.get_option(JOBS)->count() > 0) {
        return "--jobs renders several films at once: name them with --output-dir DIR";
    }
    for (const char* option : {FORCE, SHARD}) {
        if (render.get_option(option)->count() > 0) {
            return std::string(option) + " goes with a batch: name its films with --output-dir DIR";
        }
    }
    return std::nullopt;
}

// The words follow the order in which the options were declared, whatever order they were given
// in.
std::vector<std::string> OptionsForEachFilm(const CLI::App& render)
{
    std::vector<std::string> arguments;
    for (const CLI::Option* option : render.get_options()) {
        // An option that was not given is left out, so the film's render applies its own default.
        if (option == render.get_help_ptr() || option->count() == 0 || !IsForEachFilm(*option)) {
            continue;
        }
        const std::string name = NameOf(*option);
        // An option holding several values is repeated once for each; --columns 1920 becomes the
        // single word --columns=1920.
        for (const std::string& value : option->results()) {
            // One word each, so that a value that begins with a dash is
            // not taken for an option.
            arguments.push_back(name + "=" + value);
        }
    }
    return arguments;
}

} // namespace tool
