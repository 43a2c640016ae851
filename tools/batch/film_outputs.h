// The files a batch writes for each film in its output folder, NAME and an
// extension each: by the option that names that file to a single render,
// and by the batch's flag that asks for it. The render's options, the
// batch's and each film's arguments are all read from this one table.
#pragma once

#include "batch_options.h"

#include <array>

namespace tool {

struct FilmOutputKind {
    const char* option;    // names the file to a single render: "--colors"
    const char* extension; // ".csv"
    const char* what;      // "CSV"
    // Asks a batch for it ("--csv"), with its help; none: always written.
    const char* batch_flag = nullptr;
    bool BatchOptions::*asked = nullptr;
    const char* batch_help = nullptr;
};

inline constexpr FilmOutputKind PALETTE_OUTPUT{
    .option = "--output", .extension = ".png", .what = "palette"};
inline constexpr FilmOutputKind CSV_OUTPUT{
    .option = "--colors",
    .extension = ".csv",
    .what = "CSV",
    .batch_flag = "--csv",
    .asked = &BatchOptions::csv,
    .batch_help = "With --output-dir: also write each palette as DIR/NAME.csv"};
inline constexpr FilmOutputKind PAGE_OUTPUT{
    .option = "--report",
    .extension = ".html",
    .what = "page",
    .batch_flag = "--html",
    .asked = &BatchOptions::html,
    .batch_help = "With --output-dir: also write each palette's page as DIR/NAME.html"};
// What the film's render reports back, written after the rest: what it
// rendered from what, or why it failed.
inline constexpr FilmOutputKind RECORD_OUTPUT{
    .option = "--record", .extension = ".json", .what = "record"};

// In the order a film's render is given them, the palette first, the
// record last.
inline constexpr std::array<const FilmOutputKind*, 4> FILM_OUTPUTS{&PALETTE_OUTPUT, &CSV_OUTPUT,
                                                                   &PAGE_OUTPUT, &RECORD_OUTPUT};

// Whether `batch` writes `kind` for each film.
inline bool Writes(const BatchOptions& batch, const FilmOutputKind& kind)
{
    return kind.asked == nullptr || batch.*kind.asked;
}

} // namespace tool
