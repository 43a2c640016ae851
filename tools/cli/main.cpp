// chromastrander: plays footage through the Chromastrander effect, with our
// host standing in for the compositing application, and writes its palette.
#include "about_command.h"
#include "archive_index.h"
#include "batch_arguments.h"
#include "batch_job.h"
#include "console_window.h"
#include "cpu_level.h"
#include "dropped_footage.h"
#include "ffmpeg_log.h"
#include "film_render.h"
#include "help_command.h"
#include "interrupt.h"
#include "path_text.h"
#include "program_arguments.h"
#include "program_version.h"
#include "render_arguments.h"
#include "render_job.h"
#include "tool_error.h"
#include "usage_error.h"

extern "C" {
#include <libavutil/log.h>
}

#include <CLI/CLI.hpp>

#include <cstdio>
#include <cstdlib>
#include <new>
#include <string>
#include <vector>

namespace {

// A program that a signal ends exits with 128 + its number.
constexpr int EXIT_SIGNALLED = 128;

int Report(const char* message)
{
    std::fprintf(stderr, "chromastrander: %s\n", message);
    return EXIT_FAILURE;
}

int ReportInterrupted(int signal)
{
    Report("interrupted");
    return EXIT_SIGNALLED + signal;
}

// The render command: one film, or a batch of them, each rendered by a copy
// of this program given the options as they were given here.
int RunRenderCommand(const CLI::App& render, tool::BatchOptions& batch,
                     tool::RenderOptions& options)
{
    if (tool::IsBatch(batch)) {
        batch.film_arguments = tool::OptionsForEachFilm(render);
        return tool::RunBatch(batch, options);
    }
    options.footage = batch.footage.empty() ? "" : batch.footage.front();
    if (options.output.empty()) {
        options.output = tool::DefaultOutput(options.footage);
    }
    if (!batch.record.empty()) {
        tool::RenderFilm(options, tool::OptionsForEachFilm(render), batch.record);
    } else {
        tool::RunRender(options);
    }
    return EXIT_SUCCESS;
}

// The index command: DIR/index.html from the records of the films there.
int RunIndexCommand(const std::filesystem::path& folder)
{
    const tool::ArchiveIndex index = tool::WriteArchiveIndex(folder);
    std::printf("%s: %zu %s", tool::TextOf(index.page).c_str(), index.films,
                index.films == 1 ? "palette" : "palettes");
    if (index.failed > 0) {
        std::printf(", %zu %s failed", index.failed, index.failed == 1 ? "film" : "films");
    }
    std::printf("\n");
    return EXIT_SUCCESS;
}

// With --verbose, what FFmpeg said on the way, after the rest.
void SayWhatFfmpegSaid(const tool::RenderOptions& options)
{
    if (!options.verbose) {
        return;
    }
    for (const std::string& message : tool::FfmpegMessages()) {
        std::printf("ffmpeg      %s\n", message.c_str());
    }
    std::fflush(stdout);
}

// Runs the command, then says what FFmpeg said, whether it failed or not.
template <typename Command> int Run(const tool::RenderOptions& options, Command command)
{
    struct Afterwards {
        const tool::RenderOptions& options;
        ~Afterwards() { SayWhatFfmpegSaid(options); }
    } afterwards{options};
    return command();
}

std::vector<std::string> CommandNames(const CLI::App& app)
{
    std::vector<std::string> names;
    for (const CLI::App* command : app.get_subcommands({})) {
        names.push_back(command->get_name());
    }
    return names;
}

// The program, run on `words` (its name first). Started from Explorer, with
// footage dropped onto it or with nothing (a double click), in a console
// window opened for it alone, which closes as the run ends, it sets
// `keep_window`; a double click is shown the help.
int RunProgram(std::vector<std::string> words, bool& keep_window)
{
    CLI::App app{"Plays footage through the Chromastrander effect and writes the palette it "
                 "draws: one stripe per frame, in the frame's average colour.",
                 "chromastrander"};
    // Options are --names on every system: on Windows, CLI11 would also take
    // an argument that starts with / for an option, such as /films/a.mp4.
    app.allow_windows_style_options(false);
    app.require_subcommand(0, 1);
    app.allow_extras(); // left over, to be named with the nearest known name
    app.set_version_flag("--version", tool::ProgramVersion(), "Print the version and exit");

    tool::RenderOptions render_options;
    CLI::App* render = app.add_subcommand("render", "Render footage through the effect into a "
                                                    "palette PNG");
    tool::AddRenderOptions(*render, render_options);
    tool::BatchOptions batch_options;
    tool::AddBatchOptions(*render, batch_options);
    render->allow_extras();

    std::optional<std::filesystem::path> about_plugin;
    CLI::App* about = app.add_subcommand("about", "Print the effect's About text");
    about
        ->add_option_function<std::string>(
            "--plugin",
            [&about_plugin](const std::string& path) { about_plugin = tool::PathOf(path); },
            tool::PluginHelp())
        ->type_name("PATH");
    about->allow_extras();

    std::filesystem::path index_folder;
    CLI::App* index = app.add_subcommand(
        "index", "Write DIR/index.html, the palettes of the films a batch rendered into DIR, "
                 "one under the other");
    index
        ->add_option_function<std::string>(
            "folder",
            [&index_folder](const std::string& path) { index_folder = tool::PathOf(path); },
            "The folder the batch rendered into (--output-dir), its films' records (NAME.json) "
            "in it")
        ->type_name("DIR")
        ->required();
    index->footer("Examples:\n"
                  "  chromastrander render films/ --output-dir palettes --shard 0/2\n"
                  "  chromastrander render films/ --output-dir palettes --shard 1/2\n"
                  "  chromastrander index palettes");
    index->allow_extras();

    std::string help_topic;
    CLI::App* help = tool::AddHelpCommand(app, help_topic);
    app.footer("A command's options: chromastrander help COMMAND, or chromastrander COMMAND "
               "--help\n\n"
               "chromastrander FILM, as when a film is dropped onto the program: renders it over " +
               std::to_string(tool::DROPPED_FILM_COLUMNS) +
               " columns into NAME.png and NAME.html beside it;\n"
               "chromastrander FOLDER: each film in FOLDER likewise");

    // Asked before the run starts processes of its own, which share the window.
    if (const auto dropped = tool::DroppedFootageCommand(words, CommandNames(app))) {
        words = *dropped;
        keep_window = tool::ConsoleWindowIsThisRunsAlone();
    } else if (words.size() == 1 && tool::ConsoleWindowIsThisRunsAlone()) {
        words.push_back("--help");
        keep_window = true;
    }
    // CLI11 reads the words last first, without the program's name.
    std::vector<std::string> backwards(words.rbegin(), words.rend() - 1);
    try {
        app.parse(backwards);
    } catch (const CLI::Success& done) {
        return app.exit(done); // --help, --version
    } catch (const CLI::ParseError& error) {
        return tool::ReportUsageError(app, error.what());
    }
    if (const auto unexpected = tool::UnexpectedArgument(app)) {
        return tool::ReportUsageError(app, *unexpected);
    }
    if (*help) {
        return tool::RunHelp(app, *help, help_topic);
    }
    if (!*render && !*about && !*index) {
        return tool::ReportUsageError(app, "name a command: render, index, about or help");
    }

    if (*render) {
        if (const auto mistake = tool::RenderMistake(*render, batch_options, render_options)) {
            return tool::ReportUsageError(app, *mistake);
        }
        // A level forced for the conversion's passes must be one this
        // processor runs.
        if (const auto problem = tool::CpuLevelProblem()) {
            Report(problem->c_str());
            return tool::EXIT_USAGE;
        }
    }

    av_log_set_level(render_options.verbose ? AV_LOG_WARNING : AV_LOG_QUIET);
    try {
        if (*render) {
            return Run(render_options,
                       [&] { return RunRenderCommand(*render, batch_options, render_options); });
        }
        if (*index) {
            return RunIndexCommand(index_folder);
        }
        tool::RunAbout(about_plugin);
    } catch (const tool::Interrupted& stop) {
        return ReportInterrupted(stop.signal());
    } catch (const tool::CommandLineError& mistake) {
        return tool::ReportUsageError(app, mistake.what());
    } catch (const std::bad_alloc&) {
        return Report("out of memory");
    } catch (const std::exception& failure) {
        // A signal may also break off what the system was doing (a file
        // being opened): the signal, not the failure it caused, is the news.
        if (const int signal = tool::InterruptingSignal()) {
            return ReportInterrupted(signal);
        }
        return Report(failure.what());
    }
    return EXIT_SUCCESS;
}

} // namespace

int main(int argc, char** argv)
{
    // Each message on standard error written as it is printed, as C has
    // it: Windows' runtime holds back what goes to a file until the
    // program ends, and would lose it if the end came another way.
    std::setvbuf(stderr, nullptr, _IONBF, 0);
    // FFmpeg's lines never reach the terminal as they are; failures are
    // reported here, in one line each.
    tool::CatchFfmpegLog();
    av_log_set_level(AV_LOG_QUIET);
    tool::SpeakUtf8();
    tool::ProgramArguments arguments(argc, argv);
    bool keep_window = false;
    const int status =
        RunProgram({arguments.values(), arguments.values() + arguments.count()}, keep_window);
    if (keep_window && status < EXIT_SIGNALLED) {
        tool::WaitForKeyBeforeClosing();
    }
    return status;
}
