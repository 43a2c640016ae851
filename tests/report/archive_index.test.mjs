// The index of a folder of palettes (chromastrander index DIR, and the one a
// batch writes at its end), opened from file:// in Debian's chromium,
// headless, with the network off: every film's palette at one width with
// its name, duration and page; sorting by name and by duration; the films
// that failed, with why; a film's name full of markup shown as text.
//
// CHROMASTRANDER_TOOL: the render tool. ARCHIVE_INDEX_OUTPUT: a folder for
// the footage and the palettes.
import assert from 'node:assert/strict';
import { execFileSync, spawnSync } from 'node:child_process';
import { existsSync, mkdirSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { join, resolve } from 'node:path';
import { after, before, describe, test } from 'node:test';
import { fileURLToPath, pathToFileURL } from 'node:url';

import { launchBrowser } from './browser.mjs';

const TOOL = process.env.CHROMASTRANDER_TOOL;
const OUTPUT = resolve(process.env.ARCHIVE_INDEX_OUTPUT || 'archive-index-test');
const FOOTAGE = join(OUTPUT, 'footage');
const PALETTES = join(OUTPUT, 'palettes');
const MARKUP = `<img src=x onerror="window.injected=1"> & "quoted" 'it's' #1?`;

// Films of a few seconds each (24 frames a second): the name, the frames,
// and whether the batch that renders it writes its page.
const FILMS = [
    { name: 'harbour', frames: 72, page: true },
    { name: MARKUP, frames: 24, page: true },
    { name: 'attic', frames: 48, page: false },
];
const BROKEN = 'broken';

let browser;
let page;

function makeFootage(name, frames) {
    const path = join(FOOTAGE, `${name}.nut`);
    execFileSync('ffmpeg', ['-v', 'error', '-y', '-f', 'lavfi', '-i',
        `testsrc=size=32x18:rate=24`, '-frames:v', String(frames), '-pix_fmt', 'yuv420p', path]);
    return path;
}

// A batch of `films` into PALETTES; it fails (exit 1) where one does.
function renderBatch(films, options) {
    const run = spawnSync(TOOL, ['render', ...films, '--output-dir', PALETTES, '--columns', '8',
        ...options], { encoding: 'utf8' });
    return run;
}

function rowsOf(list) {
    return page.evaluate(`Array.from(document.querySelectorAll("${list} > li"), (row) => ({
        name: row.querySelector(".name").textContent,
        duration: row.querySelector(".duration")?.textContent,
        href: row.querySelector("a")?.href ?? null,
        image: (() => {
            const image = row.querySelector("img");
            return image && { loaded: image.complete && image.naturalWidth > 0,
                              width: image.getBoundingClientRect().width,
                              src: image.src };
        })(),
        reason: row.querySelector(".reason")?.textContent ?? null,
    }))`);
}

before(async () => {
    assert.ok(TOOL, 'CHROMASTRANDER_TOOL names the render tool');
    rmSync(OUTPUT, { recursive: true, force: true });
    mkdirSync(FOOTAGE, { recursive: true });
    const paged = FILMS.filter((film) => film.page).map((film) => makeFootage(film.name, film.frames));
    const plain = FILMS.filter((film) => !film.page).map((film) => makeFootage(film.name, film.frames));
    writeFileSync(join(FOOTAGE, `${BROKEN}.nut`), 'not a film\n');
    const first = renderBatch(paged, ['--html']);
    assert.equal(first.status, 0, first.stderr);
    // The second batch writes the index of the whole folder at its end.
    const second = renderBatch([...plain, join(FOOTAGE, `${BROKEN}.nut`)], []);
    assert.equal(second.status, 1, second.stderr);
    assert.match(second.stdout, /index\.html: the index of 4 films\n$/);
    browser = await launchBrowser();
    page = await browser.newPage();
    await page.setViewport(1280, 900);
});

after(async () => {
    await browser?.close();
});

describe('the index of a folder of palettes', () => {
    const index = () => join(PALETTES, 'index.html');

    before(async () => {
        await page.goto(pathToFileURL(index()).href);
    });

    test('stands alone: the page and its palettes asked for, nothing else', async () => {
        const asked = [...new Set(page.requests)].map((url) => fileURLToPath(url)).sort();
        const expected = [index(), ...FILMS.map((film) => join(PALETTES, `${film.name}.png`))]
            .sort();
        assert.deepEqual(asked, expected);
        assert.deepEqual(page.problems, []);
        const text = readFileSync(index(), 'utf8');
        for (const reference of ['http:', 'https:', '//']) {
            assert.ok(!text.includes(reference), `the page holds ${reference}`);
        }
    });

    test('each film by its name, its duration and its palette, at one width', async () => {
        const rows = await rowsOf('#films');
        const byName = [...FILMS].sort((a, b) => a.name.localeCompare(b.name));
        assert.deepEqual(rows.map((row) => row.name), byName.map((film) => film.name));
        for (const row of rows) {
            const film = FILMS.find((candidate) => candidate.name === row.name);
            assert.equal(row.duration, `0:0${film.frames / 24}`);
            assert.ok(row.image.loaded, `${row.name}'s palette shows`);
            assert.equal(fileURLToPath(row.image.src), join(PALETTES, `${film.name}.png`));
            assert.equal(row.image.width, rows[0].image.width);
        }
        assert.ok(rows[0].image.width > 400);
    });

    test('a link to the page of each film that has one', async () => {
        for (const row of await rowsOf('#films')) {
            const film = FILMS.find((candidate) => candidate.name === row.name);
            if (!film.page) {
                assert.equal(row.href, null);
                continue;
            }
            const target = fileURLToPath(row.href);
            assert.equal(target, join(PALETTES, `${film.name}.html`));
            assert.ok(existsSync(target));
        }
    });

    test('a name full of markup is text, nothing more', async () => {
        assert.equal(await page.evaluate('window.injected'), undefined);
        assert.equal(await page.evaluate('document.querySelectorAll("img").length'), FILMS.length);
        assert.equal(await page.evaluate('document.title'), 'Palettes of palettes');
    });

    test('sorts by duration, either way, and back by name', async () => {
        const click = (key) => page.evaluate(
            `document.querySelector('.sorting button[data-key="${key}"]').click()`);
        const names = async () => (await rowsOf('#films')).map((row) => row.name);
        const byDuration = [...FILMS].sort((a, b) => a.frames - b.frames).map((film) => film.name);
        await click('duration');
        assert.deepEqual(await names(), byDuration);
        await click('duration');
        assert.deepEqual(await names(), [...byDuration].reverse());
        await click('name');
        assert.deepEqual(await names(),
            [...FILMS].map((film) => film.name).sort((a, b) => a.localeCompare(b)));
        assert.equal(await page.evaluate(
            `document.querySelector('.sorting button[data-key="name"]').getAttribute("aria-pressed")`),
        'true');
    });

    test('the films that failed, with why', async () => {
        const failed = await rowsOf('#failed');
        assert.deepEqual(failed.map((row) => [row.name, row.reason]), [[BROKEN,
            `cannot open ${join(FOOTAGE, `${BROKEN}.nut`)}: not a video or image that FFmpeg can ` +
            'read, or damaged']]);
    });
});

describe('chromastrander index', () => {
    test('writes the same page as the batch did', () => {
        const written = readFileSync(join(PALETTES, 'index.html'), 'utf8');
        rmSync(join(PALETTES, 'index.html'));
        const run = spawnSync(TOOL, ['index', PALETTES], { encoding: 'utf8' });
        assert.equal(run.status, 0, run.stderr);
        assert.equal(run.stdout, `${join(PALETTES, 'index.html')}: 3 palettes, 1 film failed\n`);
        assert.equal(readFileSync(join(PALETTES, 'index.html'), 'utf8'), written);
    });
});
