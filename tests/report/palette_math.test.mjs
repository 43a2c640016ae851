// The palette page's arithmetic, run under node's test runner: decoding the
// colours, frames lent to columns, times, the axis and the pointer.
import assert from 'node:assert/strict';
import { createRequire } from 'node:module';
import { describe, test } from 'node:test';

const require = createRequire(import.meta.url);
const M = require('../../tools/output/report/palette_math.js');

const TABLE = 30001;

function base64Url(bytes) {
    return Buffer.from(bytes).toString('base64url');
}

describe('colours from the page data', () => {
    test('8-bit channels, one byte each, in base64url', () => {
        // bytes whose encoding has both letters of the URL alphabet's own, "-" and "_"
        const bytes = [0xfb, 0xef, 0xbe, 0xfb, 0xff, 0xbf];
        assert.equal(base64Url(bytes), '-----_-_');
        assert.deepEqual([...M.decodeColors(base64Url(bytes), 8, 2)], bytes);
    });

    test('16-bit channels, low byte first, up to the host white 32768', () => {
        const values = [32768, 0, 1, 256, 12345, 32767];
        const bytes = Buffer.alloc(values.length * 2);
        values.forEach((value, i) => bytes.writeUInt16LE(value, 2 * i));
        assert.deepEqual([...M.decodeColors(base64Url(bytes), 16, 2)], values);
    });

    test('columns the data does not reach are black', () => {
        assert.deepEqual([...M.decodeColors(base64Url([1, 2, 3]), 8, 2)], [1, 2, 3, 0, 0, 0]);
    });

    test('#rrggbb rounds 16-bit channels to the nearest byte', () => {
        const cases = [
            [[0, 0, 0], 255, '#000000'],
            [[255, 128, 9], 255, '#ff8009'],
            [[32768, 0, 0], 32768, '#ff0000'],
            [[16384, 64, 65], 32768, '#800001'], // 127.5 rounds up; 0.498 down; 0.506 up
        ];
        for (const [[red, green, blue], max, hex] of cases) {
            assert.equal(M.hexOf(red, green, blue, max), hex);
        }
    });

    test('lightness as the effect draws Luminance, with saturation and hue', () => {
        const cases = [
            // red, green, blue (0..1) -> lightness, saturation, hue
            [[1, 0, 0], [0.5, 1, 0]],
            [[0, 1, 0], [0.5, 1, 120]],
            [[0, 0, 1], [0.5, 1, 240]],
            [[1, 0, 1], [0.5, 1, 300]],
            [[0.5, 0.5, 0.5], [0.5, 0, NaN]],
            [[0.75, 0.25, 0.25], [0.5, 0.5, 0]],
            [[0.2, 0.1, 0.1], [0.15, 1 / 3, 0]],
            [[1, 1, 1], [1, 0, NaN]],
        ];
        for (const [[red, green, blue], [lightness, saturation, hue]] of cases) {
            const hsl = M.hslOf(red, green, blue);
            assert.ok(Math.abs(hsl.lightness - lightness) < 1e-9, `${red} ${green} ${blue}`);
            assert.ok(Math.abs(hsl.saturation - saturation) < 1e-9, `${red} ${green} ${blue}`);
            assert.ok(Number.isNaN(hue) ? Number.isNaN(hsl.hue) : Math.abs(hsl.hue - hue) < 1e-9);
        }
        // near black: fully saturated to HSL, yet with next to no colour
        const dark = M.hslOf(0.02, 0, 0);
        assert.ok(Math.abs(dark.saturation - 1) < 1e-9);
        assert.ok(Math.abs(dark.chroma - 0.02) < 1e-9);
    });

    test('hues drawn back as colours', () => {
        assert.deepEqual(M.rgbOfHue(0, 1), [255, 0, 0]);
        assert.deepEqual(M.rgbOfHue(60, 1), [255, 255, 0]);
        assert.deepEqual(M.rgbOfHue(240, 1), [0, 0, 255]);
        assert.deepEqual(M.rgbOfHue(360, 1), [255, 0, 0]);
        assert.deepEqual(M.rgbOfHue(120, 0), [128, 128, 128]);
    });
});

