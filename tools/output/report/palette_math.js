/*
 * The palette page's arithmetic, apart from the page: the colours decoded
 * from the page's data, the frames lent to each column, times, the axis's
 * ticks and which column the pointer is over. Plain functions, so that they
 * run under node's test runner as well as in the page.
 *
 * The page keeps to block comments: it must hold no double slash, which
 * would read as a reference to another host.
 */
"use strict";

var PaletteMath = (function () {
    var MAX_8 = 255;
    var MAX_16 = 32768; /* the host's 16-bit white */
    var MS_PER_SECOND = 1000;
    var SECONDS_PER_MINUTE = 60;
    var SECONDS_PER_HOUR = 3600;
    /* Axis steps, in seconds: each about twice the one before. */
    var TICK_STEPS = [1, 2, 5, 10, 15, 30, 60, 120, 300, 600, 900, 1800, 3600, 7200, 18000, 36000];
    var SHIFT_STEP = 10; /* columns a shifted arrow key moves */

    /* The largest value of a channel at `depth` bits: 255, or 32768. */
    function channelMax(depth)
    {
        return depth === 16 ? MAX_16 : MAX_8;
    }

    /*
     * Bytes of base64url text (RFC 4648's URL alphabet, which has no "/";
     * padding optional).
     */
    function decodeBase64Url(text)
    {
        var standard = text.replace(/-/g, "+").replace(/_/g, "/");
        var binary = atob(standard);
        var bytes = new Uint8Array(binary.length);
        for (var i = 0; i < binary.length; ++i) {
            bytes[i] = binary.charCodeAt(i);
        }
        return bytes;
    }

    /*
     * The red, green and blue of `columns` columns, one after the other, as
     * the page's data carries them: one byte each at 8 bits, two (low byte
     * first) at 16 bits. Columns missing from the data are black.
     */
    function decodeColors(text, depth, columns)
    {
        var bytes = decodeBase64Url(text);
        var values = new Uint16Array(columns * 3);
        var wide = depth === 16;
        var count = Math.min(values.length, wide ? bytes.length >> 1 : bytes.length);
        for (var i = 0; i < count; ++i) {
            values[i] = wide ? bytes[2 * i] | (bytes[2 * i + 1] << 8) : bytes[i];
        }
        return values;
    }

    /* A channel at 0..`max` as 0..255, rounded to nearest. */
    function toByte(value, max)
    {
        return Math.round((value * MAX_8) / max);
    }

    function hexByte(byte)
    {
        return (byte < 16 ? "0" : "") + byte.toString(16);
    }

    /* "#rrggbb" of red, green and blue at 0..`max`. */
    function hexOf(red, green, blue, max)
    {
        return "#" + hexByte(toByte(red, max)) + hexByte(toByte(green, max)) +
               hexByte(toByte(blue, max));
    }

    /*
     * Lightness, saturation and hue of red, green and blue at 0..1, as HSL
     * has them: lightness is the mean of the brightest and the darkest
     * channel, as the effect's Luminance mode draws it; hue is in degrees,
     * NaN for greys, which have none. Chroma, the brightest channel less the
     * darkest, says how much colour there is to have a hue: little in a
     * colour near black, however saturated HSL calls it.
     */
    function hslOf(red, green, blue)
    {
        var brightest = Math.max(red, green, blue);
        var darkest = Math.min(red, green, blue);
        var lightness = Math.min(Math.max((brightest + darkest) / 2, 0), 1);
        var chroma = brightest - darkest;
        if (chroma <= 0) {
            return {lightness: lightness, saturation: 0, hue: NaN, chroma: 0};
        }
        var saturation = chroma / (1 - Math.abs(2 * lightness - 1));
        var sector;
        if (brightest === red) {
            sector = (green - blue) / chroma;
        } else if (brightest === green) {
            sector = (blue - red) / chroma + 2;
        } else {
            sector = (red - green) / chroma + 4;
        }
        var hue = (sector * 60 + 360) % 360;
        return {lightness: lightness, saturation: Math.min(saturation, 1), hue: hue, chroma: chroma};
    }

    /*
     * Red, green and blue (0..255) of the fully lit hue `hue` (degrees) at
     * saturation `saturation` (0..1) and lightness one half.
     */
    function rgbOfHue(hue, saturation)
    {
        var sector = (((hue % 360) + 360) % 360) / 60;
        var rise = sector - Math.floor(sector);
        var pure = [
            [1, rise, 0], [1 - rise, 1, 0], [0, 1, rise], [0, 1 - rise, 1], [rise, 0, 1],
            [1, 0, 1 - rise]
        ][Math.floor(sector) % 6];
        return pure.map(function (channel) {
            return Math.round(MAX_8 * (0.5 + (channel - 0.5) * saturation));
        });
    }

    /*
     * The palette's columns from the page's data: each column's channel
     * values (as in the CSV), its colour as bytes (RGBA, ready to draw) and
     * its lightness, saturation, hue and chroma.
     */
    function preparePalette(data)
    {
        var columns = data.width;
        var max = channelMax(data.depth);
        var values = decodeColors(data.colors, data.depth, columns);
        var rgba = new Uint8ClampedArray(columns * 4);
        var lightness = new Float32Array(columns);
        var saturation = new Float32Array(columns);
        var hue = new Float32Array(columns);
        var chroma = new Float32Array(columns);
        for (var column = 0; column < columns; ++column) {
            var red = values[3 * column];
            var green = values[3 * column + 1];
            var blue = values[3 * column + 2];
            rgba[4 * column] = toByte(red, max);
            rgba[4 * column + 1] = toByte(green, max);
            rgba[4 * column + 2] = toByte(blue, max);
            rgba[4 * column + 3] = MAX_8;
            var hsl = hslOf(red / max, green / max, blue / max);
            lightness[column] = hsl.lightness;
            saturation[column] = hsl.saturation;
            hue[column] = hsl.hue;
            chroma[column] = hsl.chroma;
        }
        return {
            columns: columns, max: max, values: values, rgba: rgba, lightness: lightness,
            saturation: saturation, hue: hue, chroma: chroma
        };
    }

    /*
     * The frames lent to column `column`, counted from the first frame
     * rendered, as the tool counts them: {first, last} (the same frame but
     * for the effect's last column, which takes every frame past its table
     * when the footage is longer), and `stored`, the number of the render
     * command that stored the colour shown. Null for a column never rendered.
     *
     * `data.plan`: {columns, frames} with --columns (column k is lent frame
     * k x frames / columns, rounded down), with `keyframes` too at
     * keyframes (the frames lent, ascending: column k is lent the last of
     * them at or before that frame), or {} for one column per frame;
     * `data.rendered`: the columns rendered (the frames, without --columns);
     * `data.table`: how many columns the effect keeps.
     */
    function framesLent(column, data)
    {
        var spread = data.plan && data.plan.columns ? data.plan : null;
        var shown = Math.min(data.rendered, data.table, data.width);
        if (column < 0 || column >= shown) {
            return null;
        }
        if (spread) {
            var frame = keyframeAtOrBefore(Math.floor((column * spread.frames) / spread.columns),
                                           spread.keyframes);
            return {first: frame, last: frame, stored: column};
        }
        var last = column === data.table - 1 ? data.rendered - 1 : column;
        return {first: column, last: last, stored: last};
    }

    /* The last of `keyframes` (ascending) at or before `frame`; `frame` without them. */
    function keyframeAtOrBefore(frame, keyframes)
    {
        if (!keyframes || keyframes.length === 0 || keyframes[0] > frame) {
            return frame;
        }
        var low = 0;
        var high = keyframes.length - 1;
        while (low < high) {
            var middle = Math.ceil((low + high) / 2);
            if (keyframes[middle] <= frame) {
                low = middle;
            } else {
                high = middle - 1;
            }
        }
        return keyframes[low];
    }

    /*
     * The column the page opens on: the first that shows something (rendered,
     * not cleared by Flush Buffer, not black), so that the readout starts on
     * a colour; the middle one where none does.
     */
    function openingColumn(palette, data)
    {
        for (var column = 0; column < palette.columns; ++column) {
            var lent = framesLent(column, data);
            var lit = palette.values[3 * column] + palette.values[3 * column + 1] +
                      palette.values[3 * column + 2];
            if (lent !== null && !flushed(lent, data) && lit > 0) {
                return column;
            }
        }
        return Math.floor(palette.columns / 2);
    }

    /* Whether "Flush Buffer" cleared the colour the column shows. */
    function flushed(lent, data)
    {
        return lent !== null && data.flushAt !== null && data.flushAt !== undefined &&
               lent.stored < data.flushAt;
    }

    /*
     * Milliseconds from the footage's start to frame `frame` (counted from
     * the footage's first frame), rounded down; `rate`: [numerator,
     * denominator] frames per second.
     */
    function msOfFrame(frame, rate)
    {
        return Math.floor((frame * rate[1] * MS_PER_SECOND) / rate[0]);
    }

    function twoDigits(number)
    {
        return (number < 10 ? "0" : "") + number;
    }

    /* "H:MM:SS", or "H:MM:SS.mmm" with `withMs`, of `ms` milliseconds. */
    function formatTime(ms, withMs)
    {
        var whole = Math.max(0, Math.floor(ms));
        var seconds = Math.floor(whole / MS_PER_SECOND);
        var text = Math.floor(seconds / SECONDS_PER_HOUR) + ":" +
                   twoDigits(Math.floor(seconds / SECONDS_PER_MINUTE) % SECONDS_PER_MINUTE) + ":" +
                   twoDigits(seconds % SECONDS_PER_MINUTE);
        if (!withMs) {
            return text;
        }
        var fraction = whole % MS_PER_SECOND;
        return text + "." + (fraction < 100 ? "0" : "") + twoDigits(fraction);
    }

    /*
     * How many footage frames one column spans on the axis: frames / columns
     * with --columns, else 1.
     */
    function framesPerColumn(data)
    {
        return data.plan && data.plan.columns ? data.plan.frames / data.plan.columns : 1;
    }

    /* Seconds from the footage's start at `position` columns from the left edge. */
    function secondsAt(position, data)
    {
        return ((data.start + position * framesPerColumn(data)) * data.rate[1]) / data.rate[0];
    }

    /*
     * The axis's ticks over `width` CSS pixels: the smallest step at least
     * `spacing` pixels apart, and each tick's time (whole seconds) and place
     * (0..1 of the width), from the first at or after the left edge.
     */
    function ticks(data, width, spacing)
    {
        var begin = secondsAt(0, data);
        var end = secondsAt(data.width, data);
        var pixelsPerSecond = width / Math.max(end - begin, Number.MIN_VALUE);
        var step = TICK_STEPS[TICK_STEPS.length - 1];
        for (var i = 0; i < TICK_STEPS.length; ++i) {
            if (TICK_STEPS[i] * pixelsPerSecond >= spacing) {
                step = TICK_STEPS[i];
                break;
            }
        }
        var result = [];
        for (var t = Math.ceil(begin / step) * step; t <= end; t += step) {
            result.push({seconds: t, place: (t - begin) / (end - begin)});
        }
        return {step: step, ticks: result};
    }

    /*
     * The column under `x` (CSS pixels, as the pointer's clientX) on a
     * palette drawn from `left` over `width` pixels, clamped to the columns
     * there are.
     */
    function columnAt(x, left, width, columns)
    {
        var column = Math.floor(((x - left) / width) * columns);
        return Math.min(Math.max(column, 0), columns - 1);
    }

    /*
     * The columns under each of `pixels` device pixels of a plot as wide as
     * the palette: pixel x shows columns from first[x] up to first[x + 1]
     * (at least one).
     */
    function pixelColumns(columns, pixels)
    {
        var first = new Int32Array(pixels + 1);
        for (var x = 0; x <= pixels; ++x) {
            first[x] = Math.min(Math.floor((x * columns) / pixels), columns);
        }
        return first;
    }

    /* The column the keys move to from `column`; null for other keys. */
    function columnAfterKey(key, column, columns, shift)
    {
        var step = shift ? SHIFT_STEP : 1;
        switch (key) {
        case "ArrowLeft":
            return Math.max(column - step, 0);
        case "ArrowRight":
            return Math.min(column + step, columns - 1);
        case "Home":
            return 0;
        case "End":
            return columns - 1;
        default:
            return null;
        }
    }

    return {
        channelMax: channelMax,
        decodeBase64Url: decodeBase64Url,
        decodeColors: decodeColors,
        toByte: toByte,
        hexOf: hexOf,
        hslOf: hslOf,
        rgbOfHue: rgbOfHue,
        preparePalette: preparePalette,
        framesLent: framesLent,
        openingColumn: openingColumn,
        flushed: flushed,
        msOfFrame: msOfFrame,
        formatTime: formatTime,
        secondsAt: secondsAt,
        ticks: ticks,
        columnAt: columnAt,
        pixelColumns: pixelColumns,
        columnAfterKey: columnAfterKey
    };
})();

if (typeof module === "object" && module.exports) {
    module.exports = PaletteMath;
}
