#include "batch_plan.h"

#include "footage_name.h"
#include "output_checks.h"
#include "output_guard.h"
#include "path_text.h"

#include <algorithm>
#include <cctype>
#include <map>
#include <system_error>

namespace tool {

namespace {

// The outputs each film writes in the output folder, as NAME and the
// extension, by the option that names that output to a single render.
struct OutputKind {
    const char* option;
    const char* extension;
    const char* what;
    bool (*wanted)(const BatchOptions& batch);
};

constexpr OutputKind FILM_OUTPUTS[] = {
    {"--output", ".png", "palette", [](const BatchOptions&) { return true; }},
    {"--colors", ".csv", "CSV", [](const BatchOptions& batch) { return batch.csv; }},
    {"--report", ".html", "page", [](const BatchOptions& batch) { return batch.html; }},
};

void AddFilm(const std::string& footage, BatchPlan& plan)
{
    plan.films.push_back({footage, FootageName(footage), {}});
}

// A file or a sequence is a film; a folder stands for the films in it.
void AddFootage(const std::string& footage, BatchPlan& plan)
{
    std::error_code error;
    if (!std::filesystem::is_directory(PathOf(footage), error)) {
        AddFilm(footage, plan);
        return;
    }
    FolderFilms found = ListFolder(PathOf(footage));
    if (found.films.empty()) {
        plan.empty_folders.push_back(footage);
    }
    for (const std::string& film : found.films) {
        AddFilm(film, plan);
    }
    plan.passed_over.insert(plan.passed_over.end(), found.passed_over.begin(),
                            found.passed_over.end());
}

void NameOutputs(const BatchOptions& batch, Film& film)
{
    for (const OutputKind& kind : FILM_OUTPUTS) {
        if (kind.wanted(batch)) {
            film.outputs.push_back(
                {kind.option, kind.what, batch.output_dir / PathOf(film.name + kind.extension)});
        }
    }
}

// A film's name as file systems that ignore case compare it (Windows',
// macOS's): there, Shot.png and shot.png are one file.
std::string FoldedName(std::string name)
{
    std::ranges::transform(name, name.begin(),
                           [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return name;
}

// Two films of one name would write the same outputs.
void CheckNames(const BatchPlan& plan)
{
    std::map<std::string, const Film*> named;
    for (const Film& film : plan.films) {
        const auto [earlier, added] = named.emplace(FoldedName(film.name), &film);
        if (!added) {
            throw BatchRefused(earlier->second->footage + " and " + film.footage +
                               " would both be written as " + TextOf(film.outputs.front().path) +
                               ": render them into different folders, or rename one");
        }
    }
}

// What each film writes against what every film reads, and one another, as
// a single render checks its own.
void CheckOutputsAgainstReads(const BatchPlan& plan, const RenderOptions& options)
{
    std::vector<ReadFile> reads;
    std::vector<NamedOutput> outputs;
    for (const Film& film : plan.films) {
        AddFootageRead(film.footage, reads);
        for (const FilmOutput& output : film.outputs) {
            outputs.push_back({film.footage + "'s " + output.what, output.path});
        }
    }
    reads.push_back(PluginRead(options));
    try {
        CheckOutputs(outputs, reads);
    } catch (const ToolError& refused) {
        throw BatchRefused(refused.what());
    }
}

std::string NoFilmIn(const std::vector<std::string>& folders)
{
    std::string text = "no film to render: ";
    for (size_t i = 0; i < folders.size(); ++i) {
        text += (i == 0 ? "" : i + 1 == folders.size() ? " and " : ", ") + folders[i];
    }
    return text + (folders.size() == 1 ? " holds" : " hold") + " no video";
}

} // namespace

BatchPlan PlanBatch(const BatchOptions& batch, const RenderOptions& options)
{
    BatchPlan plan;
    for (const std::string& footage : batch.footage) {
        AddFootage(footage, plan);
    }
    if (plan.films.empty()) {
        throw ToolError(NoFilmIn(plan.empty_folders));
    }
    for (Film& film : plan.films) {
        NameOutputs(batch, film);
    }
    CheckNames(plan);
    CheckOutputsAgainstReads(plan, options);
    return plan;
}

} // namespace tool