describe('frames lent to columns', () => {
    const everyFrame = { width: 240, rendered: 240, table: TABLE, plan: {} };

    test('one column per frame', () => {
        assert.deepEqual(M.framesLent(0, everyFrame), { first: 0, last: 0, stored: 0 });
        assert.deepEqual(M.framesLent(239, everyFrame), { first: 239, last: 239, stored: 239 });
    });

    test('--columns: column k is lent frame k x frames / columns, rounded down', () => {
        const spread = { width: 100, rendered: 100, table: TABLE, plan: { columns: 100, frames: 228 } };
        const frames = [0, 1, 2, 50, 99].map((column) => M.framesLent(column, spread).first);
        assert.deepEqual(frames, [0, 2, 4, 114, 225]);
        // more columns than frames: a frame lent to several columns in a row
        const wide = { width: 10, rendered: 10, table: TABLE, plan: { columns: 10, frames: 4 } };
        const lent = [...Array(10).keys()].map((column) => M.framesLent(column, wide).first);
        assert.deepEqual(lent, [0, 0, 0, 1, 1, 2, 2, 2, 3, 3]);
    });

    test('--keyframes: each column is lent the last keyframe lent at or before its frame', () => {
        const plan = { columns: 10, frames: 100, keyframes: [0, 24, 48, 90] };
        const data = { width: 10, rendered: 10, table: TABLE, plan };
        const lent = [...Array(10).keys()].map((column) => M.framesLent(column, data).first);
        assert.deepEqual(lent, [0, 0, 0, 24, 24, 48, 48, 48, 48, 90]);
        // a keyframe before --start: the first frame after it, 0 here
        assert.equal(M.framesLent(0, { ...data, plan: { ...plan, keyframes: [3] } }).first, 0);
    });

    test('the page opens on the first column that shows a colour, else on the middle', () => {
        const data = { width: 6, rendered: 5, table: TABLE, plan: {}, flushAt: 2 };
        const palette = (values) => ({ columns: 6, values: Uint16Array.from(values) });
        // columns 0, 1 flushed, 2 and 3 black, 4 lit, 5 never rendered
        const lit = palette([9, 9, 9, 9, 9, 9, 0, 0, 0, 0, 0, 0, 0, 0, 4, 9, 9, 9]);
        assert.equal(M.openingColumn(lit, data), 4);
        const dark = palette([9, 9, 9, 9, 9, 9, 0, 0, 0, 0, 0, 0, 0, 0, 0, 9, 9, 9]);
        assert.equal(M.openingColumn(dark, data), 3);
    });

    test('footage longer than the table: its last column takes every later frame', () => {
        const long = { width: TABLE, rendered: 40000, table: TABLE, plan: {} };
        assert.deepEqual(M.framesLent(29999, long), { first: 29999, last: 29999, stored: 29999 });
        assert.deepEqual(M.framesLent(30000, long), { first: 30000, last: 39999, stored: 39999 });
    });

    test('columns never rendered: past the frames, past the table, off the palette', () => {
        const cases = [
            [{ width: 300, rendered: 200, table: TABLE, plan: {} }, 200],
            [{ width: 32000, rendered: 40000, table: TABLE, plan: {} }, TABLE],
            [{ width: 50, rendered: 80, table: TABLE, plan: {} }, 50],
            [{ width: 60, rendered: 40, table: TABLE, plan: { columns: 60, frames: 30 } }, 40],
        ];
        for (const [data, firstUnrendered] of cases) {
            assert.notEqual(M.framesLent(firstUnrendered - 1, data), null);
            assert.equal(M.framesLent(firstUnrendered, data), null);
            assert.equal(M.framesLent(-1, data), null);
        }
    });

    test('Flush Buffer clears the columns whose colour was stored before it', () => {
        const data = { width: 100, rendered: 100, table: TABLE, plan: {}, flushAt: 50 };
        assert.equal(M.flushed(M.framesLent(49, data), data), true);
        assert.equal(M.flushed(M.framesLent(50, data), data), false);
        const unflushed = { ...data, flushAt: null };
        assert.equal(M.flushed(M.framesLent(49, unflushed), unflushed), false);
        // the shared last column keeps the colour of the last frame, after the flush
        const long = { width: TABLE, rendered: 40000, table: TABLE, plan: {}, flushAt: 35000 };
        assert.equal(M.flushed(M.framesLent(30000, long), long), false);
        assert.equal(M.flushed(M.framesLent(29999, long), long), true);
    });
});

