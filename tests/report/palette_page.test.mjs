// The palette page in a real browser: pages the render tool writes (with the
// CSV of the same palette, which the readout must agree with), opened from
// file:// in Debian's chromium, headless, with the network off, and driven
// over the DevTools protocol with real pointer, touch and key events.
//
// CHROMASTRANDER_TOOL: the render tool. PALETTE_PAGE_OUTPUT: a folder for
// the pages, the screenshot (report.png, the README's) and the timings of
// the 30001-column page (timings.json).
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { mkdirSync, readFileSync, writeFileSync } from 'node:fs';
import { join, resolve } from 'node:path';
import { after, before, describe, test } from 'node:test';
import { pathToFileURL } from 'node:url';

import { launchBrowser } from './browser.mjs';

const TOOL = process.env.CHROMASTRANDER_TOOL;
const OUTPUT = resolve(process.env.PALETTE_PAGE_OUTPUT || 'palette-page-test');
const RATE = 24; // the built-in footage's
const WINDOW = { width: 1280, height: 900 };
// Generous bounds: the timings are reported, not raced; these catch only a
// page that has gone badly wrong (a DOM element per column, say).
const LOAD_BOUND_MS = 10000;
const POINTER_BOUND_MS = 2000;
const ELEMENT_BOUND = 200;

let browser;
let page;

// Renders the built-in footage with `options`; returns the page's path and
// the CSV's colours by column.
function render(name, options = []) {
    const base = join(OUTPUT, name);
    execFileSync(TOOL, ['render', ...options, '-o', `${base}.png`, '--colors', `${base}.csv`,
        '--report', `${base}.html`], { stdio: 'pipe' }); // its error, if any, in the exception
    const lines = readFileSync(`${base}.csv`, 'utf8').trim().split('\n').slice(1);
    const colors = new Map(lines.map((line) => {
        const [column, ...rgb] = line.split(',').map(Number);
        return [column, rgb];
    }));
    return { path: `${base}.html`, colors };
}

function hexOf(rgb, max) {
    return '#' + rgb.map((value) => Math.round((value * 255) / max).toString(16).padStart(2, '0'))
        .join('');
}

// "H:MM:SS.mmm" of footage frame `frame`, rounded down.
function timeOf(frame, rate = RATE) {
    const ms = Math.floor((frame * 1000) / rate);
    const seconds = Math.floor(ms / 1000);
    const pad = (number, digits) => String(number).padStart(digits, '0');
    return `${Math.floor(seconds / 3600)}:${pad(Math.floor(seconds / 60) % 60, 2)}:` +
        `${pad(seconds % 60, 2)}.${pad(ms % 1000, 3)}`;
}

// A small video made with the ffmpeg program: `frames` frames of one of its
// test sources, 24 a second, in raw YUV (needing no encoder).
function makeFootage(path, source, frames) {
    execFileSync('ffmpeg', ['-v', 'error', '-y', '-f', 'lavfi', '-i', `${source}=size=32x18:rate=24`,
        '-frames:v', String(frames), '-pix_fmt', 'yuv420p', path]);
}

async function open(path) {
    await page.goto(pathToFileURL(path).href);
    assert.equal(await page.evaluate('typeof window.palettePage'), 'object', 'the page set itself up');
}

async function readout() {
    return page.evaluate(`Object.fromEntries(["column", "frame", "time", "hex", "values", "note"]
        .map((name) => [name, document.getElementById("readout-" + name).textContent]))`);
}

async function paletteBox() {
    return page.evaluate(`(() => {
        const box = document.getElementById("palette").getBoundingClientRect();
        return { left: box.left, top: box.top, width: box.width, height: box.height,
                 columns: document.getElementById("palette").width };
    })()`);
}

// The middle of column `column` on the palette, in CSS pixels.
async function centreOf(column) {
    const box = await paletteBox();
    return { x: box.left + ((column + 0.5) * box.width) / box.columns, y: box.top + box.height / 2 };
}

async function pointAt(column) {
    const { x, y } = await centreOf(column);
    await page.mouseMove(x, y);
    return readout();
}

