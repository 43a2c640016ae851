// chromastrander: plays footage through the Chromastrander effect, with our
// host standing in for the compositing application, and writes its palette.
#include "about_command.h"
#include "batch_arguments.h"
#include "batch_job.h"
#include "console_window.h"
#include "cpu_level.h"
#include "dropped_footage.h"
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
#include <filesystem>
#include <new>
#include <optional>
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
    tool::RunRender(options);
    return EXIT_SUCCESS;
}

// The program's commands, their options and what each was given.
class Program {
  public:
    Program();
    Program(const Program&) = delete;
    Program& operator=(const Program&) = delete;

    std::vector<std::string> CommandNames() const;
    // Runs what the words ask, the program's name first; returns the exit
    // status.
    int Run(const std::vector<std::string>& words);

  private:
    int RunCommand();

    CLI::App app_{"Plays footage through the Chromastrander effect and writes the palette it "
                  "draws: one stripe per frame, in the frame's average colour.",
                  "chromastrander"};
    tool::RenderOptions render_options_;
    tool::BatchOptions batch_options_;
    CLI::App* render_ = nullptr;
    std::optional<std::filesystem::path> about_plugin_;
    CLI::App* about_ = nullptr;
    std::string help_topic_;
    CLI::App* help_ = nullptr;
};

Program::Program()
{
    // Options are --names on every system: on Windows, CLI11 would also take
    // an argument that starts with / for an option, such as /films/a.mp4.
    app_.allow_windows_style_options(false);
    app_.require_subcommand(0, 1);
    app_.allow_extras(); // left over, to be named with the nearest known name
    app_.set_version_flag("--version", tool::ProgramVersion(), "Print the version and exit");

    render_ = app_.add_subcommand("render", "Render footage through the effect into a "
                                            "palette PNG");
    tool::AddRenderOptions(*render_, render_options_);
    tool::AddBatchOptions(*render_, batch_options_);
    render_->allow_extras();

    about_ = app_.add_subcommand("about", "Print the effect's About text");
    about_
        ->add_option_function<std::string>(
            "--plugin", [this](const std::string& path) { about_plugin_ = tool::PathOf(path); },
            tool::PluginHelp())
        ->type_name("PATH");
    about_->allow_extras();

    help_ = tool::AddHelpCommand(app_, help_topic_);
    app_.footer("A command's options: chromastrander help COMMAND, or chromastrander COMMAND "
                "--help\n\n"
                "chromastrander FILM, as when a film is dropped onto the program: renders it "
                "over " +
                std::to_string(tool::DROPPED_FILM_COLUMNS) +
                " columns into NAME.png and NAME.html beside it;\n"
                "chromastrander FOLDER: each film in FOLDER likewise");
}

std::vector<std::string> Program::CommandNames() const
{
    std::vector<std::string> names;
    for (const CLI::App* command : app_.get_subcommands({})) {
        names.push_back(command->get_name());
    }
    return names;
}

int Program::Run(const std::vector<std::string>& words)
{
    // CLI11 reads the words last first, without the program's name.
    std::vector<std::string> backwards(words.rbegin(), words.rend() - 1);
    try {
        app_.parse(backwards);
    } catch (const CLI::Success& done) {
        return app_.exit(done); // --help, --version
    } catch (const CLI::ParseError& error) {
        return tool::ReportUsageError(app_, error.what());
    }
    if (const auto unexpected = tool::UnexpectedArgument(app_)) {
        return tool::ReportUsageError(app_, *unexpected);
    }
    if (*help_) {
        return tool::RunHelp(app_, *help_, help_topic_);
    }
    if (!*render_ && !*about_) {
        return tool::ReportUsageError(app_, "name a command: render, about or help");
    }
    if (*render_) {
        if (const auto mistake = tool::RenderMistake(*render_, batch_options_, render_options_)) {
            return tool::ReportUsageError(app_, *mistake);
        }
        // A level forced for the conversion's passes must be one this
        // processor runs.
        if (const auto problem = tool::CpuLevelProblem()) {
            Report(problem->c_str());
            return tool::EXIT_USAGE;
        }
    }
    return RunCommand();
}

int Program::RunCommand()
{
    av_log_set_level(render_options_.verbose ? AV_LOG_WARNING : AV_LOG_QUIET);
    try {
        if (*render_) {
            return RunRenderCommand(*render_, batch_options_, render_options_);
        }
        tool::RunAbout(about_plugin_);
    } catch (const tool::Interrupted& stop) {
        return ReportInterrupted(stop.signal());
    } catch (const tool::CommandLineError& mistake) {
        return tool::ReportUsageError(app_, mistake.what());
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
    av_log_set_level(AV_LOG_QUIET); // failures are reported here, in one line each
    tool::SpeakUtf8();
    tool::ProgramArguments arguments(argc, argv);
    const std::vector<std::string> words(arguments.values(),
                                         arguments.values() + arguments.count());
    Program program;
    const auto dropped = tool::DroppedFootageCommand(words, program.CommandNames());
    // Started from Explorer, with footage dropped onto the program or with
    // nothing (a double click): the window that shows the run closes as it
    // ends, unless the user is given time to read it. A double click is
    // shown the help.
    const bool from_explorer = dropped || words.size() == 1;
    if (!from_explorer || !tool::ConsoleWindowIsThisRunsAlone()) {
        return program.Run(dropped ? *dropped : words);
    }
    const int status =
        program.Run(dropped ? *dropped : std::vector<std::string>{words[0], "--help"});
    if (status < EXIT_SIGNALLED) {
        tool::WaitForKeyBeforeClosing();
    }
    return status;
}