describe('time', () => {
    test('H:MM:SS, with milliseconds rounded down', () => {
        const cases = [
            [0, false, '0:00:00'],
            [999, false, '0:00:00'],
            [1000, false, '0:00:01'],
            [59999, true, '0:00:59.999'],
            [61005, true, '0:01:01.005'],
            [3600000 + 23 * 60000 + 4070, true, '1:23:04.070'],
            [36000000 * 3, false, '30:00:00'],
            [-5, true, '0:00:00.000'],
        ];
        for (const [ms, withMs, text] of cases) {
            assert.equal(M.formatTime(ms, withMs), text);
        }
    });

    test('frames at fractional rates, never rounded up to the next frame', () => {
        assert.equal(M.msOfFrame(24, [24, 1]), 1000);
        assert.equal(M.msOfFrame(1, [24, 1]), 41);
        assert.equal(M.msOfFrame(24000, [24000, 1001]), 1001000);
        assert.equal(M.msOfFrame(30, [30000, 1001]), 1001);
        // two hours at 24000/1001: exact in doubles
        assert.equal(M.msOfFrame(172800, [24000, 1001]), 7207200);
    });

    test('axis ticks: a step wide enough for the labels, placed from --start', () => {
        const data = { width: 240, rate: [24, 1], start: 0, plan: {} };
        const wide = M.ticks(data, 1200, 90); // 120 pixels a second
        assert.equal(wide.step, 1);
        assert.deepEqual(wide.ticks.map((tick) => tick.seconds), [...Array(11).keys()]);
        assert.equal(wide.ticks[5].place, 0.5);
        assert.equal(M.ticks(data, 300, 90).step, 5); // 30 pixels a second

        // --start 36 at 24 fps: the palette begins at 1.5 s, its first tick at 2 s
        const late = M.ticks({ ...data, start: 36 }, 1200, 90);
        assert.equal(late.ticks[0].seconds, 2);
        assert.equal(late.ticks[0].place, 12 / 240);

        // --columns 1920 over two hours at 24000/1001
        const film = { width: 1920, rate: [24000, 1001], start: 0, plan: { columns: 1920, frames: 172800 } };
        const hours = M.ticks(film, 1200, 90);
        assert.equal(hours.step, 600); // 7207.2 s over 1200 pixels: 600 s is 99.9 pixels
        const last = hours.ticks[hours.ticks.length - 1];
        assert.equal(last.seconds, 7200);
        assert.ok(Math.abs(last.place - 7200 / 7207.2) < 1e-12);
    });
});

describe('pointer and keys', () => {
    test('the column under the pointer, clamped to the palette', () => {
        const cases = [
            // x, left, width, columns -> column
            [100, 100, 1000, 240, 0],
            [104.1, 100, 1000, 240, 0],
            [104.2, 100, 1000, 240, 1],
            [599.9, 100, 1000, 240, 119],
            [1099.99, 100, 1000, 240, 239],
            [1100, 100, 1000, 240, 239],
            [50, 100, 1000, 240, 0],
            [5000, 100, 1000, 240, 239],
            [100 + 1000 / 3, 100, 1000, 30001, 10000],
        ];
        for (const [x, left, width, columns, column] of cases) {
            assert.equal(M.columnAt(x, left, width, columns), column, `x ${x}`);
        }
    });

    test('arrow keys step one column (ten with Shift), Home and End jump', () => {
        const cases = [
            ['ArrowRight', 5, false, 6],
            ['ArrowLeft', 5, false, 4],
            ['ArrowLeft', 0, false, 0],
            ['ArrowRight', 239, false, 239],
            ['ArrowRight', 5, true, 15],
            ['ArrowLeft', 5, true, 0],
            ['Home', 100, false, 0],
            ['End', 0, false, 239],
            ['a', 5, false, null],
        ];
        for (const [key, column, shift, next] of cases) {
            assert.equal(M.columnAfterKey(key, column, 240, shift), next, `${key} from ${column}`);
        }
    });

    test('every column falls under one plot pixel, in order', () => {
        for (const [columns, pixels] of [[240, 1280], [30001, 1280], [1, 7], [7, 7], [1000, 999]]) {
            const first = M.pixelColumns(columns, pixels);
            assert.equal(first[0], 0);
            assert.equal(first[pixels], columns);
            for (let x = 0; x < pixels; ++x) {
                assert.ok(first[x] <= first[x + 1]);
                assert.ok(first[x] < columns);
            }
        }
    });
});
