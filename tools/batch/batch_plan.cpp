#include "batch_plan.h"

#include "archive_index.h"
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
    for (const FilmOutputKind* kind : FILM_OUTPUTS) {
        if (Writes(batch, *kind)) {
            film.outputs.push_back({kind, batch.output_dir / PathOf(film.name + kind->extension)});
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

// Two films of one name would write the same outputs, and a film's page
// named as the folder's index would be written over at the batch's end.
void CheckNames(const BatchPlan& plan)
{
    std::map<std::string, const Film*> named;
    for (const Film& film : plan.films) {
        for (const FilmOutput& output : film.outputs) {
            if (FoldedName(TextOf(output.path.filename())) == INDEX_FILE_NAME) {
                throw BatchRefused(film.footage + "'s " + output.kind->what +
                                   " would be written as " + TextOf(output.path) +
                                   ", the index of the folder's palettes: render it into a "
                                   "folder of its own, or rename it");
            }
        }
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
            outputs.push_back({film.footage + "'s " + output.kind->what, output.path});
        }
    }
    reads.push_back(PluginRead(options));
    try {
        CheckOutputs(outputs, reads);
    } catch (const ToolError& refused) {
        throw BatchRefused(refused.what());
    }
}

// The films dealt round to the shard, in the batch's order.
void TakeShard(const BatchShard& shard, std::vector<Film>& films)
{
    std::vector<Film> taken;
    for (size_t i = static_cast<size_t>(shard.index); i < films.size();
         i += static_cast<size_t>(shard.count)) {
        taken.push_back(std::move(films[i]));
    }
    films = std::move(taken);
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
    plan.batch_films = plan.films.size();
    if (batch.shard) {
        TakeShard(*batch.shard, plan.films);
    }
    return plan;
}

} // namespace tool