// The pixels of a PNG as rows of [red, green, blue], decoded by the browser
// itself in a tab of their own.
async function pixelsOf(png) {
    const scratch = await browser.newPage();
    try {
        return await decodeIn(scratch, png);
    } finally {
        await scratch.close();
        await page.bringToFront();
    }
}

function decodeIn(scratch, png) {
    return scratch.evaluate(`new Promise((resolve) => {
        const image = new Image();
        image.onload = () => {
            const canvas = document.createElement("canvas");
            canvas.width = image.width;
            canvas.height = image.height;
            const context = canvas.getContext("2d");
            context.drawImage(image, 0, 0);
            const data = context.getImageData(0, 0, image.width, image.height).data;
            const rows = [];
            for (let y = 0; y < image.height; ++y) {
                const row = [];
                for (let x = 0; x < image.width; ++x) {
                    const at = 4 * (y * image.width + x);
                    row.push([data[at], data[at + 1], data[at + 2]]);
                }
                rows.push(row);
            }
            resolve(rows);
        };
        image.src = "data:image/png;base64,${png.toString('base64')}";
    })`);
}

before(async () => {
    assert.ok(TOOL, 'CHROMASTRANDER_TOOL names the render tool');
    mkdirSync(OUTPUT, { recursive: true });
    browser = await launchBrowser();
    page = await browser.newPage();
    await page.setViewport(WINDOW.width, WINDOW.height);
});

after(async () => {
    await browser?.close();
});

