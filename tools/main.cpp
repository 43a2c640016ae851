// chromastrander: plays footage through the Chromastrander effect, with our
// host standing in for the compositing application, and writes its palette.
#include "about_command.h"
#include "render_job.h"
#include "render_options.h"
#include "tool_error.h"

extern "C" {
#include <libavutil/log.h>
}

#include <CLI/CLI.hpp>

#include <cstdio>
#include <cstdlib>
#include <new>

namespace {

// Separate exit codes let scripts tell a mistyped command line from a failed render; 130 is the
// shell convention for a program stopped by Ctrl-C, 128 plus signal 2.
constexpr int EXIT_USAGE = 2;
constexpr int EXIT_INTERRUPTED = 130;

void Report(const char* message)
{
    std::fprintf(stderr, "chromastrander: %s\n", message);
}

} // namespace

int main(int argc, char** argv)
{
    av_log_set_level(AV_LOG_QUIET); // failures are reported here, in one line each
    CLI::App app{"Plays footage through the Chromastrander effect and writes the palette it "
                 "draws: one stripe per frame, in the frame's average colour.",
                 "chromastrander"};
    // Exactly one subcommand must be given, so below, anything but render can only be about.
    app.require_subcommand(1);

    tool::RenderOptions render_options;
    CLI::App* render = app.add_subcommand("render", "Render footage through the effect into a "
                                                    "palette PNG");
    tool::AddRenderOptions(*render, render_options);

    // The option's callback writes here by reference during parsing, so this must stay alive until
    // parse returns. It stays empty when --plugin is not given.
    std::optional<std::filesystem::path> about_plugin;
    CLI::App* about = app.add_subcommand("about", "Print the effect's About text");
    about
        ->add_option_function<std::string>(
            "--plugin", [&about_plugin](const std::string& path) { about_plugin = path; },
            "Plug-in module to load [default: chromastrander.so beside this program]")
        ->type_name("PATH");

    try {
        // Help also arrives as an exception. Success derives from ParseError, so it must be caught
        // first, or --help would be reported as a usage error.
        app.parse(argc, argv);
    } catch (const CLI::Success& done) {
        return app.exit(done); // --help
    } catch (const CLI::ParseError& error) {
        std::fprintf(stderr, "chromastrander: %s (see chromastrander --help)\n", error.what());
        return EXIT_USAGE;
    }

    // Only now is --verbose known, so FFmpeg's log stays quiet until the command line is parsed.
    av_log_set_level(render_options.verbose ? AV_LOG_WARNING : AV_LOG_QUIET);
    try {
        if (*render) {
            tool::RunRender(render_options);
        } else {
            tool::RunAbout(about_plugin);
        }
    } catch (const tool::Interrupted& stop) {
        Report(stop.what());
        return EXIT_INTERRUPTED;
    } catch (const std::bad_alloc&) {
        // A fixed text, as the exception's own message would tell the user little. This handler
        // must precede the one for std::exception, its base class.
        Report("out of memory");
        return EXIT_FAILURE;
    } catch (const std::exception& failure) {
        Report(failure.what());
        return EXIT_FAILURE;
    }
    return EXIT_SUCCESS;
}
