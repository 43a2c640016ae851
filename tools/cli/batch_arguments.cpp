#include "batch_arguments.h"

#include "path_text.h"
#include "whole_number.h"

#include <algorithm>
#include <stdexcept>
#include <string_view>

namespace tool {

namespace {

constexpr const char* OUTPUT_DIR = "--output-dir";
constexpr const char* JOBS = "--jobs";
// The options of the batch itself, and the outputs it names for each film:
// none of them is passed on to a film's render as given.
constexpr std::string_view NOT_FOR_EACH_FILM[] = {OUTPUT_DIR, "--csv",    "--html",  JOBS,
                                                  "--output", "--colors", "--report"};

// "3 films are given".
std::string SeveralFilms(const BatchOptions& batch)
{
    return std::to_string(batch.footage.size()) + " films are given";
}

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
    if (batch.footage.empty()) {
        return "--output-dir needs footage: name films, or a folder of them";
    }
    return std::nullopt;
}

bool IsForEachFilm(const CLI::Option& option)
{
    return !option.get_positional() &&
           std::ranges::none_of(NOT_FOR_EACH_FILM, [&option](std::string_view name) {
               return option.check_name(std::string(name));
           });
}

// The name that gives the option again: its first long name, or its short.
std::string NameOf(const CLI::Option& option)
{
    return option.get_lnames().empty() ? "-" + option.get_snames().front()
                                       : "--" + option.get_lnames().front();
}

} // namespace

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
    render.add_flag("--csv", batch.csv,
                    "With --output-dir: also write each palette as DIR/NAME.csv");
    render.add_flag("--html", batch.html,
                    "With --output-dir: also write each palette's page as DIR/NAME.html");
    render
        .add_option_function<std::string>(
            JOBS,
            [&batch](const std::string& text) {
                try {
                    batch.jobs = ParseWholeNumber(text, 1);
                } catch (const std::invalid_argument& reason) {
                    throw CLI::ValidationError(JOBS, text + ": " + reason.what());
                }
            },
            "With --output-dir: render up to N films at once, each in a process of its own "
            "[default: 1]")
        ->type_name("N");
}

bool IsBatch(const BatchOptions& batch)
{
    return !batch.output_dir.empty() || batch.footage.size() > 1;
}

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
    if (render.get_option(JOBS)->count() > 0) {
        return "--jobs renders several films at once: name them with --output-dir DIR";
    }
    return std::nullopt;
}

std::vector<std::string> OptionsForEachFilm(const CLI::App& render)
{
    std::vector<std::string> arguments;
    for (const CLI::Option* option : render.get_options()) {
        if (option == render.get_help_ptr() || option->count() == 0 || !IsForEachFilm(*option)) {
            continue;
        }
        const std::string name = NameOf(*option);
        for (const std::string& value : option->results()) {
            // One word each, so that a value that begins with a dash is
            // not taken for an option.
            arguments.push_back(name + "=" + value);
        }
    }
    return arguments;
}

} // namespace tool
