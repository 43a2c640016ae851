/*
 * Turns a folder of film records into one HTML page. WriteArchiveIndex reads the records through
 * ReadFilms, counts the successes, has IndexPage build the entire text in memory, and only then
 * opens the output. Each record yields one IndexedFilm, and its succeeded flag decides whether
 * FilmRow puts it in the sortable list or FailedRow puts it in the list below. Names and errors
 * pass through HtmlText and links through RelativeUrl on their way into the markup. The script
 * relies on the ids and data attributes that the row and page builders write, so the two must
 * change together.
 */
#include "archive_index.h"

#include "film_outputs.h"
#include "film_record.h"
#include "output_file.h"
#include "path_text.h"
#include "render_texts.h"
#include "tool_error.h"

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstdio>
#include <optional>
#include <span>
#include <string>
#include <system_error>
#include <vector>

namespace tool {

namespace {

struct IndexedFilm {
    std::string name; // NAME, of NAME.json
    FilmRecord record;
    // Both flags stay false for a failed film, even when a file of that name lies in the folder.
    bool has_palette = false;
    bool has_page = false;
};

// The page's look and its sorting, written into it.
constexpr const char* STYLE = R"(
  :root { color-scheme: dark; --width: min(1200px, calc(100vw - 48px)); }
  body { margin: 24px; background: #111; color: #ddd; font: 15px/1.4 system-ui, sans-serif; }
  h1 { font-size: 20px; font-weight: 600; margin: 0 0 12px; }
  h2 { font-size: 17px; font-weight: 600; margin: 28px 0 8px; }
  .sorting { margin: 0 0 16px; }
  .sorting button { font: inherit; color: inherit; background: #222; border: 1px solid #444;
                    border-radius: 4px; padding: 2px 10px; margin-left: 6px; cursor: pointer; }
  .sorting button[aria-pressed="true"] { background: #335; border-color: #88a; }
  ol.films { list-style: none; padding: 0; margin: 0; width: var(--width); }
  ol.films li { margin: 0 0 14px; }
  .caption { display: flex; gap: 16px; align-items: baseline; margin-bottom: 4px; }
  .name { font-weight: 600; overflow-wrap: anywhere; }
  .duration { color: #aaa; font-variant-numeric: tabular-nums; }
  a { color: #9bf; }
  img.palette { display: block; width: var(--width); height: 72px; background: #000; }
  ul.failed li { margin: 0 0 6px; overflow-wrap: anywhere; }
  .reason { color: #f99; }
)";

// Choosing the current key again flips the direction, and choosing another starts ascending:
// "duration" once gives shortest first, twice longest first. Equal durations fall back to the
// name, and names that localeCompare holds equal fall back to a plain string comparison, so
// different names never tie. Appending rows already in the list moves them rather than copying
// them.
constexpr const char* SCRIPT = R"(
  (() => {
    const list = document.getElementById("films");
    const buttons = document.querySelectorAll(".sorting button");
    const keys = {
      name: (a, b) => a.dataset.name.localeCompare(b.dataset.name) ||
                      (a.dataset.name < b.dataset.name ? -1 : a.dataset.name > b.dataset.name),
      duration: (a, b) => Number(a.dataset.duration) - Number(b.dataset.duration) ||
                          keys.name(a, b),
    };
    let current = { key: "name", descending: false };
    function sortBy(key) {
      const descending = current.key === key ? !current.descending : false;
      const order = keys[key];
      const rows = Array.from(list.children);
      rows.sort((a, b) => descending ? order(b, a) : order(a, b));
      list.append(...rows);
      current = { key, descending };
      for (const button of buttons) {
        const on = button.dataset.key === key;
        button.setAttribute("aria-pressed", String(on));
        button.textContent = button.dataset.label + (on ? (descending ? " \u2193" : " \u2191") : "");
      }
    }
    for (const button of buttons) {
      button.addEventListener("click", () => sortBy(button.dataset.key));
    }
    window.archiveIndex = { sortBy, order: () => Array.from(list.children, (row) => row.dataset.name) };
  })();
)";

// Text as it may stand in an element or a quoted attribute.
std::string HtmlText(const std::string& text)
{
    std::string escaped;
    // One pass over the input means the ampersands of the replacements are not escaped again:
    // "a<b" becomes "a&lt;b". Bytes of multi-byte UTF-8 characters go through unchanged.
    for (const char c : text) {
        switch (c) {
        case '&':
            escaped += "&amp;";
            break;
        case '<':
            escaped += "&lt;";
            break;
        case '>':
            escaped += "&gt;";
            break;
        case '"':
            escaped += "&quot;";
            break;
        case '\'':
            escaped += "&#39;";
            break;
        default:
            escaped += c;
        }
    }
    return escaped;
}

// A file name beside the page as a relative URL: every byte but the
// unreserved ones percent-encoded, so that "#", "?", "%" or ":" in a name
// lead to the file and nowhere else.
std::string RelativeUrl(const std::string& file)
{
    constexpr const char* HEX = "0123456789ABCDEF";
    std::string url;
    for (const char c : file) {
        // A plain char may be negative, which isalnum does not accept and which would make the
        // shift below index outside HEX.
        const auto byte = static_cast<unsigned char>(c);
        // The bound keeps out letters above ASCII that isalnum may accept in some locales.
        if (std::isalnum(byte) != 0 && byte < 0x80) {
            url += c;
        } else if (c == '-' || c == '_' || c == '.' || c == '~') {
            url += c;
        } else {
            // The high half of the byte comes first: "#" is 0x23 and becomes "%23". A two-byte
            // UTF-8 character becomes two such triplets.
            url += '%';
            url += HEX[byte >> 4];
            url += HEX[byte & 0xF];
        }
    }
    return url;
}

bool IsFile(const std::filesystem::path& path)
{
    // With an error code the check does not throw; a path that cannot be examined counts as no
    // file.
    std::error_code error;
    return std::filesystem::is_regular_file(path, error);
}

std::vector<IndexedFilm> ReadFilms(const std::filesystem::path& folder)
{
    std::error_code error;
    std::filesystem::directory_iterator entries(folder, error);
    if (error) {
        throw ToolError("cannot read the folder " + TextOf(folder) + ": " + error.message());
    }
    std::vector<IndexedFilm> films;
    for (const std::filesystem::directory_entry& entry : entries) {
        if (entry.path().extension() != RECORD_OUTPUT.extension) {
            continue;
        }
        // The extension alone does not make a film: a file from which no record can be read is
        // passed over without an error.
        std::optional<FilmRecord> record = ReadFilmRecord(entry.path());
        if (!record) {
            continue;
        }
        IndexedFilm film{TextOf(entry.path().stem()), std::move(*record)};
        // The extension is appended to the name, not swapped in, so a film named "shot.v2" keeps
        // its ".v2" when its palette and page are looked for.
        film.has_palette =
            film.record.succeeded && IsFile(folder / PathOf(film.name + PALETTE_OUTPUT.extension));
        film.has_page =
            film.record.succeeded && IsFile(folder / PathOf(film.name + PAGE_OUTPUT.extension));
        films.push_back(std::move(film));
    }
    // Directory entries come in no particular order; sorting them gives the page a repeatable
    // order by name.
    std::ranges::sort(films, {}, &IndexedFilm::name);
    return films;
}

std::string FilmRow(const IndexedFilm& film)
{
    char duration[32];
    // The attribute carries plain seconds for the script to compare as a number, such as "83.500"
    // for 83.5, while DurationText supplies what the reader sees.
    std::snprintf(duration, sizeof duration, "%.3f", film.record.duration);
    const std::string name = HtmlText(film.name);
    std::string title = "<span class=\"name\">" + name + "</span>";
    if (film.has_page) {
        // The link is built from the raw name, not the escaped one, which would percent-encode the
        // entities themselves. RelativeUrl's result holds no character that needs HTML escaping.
        title = "<a class=\"name\" href=\"" + RelativeUrl(film.name + PAGE_OUTPUT.extension) +
                "\">" + name + "</a>";
    }
    std::string row = "<li data-name=\"" + name + "\" data-duration=\"" + duration +
                      "\">\n  <div class=\"caption\">" + title + "<span class=\"duration\">" +
                      DurationText(film.record.duration) + "</span></div>\n";
    // A rendered film whose palette file is gone keeps its row and its place in the sorting, with
    // a note instead of the image.
    if (film.has_palette) {
        row += "  <img class=\"palette\" src=\"" +
               RelativeUrl(film.name + PALETTE_OUTPUT.extension) + "\" alt=\"Palette of " + name +
               "\">\n";
    } else {
        row += "  <p class=\"reason\">its palette is missing from the folder</p>\n";
    }
    return row + "</li>\n";
}

std::string FailedRow(const IndexedFilm& film)
{
    return "<li data-name=\"" + HtmlText(film.name) + "\"><span class=\"name\">" +
           HtmlText(film.name) + "</span>: <span class=\"reason\">" + HtmlText(film.record.error) +
           "</span></li>\n";
}

std::string FilmsText(size_t count)
{
    return std::to_string(count) + (count == 1 ? " film" : " films");
}

std::string IndexPage(const std::filesystem::path& folder, const std::vector<IndexedFilm>& films,
                      size_t rendered)
{
    // A path ending in a separator has an empty filename, so "out/" takes its title from the
    // parent path, "out".
    const std::string title =
        "Palettes of " + HtmlText(TextOf(folder.filename().empty() ? folder.parent_path().filename()
                                                                   : folder.filename()));
    std::string page = "<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n"
                       "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\n"
                       "<title>" +
                       title + "</title>\n<style>" + STYLE + "</style>\n</head>\n<body>\n<h1>" +
                       title + ": " + FilmsText(rendered) + "</h1>\n";
    // The pressed button and its arrow must match the script's starting state, name ascending.
    // data-label holds the text without an arrow, because the script rebuilds the button's text
    // from it.
    page += "<p class=\"sorting\">Sort by"
            "<button type=\"button\" data-key=\"name\" data-label=\"name\" "
            "aria-pressed=\"true\">name \u2191</button>"
            "<button type=\"button\" data-key=\"duration\" data-label=\"duration\" "
            "aria-pressed=\"false\">duration</button></p>\n<ol class=\"films\" id=\"films\">\n";
    for (const IndexedFilm& film : films) {
        if (film.record.succeeded) {
            page += FilmRow(film);
        }
    }
    page += "</ol>\n";
    // `rendered` must be the number of succeeded films in `films`, or the unsigned subtraction
    // would miscount: 3 of 5 gives "Failed: 2 films". With no failures the section is left out.
    if (rendered < films.size()) {
        page += "<h2>Failed: " + FilmsText(films.size() - rendered) +
                "</h2>\n<ul class=\"failed\" id=\"failed\">\n";
        for (const IndexedFilm& film : films) {
            if (!film.record.succeeded) {
                page += FailedRow(film);
            }
        }
        page += "</ul>\n";
    }
    // The script looks up the list and buttons as soon as it runs, so it has to follow them in the
    // body.
    return page + "<script>" + SCRIPT + "</script>\n</body>\n</html>\n";
}

} // namespace

ArchiveIndex WriteArchiveIndex(const std::filesystem::path& folder)
{
    std::error_code error;
    if (!std::filesystem::is_directory(folder, error)) {
        throw ToolError(TextOf(folder) + " is not a folder");
    }
    const std::vector<IndexedFilm> films = ReadFilms(folder);
    // Failed films' records are enough for a page. With none at all, this throws before the output
    // is opened.
    if (films.empty()) {
        throw ToolError(TextOf(folder) + " holds no film's record (NAME.json): render films into "
                                         "it with --output-dir first");
    }
    const size_t rendered = static_cast<size_t>(std::ranges::count_if(
        films, [](const IndexedFilm& film) { return film.record.succeeded; }));
    // The two counts add up to the number of records read, the total that a batch reports.
    ArchiveIndex index{folder / INDEX_FILE_NAME, rendered, films.size() - rendered};
    const std::string text = IndexPage(folder, films, rendered);
    OutputFile file(index.page);
    file.Write(std::span(reinterpret_cast<const uint8_t*>(text.data()), text.size()));
    // Commit comes after the full text is written; an exception before this point leaves the page
    // uncommitted.
    file.Commit();
    return index;
}

} // namespace tool
