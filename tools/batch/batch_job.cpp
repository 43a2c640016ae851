#include "batch_job.h"

#include "batch_plan.h"
#include "batch_progress.h"
#include "batch_summary.h"
#include "child_process.h"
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
        arguments.push_back(output.option);
        arguments.push_back(TextOf(output.path));
    }
    arguments.push_back("--");
    arguments.push_back(film.footage);
    return arguments;
}

// What a film's render said it rendered: "240 frames" from its line
// "DIR/NAME.png: 240 frames, 240x64, 8 bits per channel".
std::string FramesRendered(const std::string& output, const Film& film)
{
    const std::string start = TextOf(film.outputs.front().path) + ": ";
    std::istringstream lines(output);
    for (std::string line; std::getline(lines, line);) {
        if (line.starts_with(start)) {
            return line.substr(start.size(), line.find(", ", start.size()) - start.size());
        }
    }
    return {};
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

// What was found and left aside before the films render.
void TellFound(const BatchPlan& plan, bool verbose)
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
    std::fflush(stdout);
}

class BatchRun {
  public:
    BatchRun(const BatchPlan& plan, const BatchOptions& batch)
        : plan_(plan), batch_(batch), program_(ThisProgram()), results_(plan.films.size()),
          progress_(static_cast<int64_t>(plan.films.size()))
    {
    }

    // Renders every film, until the last ends or a signal stops them all.
    void Run();
    const std::vector<FilmResult>& results() const { return results_; }
    bool AnyFailed() const
    {
        return std::ranges::any_of(
            results_, [](const FilmResult& result) { return result.state != State::Rendered; });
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

    const BatchPlan& plan_;
    const BatchOptions& batch_;
    const std::filesystem::path program_;
    std::vector<FilmResult> results_;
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
        result.state = State::Rendered;
        result.frames = FramesRendered(output, film);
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
    TellFound(*plan, options.verbose);
    ThrowIfInterrupted();
    MakeFolder(batch.output_dir);

    BatchRun run(*plan, batch);
    run.Run();
    std::fputs(SummaryText(*plan, run.results()).c_str(), stdout);
    std::fflush(stdout);
    ThrowIfInterrupted();
    return run.AnyFailed() ? EXIT_FAILURE : EXIT_SUCCESS;
}

} // namespace tool
