#include "film_render.h"

#include "film_record.h"
#include "path_text.h"
#include "render_job.h"
#include "tool_error.h"

#include <chrono>

namespace tool {

namespace {

using Clock = std::chrono::steady_clock;

double SecondsSince(Clock::time_point start)
{
    return std::chrono::duration<double>(Clock::now() - start).count();
}

std::vector<std::string> WrittenBy(const RenderOptions& options)
{
    std::vector<std::string> written{TextOf(options.output.filename())};
    for (const auto& output : {options.colors, options.report}) {
        if (output) {
            written.push_back(TextOf(output->filename()));
        }
    }
    return written;
}

} // namespace

void RenderFilm(const RenderOptions& options, const std::vector<std::string>& arguments,
                const std::filesystem::path& record)
{
    // The footage as it is before it is read: should it change during the
    // render, the record does not match it afterwards.
    FilmRecord film = RecordAsked(options.footage, arguments, options);
    const Clock::time_point start = Clock::now();
    RenderDone done;
    try {
        done = RunRender(options);
    } catch (const Interrupted&) {
        throw;
    } catch (const ToolError& failure) {
        film.error = failure.what();
        film.seconds = SecondsSince(start);
        try {
            WriteFilmRecord(record, film);
        } catch (const ToolError&) {
            // the batch records the failure itself when no record is left
        }
        throw;
    }
    film.succeeded = true;
    film.module_version = done.module;
    film.rendered = done.rendered;
    film.frames = done.frames;
    film.duration = done.duration;
    film.seconds = SecondsSince(start);
    film.outputs = WrittenBy(options);
    WriteFilmRecord(record, film);
}

} // namespace tool