describe('a page of the built-in footage, one column per frame', () => {
    let rendered;

    before(async () => {
        rendered = render('builtin');
        await open(rendered.path);
    });

    test('stands alone: nothing but the file is asked for, nothing refers elsewhere', async () => {
        assert.deepEqual(page.requests, [pathToFileURL(rendered.path).href]);
        assert.deepEqual(page.problems, []);
        const text = readFileSync(rendered.path, 'utf8');
        for (const reference of ['http:', 'https:', '//']) {
            assert.ok(!text.includes(reference), `the page holds ${reference}`);
        }
        assert.ok(await page.evaluate('document.querySelectorAll("*").length') < ELEMENT_BOUND);
    });

    test('the keys answer at once, with the palette focused and no click first', async () => {
        assert.equal(await page.evaluate('document.activeElement.id'), 'palette');
        const last = rendered.colors.size - 1;
        const steps = [
            ['End', last],
            ['ArrowLeft', last - 1],
            ['ArrowRight', last],
            ['ArrowRight', last],
            ['Home', 0],
            ['ArrowLeft', 0],
            ['ArrowRight', 1],
        ];
        for (const [key, column] of steps) {
            await page.press(key);
            assert.equal((await readout()).column, `${column} of ${rendered.colors.size}`, key);
        }
        await page.press('ArrowRight', true);
        assert.equal((await readout()).column, `11 of ${rendered.colors.size}`, 'Shift+ArrowRight');
    });

    test("pointing at a column reads out its number, frame, time and the CSV's colour", async () => {
        for (const column of [0, 1, 37, 119, 120, 238, 239]) {
            const rgb = rendered.colors.get(column);
            const shown = await pointAt(column);
            assert.equal(shown.column, `${column} of 240`);
            assert.equal(shown.frame, String(column));
            assert.equal(shown.time, timeOf(column));
            assert.equal(shown.hex, hexOf(rgb, 255));
            assert.equal(shown.values, `${rgb.join(', ')} (of 255)`);
            assert.equal(shown.note, '');
        }
    });

    test('a touch reads out the column touched', async () => {
        const { x, y } = await centreOf(200);
        await page.touch(x, y);
        assert.equal((await readout()).column, '200 of 240');
    });

    test('the palette is crisp: every pixel on screen is one column\'s colour', async () => {
        await page.evaluate('document.getElementById("marker").style.visibility = "hidden"');
        const box = await paletteBox();
        const png = await page.screenshot({ x: box.left, y: box.top + box.height / 2, width: box.width, height: 1 });
        await page.evaluate('document.getElementById("marker").style.visibility = ""');
        const [row] = await pixelsOf(png);
        const colors = new Set([...rendered.colors.values()].map((rgb) => rgb.join()));
        const strays = row.filter((rgb) => !colors.has(rgb.join()));
        assert.deepEqual(strays, [], 'blended pixels between columns');
        assert.ok(new Set(row.map((rgb) => rgb.join())).size > 100, 'the columns are all there');
    });

    test('the plots sit under the palette, column for column, drawn from its colours', async () => {
        const boxes = await page.evaluate(`["palette", "plot-lightness", "plot-saturation", "plot-hue"]
            .map((id) => document.getElementById(id).getBoundingClientRect())
            .map((box) => [box.left, box.width])`);
        for (const box of boxes.slice(1)) {
            assert.deepEqual(box, boxes[0]);
        }
        // The lightness bar under each column's middle reaches the column's
        // lightness, (max + min) / 2 of its channels, as the effect's
        // Luminance mode has it.
        const tops = await page.evaluate(`(() => {
            const plot = document.getElementById("plot-lightness");
            const data = plot.getContext("2d").getImageData(0, 0, plot.width, plot.height).data;
            const topAt = (x) => {
                for (let y = 0; y < plot.height; ++y) {
                    if (data[4 * (y * plot.width + x) + 3] === 255) return y;
                }
                return plot.height;
            };
            return { height: plot.height,
                     tops: [...Array(240).keys()].map((c) => topAt(Math.floor((c + 0.5) * plot.width / 240))) };
        })()`);
        for (const [column, rgb] of rendered.colors) {
            const lightness = (Math.max(...rgb) + Math.min(...rgb)) / 2 / 255;
            const expected = Math.round((1 - lightness) * tops.height);
            assert.ok(Math.abs(tops.tops[column] - expected) <= 1,
                `column ${column}: bar top ${tops.tops[column]}, lightness says ${expected}`);
        }
    });

    test('the header says what was rendered', async () => {
        const header = await page.evaluate('document.querySelector("header").innerText');
        for (const fact of ['built-in footage', '240 (0 to 239)', '24 fps', '320x180', '240x64',
            'color', '8 bits per channel', 'chromastrander 1.0.0']) {
            assert.ok(header.includes(fact), `the header lacks ${fact}:\n${header}`);
        }
    });

    test('the axis ticks in H:MM:SS from the start', async () => {
        const ticks = await page.evaluate('[...document.querySelectorAll(".tick")].map((t) => t.textContent)');
        assert.deepEqual(ticks, [...Array(11).keys()].map((s) => `0:00:${String(s).padStart(2, '0')}`));
    });

    test('at 200% zoom the page still fits its window and answers', async () => {
        await page.setViewport(WINDOW.width / 2, WINDOW.height / 2, 2);
        try {
            const fits = await page.evaluate(
                'document.documentElement.scrollWidth <= document.documentElement.clientWidth');
            assert.ok(fits, 'the page is wider than its window');
            const shown = await pointAt(120);
            assert.equal(shown.hex, hexOf(rendered.colors.get(120), 255));
        } finally {
            await page.setViewport(WINDOW.width, WINDOW.height);
        }
    });

    test('a screenshot of the page for the README', async () => {
        await pointAt(95);
        const bottom = await page.evaluate('document.querySelector("main").getBoundingClientRect().bottom');
        const png = await page.screenshot({ x: 0, y: 0, width: WINDOW.width, height: Math.ceil(bottom) + 16 });
        writeFileSync(join(OUTPUT, 'report.png'), png);
        assert.equal(png.readUInt32BE(16), WINDOW.width, "the PNG's width");
    });
});

