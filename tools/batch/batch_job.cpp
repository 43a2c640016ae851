#include "batch_job.h"

#include "archive_index.h"
#include "batch_plan.h"
#include "batch_progress.h"
#include "batch_summary.h"
#include "child_process.h"
#include "film_record.h"
#include "interrupt.h"
#include "output_file.h"
#include "path_text.h"
#include "progress_bar.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <sstream>
#include <system_error>

namespace tool {

namespace {

using Clock = std::chrono::steady_clock;
using State = FilmResult::State;

// Refused before any film renders, as a mistake on the command line is.
constexpr int EXIT_REFUSED = 2;
// How often the progress line's clock moves on.
constexpr auto REDRAW_INTERVAL = std::chrono::milliseconds(250);
constexpr const char* PREFIX = "chromastrander: ";

// The arguments of one film's own render: the batch's options as given,
// then its outputs and its footage, after "--" so that a name beginning
// with a dash is not read as an option.
std::vector<std::string> FilmArguments(const BatchOptions& batch, const Film& film)
{
    std::vector<std::string> arguments{"render"};
    arguments.insert(arguments.end(), batch.film_arguments.begin(), batch.film_arguments.end());
    for (const FilmOutput& output : film.outputs) {
        arguments.push_back(output.kind->option);
        arguments.push_back(TextOf(output.path));
    }
    arguments.push_back("--");
    arguments.push_back(film.footage);
    return arguments;
}

// Whether the outputs the batch asks of `film` are there, each written by
// the render that `record` tells of.
bool OutputsThere(const Film& film, const FilmRecord& record)
{
    return std::ranges::all_of(film.outputs, [&record](const FilmOutput& output) {
        std::error_code error;
        return output.kind == &RECORD_OUTPUT ||
               (std::ranges::find(record.outputs, TextOf(output.path.filename())) !=
                    record.outputs.end() &&
                std::filesystem::is_regular_file(output.path, error));
    });
}

// The lines a film's render wrote on standard error, passed on with the
// film's name after the program's ("chromastrander: a.mp4: warning: ...").
// Returns the last such line's message: a failed render's error.
std::string PassOnErrors(const std::string& errors, const Film& film, bool quiet)
{
    std::string last;
    std::istringstream lines(errors);
    for (std::string line; std::getline(lines, line);) {
        if (line.starts_with(PREFIX)) {
            last = line.substr(std::string_view(PREFIX).size());
            line = PREFIX + film.footage + ": " + last;
        }
        if (!quiet) {
            std::fprintf(stderr, "%s\n", line.c_str());
        }
    }
    std::fflush(stderr);
    return last;
}

// A film's failure, said in the film's name.
void ReportFailure(const Film& film, const std::string& error)
{
    std::fprintf(stderr, "%s%s: %s\n", PREFIX, film.footage.c_str(), error.c_str());
    std::fflush(stderr);
}

std::string EndedBySignal(const ChildEnd& end)
{
    return "the render ended on " + SignalText(end.signal) + " (signal " +
           std::to_string(end.signal) + ")";
}

void MakeFolder(const std::filesystem::path& folder)
{
    std::error_code error;
    if (std::filesystem::exists(folder, error) && !std::filesystem::is_directory(folder, error)) {
        throw ToolError("cannot write into " + TextOf(folder) + ": it is not a folder");
    }
    std::filesystem::create_directories(folder, error);
    if (error) {
        throw ToolError("cannot make the folder " + TextOf(folder) + ": " + error.message());
    }
}

std::string FilmsText(size_t count)
{
    return std::to_string(count) + (count == 1 ? " film" : " films");
}

// What was found and left aside before the films render.
void TellFound(const BatchPlan& plan, const BatchOptions& batch, bool verbose)
{
    for (const std::string& folder : plan.empty_folders) {
        Warn(nullptr, folder + " holds no video");
    }
    if (!verbose) {
        return;
    }
    for (const PassedOver& file : plan.passed_over) {
        std::printf("passed over %s: %s\n", file.file.c_str(), file.why.c_str());
    }
    if (batch.shard) {
        std::printf("shard %lld/%lld: %s of %zu\n", static_cast<long long>(batch.shard->index),
                    static_cast<long long>(batch.shard->count),
                    FilmsText(plan.films.size()).c_str(), plan.batch_films);
    }
    std::fflush(stdout);
}

// The films whose records say they rendered whole what is asked now, and
// so are not rendered again.
void FindRenderedBefore(const BatchPlan& plan, const BatchOptions& batch,
                        const std::vector<FilmRecord>& asked, std::vector<FilmResult>& results,
                        bool verbose)
{
    size_t skipped = 0;
    for (size_t i = 0; i < plan.films.size() && !batch.force; ++i) {
        const Film& film = plan.films[i];
        const std::optional<FilmRecord> found = ReadFilmRecord(film.Record());
        if (found && RenderedAsAsked(*found, asked[i]) && OutputsThere(film, *found)) {
            results[i].state = FilmResult::State::Skipped;
            results[i].frames = found->rendered;
            ++skipped;
        }
    }
    if (verbose && skipped > 0) {
        std::printf("skipping %s rendered before from the same footage and options (--force "
                    "renders %s again)\n",
                    FilmsText(skipped).c_str(), skipped == 1 ? "it" : "them");
        std::fflush(stdout);
    }
}

// The folder's index, after a whole batch (a shard leaves it to `index`).
void WriteIndex(const BatchOptions& batch)
{
    try {
        const ArchiveIndex index = WriteArchiveIndex(batch.output_dir);
        std::printf("%s: the index of %s\n", TextOf(index.page).c_str(),
                    FilmsText(index.films + index.failed).c_str());
        std::fflush(stdout);
    } catch (const ToolError& failure) {
        Warn(nullptr, std::string("no index of the palettes: ") + failure.what());
    }
}

class BatchRun {
  public:
    BatchRun(const BatchPlan& plan, const BatchOptions& batch, const RenderOptions& options)
        : plan_(plan), batch_(batch), program_(ThisProgram()), results_(plan.films.size()),
          progress_(static_cast<int64_t>(plan.films.size()))
    {
        for (const Film& film : plan.films) {
            asked_.push_back(RecordAsked(film.footage, batch.film_arguments, options));
        }
        FindRenderedBefore(plan, batch, asked_, results_, options.verbose);
    }