describe('pages of other renders', () => {
    test('--columns with --start: each column lent frame start + k x frames / columns', async () => {
        const rendered = render('columns', ['--start', '12', '--columns', '100']);
        await open(rendered.path);
        for (const column of [0, 1, 50, 99]) {
            const frame = 12 + Math.floor((column * 228) / 100);
            const shown = await pointAt(column);
            assert.equal(shown.frame, String(frame));
            assert.equal(shown.time, timeOf(frame));
            assert.equal(shown.hex, hexOf(rendered.colors.get(column), 255));
        }
        const first = await page.evaluate('document.querySelector(".tick").textContent');
        assert.equal(first, '0:00:01', 'frame 12 is at 0.5 s: the first whole second is 1');
    });

    test("a variable frame rate: the axis and the readout tell the film's own time", async () => {
        // Red for a second, green for two at 15 fps, blue for one, at 30 fps
        // elsewhere: the cuts at 1 s and 3 s are at columns 30 and 90.
        const footage = join(OUTPUT, 'variable.mkv');
        const colors = ['red', 'lime', 'blue'].map((color, i) =>
            ['-f', 'lavfi', '-i', `color=c=${color}:s=32x18:r=30:d=${i === 1 ? 2 : 1}`]).flat();
        execFileSync('ffmpeg', ['-v', 'error', '-y', ...colors, '-filter_complex',
            "[0][1][2]concat=n=3,select='not(between(t,1,2.99)*mod(n,2))'", '-fps_mode', 'passthrough',
            '-pix_fmt', 'yuv420p', '-c:v', 'ffv1', footage]);
        const rendered = render('variable', [footage]);
        await open(rendered.path);
        assert.equal(rendered.colors.size, 120);
        const header = await page.evaluate('document.querySelector("header").innerText');
        assert.ok(header.includes('30 fps, from a variable frame rate (22.5 fps on average)'), header);
        for (const [column, channel, time] of [[30, 1, '0:00:01.000'], [90, 2, '0:00:03.000']]) {
            assert.ok(rendered.colors.get(column)[channel] > 200, `column ${column} starts the cut`);
            assert.ok(rendered.colors.get(column - 1)[channel] < 50, `column ${column - 1} is before it`);
            const shown = await pointAt(column);
            assert.equal(shown.frame, String(column));
            assert.equal(shown.time, time);
        }
        const ticks = await page.evaluate('[...document.querySelectorAll(".tick")].map((t) => t.textContent)');
        assert.deepEqual(ticks.slice(0, 4), ['0:00:00', '0:00:01', '0:00:02', '0:00:03']);
    });

    test('16 bits: the values as the CSV has them, 0..32768', async () => {
        const rendered = render('deep', ['--depth', '16', '--frames', '60']);
        await open(rendered.path);
        for (const column of [0, 20, 59]) {
            const rgb = rendered.colors.get(column);
            const shown = await pointAt(column);
            assert.equal(shown.values, `${rgb.join(', ')} (of 32768)`);
            assert.equal(shown.hex, hexOf(rgb, 32768));
        }
    });

    test('columns never rendered say so', async () => {
        const rendered = render('unrendered', ['--frames', '50', '--size', '80x20']);
        await open(rendered.path);
        assert.equal((await pointAt(49)).frame, '49');
        const past = await pointAt(60);
        assert.match(past.frame, /never rendered/);
        assert.match(past.note, /never rendered/);
    });

    test('a footage name with markup in it shows as text, and the page still works', async () => {
        // "</script>" in the path: a folder named "<" holding "script>..."
        const folder = join(OUTPUT, 'markup', '<');
        mkdirSync(folder, { recursive: true });
        const name = 'script><b>"\u00e9" & \u2028<!--.y4m';
        const footage = join(folder, name);
        makeFootage(footage, 'testsrc', 12);
        const rendered = render('markup', [footage]);
        await open(rendered.path);
        assert.deepEqual(page.problems, []);
        assert.equal(await page.evaluate('document.getElementById("title").textContent'), name);
        const details = await page.evaluate('document.getElementById("details").textContent');
        assert.ok(details.includes(footage), details);
        assert.equal(await page.evaluate('document.querySelectorAll("b").length'), 0);
        assert.equal((await pointAt(11)).hex, hexOf(rendered.colors.get(11), 255));
    });

    test('opens on a column that shows something, or on the middle one', async () => {
        const flushed = render('opens_flushed', ['--frames', '60', '--flush-at', '30']);
        await open(flushed.path);
        assert.equal((await readout()).column, '30 of 60', 'the first column Flush Buffer left');
        const footage = join(OUTPUT, 'black.y4m');
        makeFootage(footage, 'color', 20); // black all through
        await open(render('opens_black', [footage]).path);
        assert.equal((await readout()).column, '10 of 20');
    });

    test('the readout and its help stay in view at 1400x900 and 1000x800', async () => {
        const footage = join(OUTPUT, 'a film with a rather long name, to fill the page header.y4m');
        makeFootage(footage, 'testsrc2', 48);
        const rendered = render('crowded', [footage, '--columns', '40', '--keyframes', '--crop',
            '30x16+1+1', '--flush-at', '20', '--linear', '--rate', '30000/1001']);
        try {
            for (const [width, height] of [[1400, 900], [1000, 800]]) {
                await page.setViewport(width, height);
                await open(rendered.path);
                for (const id of ['readout', 'help']) {
                    const bottom = await page.evaluate(
                        `document.getElementById("${id}").getBoundingClientRect().bottom`);
                    assert.ok(bottom <= height, `#${id} ends at ${bottom} in ${width}x${height}`);
                }
            }
        } finally {
            await page.setViewport(WINDOW.width, WINDOW.height);
        }
    });

    test('rates read as decimals', async () => {
        await open(render('ntsc', ['--frames', '30', '--rate', '30000/1001']).path);
        const details = await page.evaluate('document.getElementById("details").textContent');
        assert.ok(details.includes('29.97 fps'), details);
    });

    test('columns Flush Buffer cleared say so', async () => {
        const rendered = render('flushed', ['--frames', '60', '--flush-at', '30']);
        await open(rendered.path);
        const cleared = await pointAt(10);
        assert.equal(cleared.hex, '#000000');
        assert.match(cleared.note, /Flush Buffer cleared/);
        assert.equal((await pointAt(40)).note, '');
    });
});

describe('a page of 30001 columns', () => {
    test('loads and answers the pointer quickly, and stays small', async (context) => {
        // small frames, so that 30001 render commands take seconds, not minutes, under the sanitizers
        const footage = join(OUTPUT, 'moving.y4m');
        makeFootage(footage, 'testsrc2', 2400);
        const rendered = render('big', [footage, '--columns', '30001', '--size', '30001x8']);
        const bytes = readFileSync(rendered.path).length;
        await open(rendered.path);
        // from the start of navigation to the first frame drawn after the script ran
        const load = await page.evaluate('palettePage.painted');
        const box = await paletteBox();
        assert.equal(box.columns, 30001);
        const answers = [];
        for (let i = 0; i < 20; ++i) {
            const x = box.left + ((i + 0.5) * box.width) / 20;
            const started = performance.now();
            await page.mouseMove(x, box.top + box.height / 2);
            const column = await page.evaluate('document.getElementById("readout-column").textContent');
            answers.push({ roundTrip: performance.now() - started,
                inPage: await page.evaluate('palettePage.timings.pointer') });
            const expected = Math.floor(((x - box.left) / box.width) * 30001);
            assert.ok(Math.abs(parseInt(column, 10) - expected) <= 1, `${column} at ${expected}`);
        }
        const sorted = (key) => answers.map((answer) => answer[key]).sort((a, b) => a - b);
        const median = (key) => Number(sorted(key)[answers.length >> 1].toFixed(1));
        const slowest = (key) => Number(sorted(key)[answers.length - 1].toFixed(1));
        const timings = {
            columns: 30001,
            bytes,
            loadMs: Math.round(load),
            pointerInPageMs: { median: median('inPage'), max: slowest('inPage') },
            pointerRoundTripMs: { median: median('roundTrip'), max: slowest('roundTrip') },
        };
        writeFileSync(join(OUTPUT, 'timings.json'), JSON.stringify(timings, null, 2) + '\n');
        context.diagnostic(JSON.stringify(timings));
        assert.ok(load < LOAD_BOUND_MS, `loaded in ${load} ms`);
        assert.ok(timings.pointerRoundTripMs.max < POINTER_BOUND_MS);
        assert.ok(bytes < 400000, `${bytes} bytes`);
        assert.ok(await page.evaluate('document.querySelectorAll("*").length') < ELEMENT_BOUND);
    });
});