    // Renders every film, until the last ends or a signal stops them all.
    void Run();
    const std::vector<FilmResult>& results() const { return results_; }
    bool AnyFailed() const
    {
        return std::ranges::any_of(results_, [](const FilmResult& result) {
            return result.state != State::Rendered && result.state != State::Skipped;
        });
    }

  private:
    struct Running {
        size_t film;
        std::unique_ptr<ChildProcess> child;
        Clock::time_point started;
    };

    void Start(size_t film);
    void CollectEnded();
    void Collect(Running& running);
    void PassOnSignal();
    void ShowProgress();
    void RecordFailure(size_t film);

    const BatchPlan& plan_;
    const BatchOptions& batch_;
    const std::filesystem::path program_;
    std::vector<FilmResult> results_;
    std::vector<FilmRecord> asked_; // what each film's record would say it rendered from
    std::vector<Running> running_;
    size_t next_ = 0;
    int64_t done_ = 0;
    int passed_on_ = 0; // the signal passed on to the films in progress
    BatchProgress progress_;
};

void BatchRun::Run()
{
    const size_t jobs = static_cast<size_t>(std::max<int64_t>(batch_.jobs, 1));
    while (true) {
        while (InterruptingSignal() == 0 && next_ < plan_.films.size() && running_.size() < jobs) {
            if (results_[next_].state == State::Skipped) {
                ++next_;
                ++done_;
                continue;
            }
            Start(next_++);
        }
        if (running_.empty()) {
            break;
        }
        ShowProgress();
        WaitForChildren(progress_.shown() ? std::optional(REDRAW_INTERVAL) : std::nullopt,
                        passed_on_);
        PassOnSignal();
        CollectEnded();
    }
    progress_.Clear();
}

void BatchRun::Start(size_t film)
{
    FilmResult& result = results_[film];
    const Clock::time_point started = Clock::now();
    // An earlier record would tell of outputs about to be replaced.
    std::error_code ignored;
    std::filesystem::remove(plan_.films[film].Record(), ignored);
    try {
        running_.push_back(
            {film,
             std::make_unique<ChildProcess>(program_, FilmArguments(batch_, plan_.films[film])),
             started});
        result.state = State::Rendering;
    } catch (const ToolError& failure) {
        result.state = State::Failed;
        result.error = failure.what();
        ++done_;
        progress_.Clear();
        ReportFailure(plan_.films[film], result.error);
        RecordFailure(film);
    }
}

// A film whose render could not say so itself: it did not start, or the
// system ended it.
void BatchRun::RecordFailure(size_t film)
{
    FilmRecord record = asked_[film];
    record.error = results_[film].error;
    record.seconds = results_[film].seconds;
    try {
        WriteFilmRecord(plan_.films[film].Record(), record);
    } catch (const ToolError& failure) {
        Warn(nullptr, failure.what());
    }
}

// Each signal is passed on once: the films stop between frames, as a
// single render does, removing their temporary files.
void BatchRun::PassOnSignal()
{
    const int signal = InterruptingSignal();
    if (signal == 0 || passed_on_ != 0) {
        return;
    }
    passed_on_ = signal;
    for (Running& running : running_) {
        running.child->Signal(signal);
    }
}

void BatchRun::CollectEnded()
{
    for (auto running = running_.begin(); running != running_.end();) {
        if (!running->child->Ended()) {
            ++running;
            continue;
        }
        Collect(*running);
        running = running_.erase(running);
    }
}

void BatchRun::Collect(Running& running)
{
    const Film& film = plan_.films[running.film];
    FilmResult& result = results_[running.film];
    const ChildProcess& child = *running.child;
    const ChildEnd& end = child.end();
    result.seconds = std::chrono::duration<double>(Clock::now() - running.started).count();
    ++done_;
    const bool stopped = passed_on_ != 0 && (end.signal != 0 || end.exit_code != 0);
    progress_.Clear();
    const std::string output = child.Output();
    std::fputs(output.c_str(), stdout);
    std::fflush(stdout);
    const std::string error = PassOnErrors(child.Errors(), film, stopped);
    if (stopped) {
        result.state = State::Interrupted;
    } else if (end.exit_code == EXIT_SUCCESS) {
        const std::optional<FilmRecord> record = ReadFilmRecord(film.Record());
        result.state = record ? State::Rendered : State::Failed;
        if (record) {
            result.frames = record->rendered;
        } else {
            result.error = "its render left no record of what it rendered";
            ReportFailure(film, result.error);
        }
    } else {
        result.state = State::Failed;
        result.error = end.signal != 0 ? EndedBySignal(end) : error;
        if (end.signal != 0) {
            ReportFailure(film, result.error);
        }
    }
    if (end.signal != 0) {
        // It had no chance to remove its temporary files.
        for (const FilmOutput& written : film.outputs) {
            RemoveTemporaries(written.path, child.id());
        }
    }
    if (result.state == State::Failed && !ReadFilmRecord(film.Record())) {
        RecordFailure(running.film);
    }
}

void BatchRun::ShowProgress()
{
    std::vector<std::string> rendering;
    for (const Running& running : running_) {
        rendering.push_back(plan_.films[running.film].footage);
    }
    progress_.Update(done_, rendering);
}

} // namespace

int RunBatch(const BatchOptions& batch, const RenderOptions& options)
{
    CatchInterrupts();
    std::optional<BatchPlan> plan;
    try {
        plan = PlanBatch(batch, options);
    } catch (const BatchRefused& refused) {
        std::fprintf(stderr, "%s%s\n", PREFIX, refused.what());
        return EXIT_REFUSED;
    }
    TellFound(*plan, batch, options.verbose);
    ThrowIfInterrupted();
    MakeFolder(batch.output_dir);

    BatchRun run(*plan, batch, options);
    run.Run();
    std::fputs(SummaryText(*plan, run.results()).c_str(), stdout);
    std::fflush(stdout);
    ThrowIfInterrupted();
    if (!batch.shard) {
        WriteIndex(batch);
    }
    return run.AnyFailed() ? EXIT_FAILURE : EXIT_SUCCESS;
}

} // namespace tool
