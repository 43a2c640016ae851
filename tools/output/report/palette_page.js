/*
 * The palette page: draws the palette, its time axis and its lightness,
 * saturation and hue from the page's data, and reads out the column under
 * the pointer or chosen with the keys.
 */
(function () {
    "use strict";

    var M = PaletteMath;
    var TICK_SPACING_EMS = 6; /* room for "0:00:00" and a gap */
    var HUE_DOT_ROWS = 2;     /* device pixels */
    var FAINTEST_HUE = 0.15;  /* the dot of a column with next to no colour */
    var HUE_CHROMA_GAIN = 4;  /* a quarter of full chroma draws a solid dot */
    var GREY_LEVEL = 200;     /* the lightness plot's bars */
    var RANGE_ALPHA = 0.45;   /* the spread of the values a pixel of the plot covers */

    var data = JSON.parse(document.getElementById("palette-data").textContent);
    var palette = M.preparePalette(data);
    var canvas = document.getElementById("palette");
    var marker = document.getElementById("marker");
    var axis = document.getElementById("axis");
    var field = {};
    ["column", "frame", "time", "hex", "values", "hsl", "note"].forEach(function (name) {
        field[name] = document.getElementById("readout-" + name);
    });
    var swatch = document.getElementById("swatch");
    /* The fully lit colour of each whole degree of hue, made once. */
    var HUE_COLORS = [];
    for (var degree = 0; degree < 360; ++degree) {
        HUE_COLORS.push(M.rgbOfHue(degree, 1));
    }
    var current = 0;
    var timings = {};

    function fillHeader()
    {
        var title = data.title || "Palette";
        document.title = title + " \u2013 palette";
        document.getElementById("title").textContent = title;
        var list = document.getElementById("details");
        (data.details || []).forEach(function (pair) {
            var entry = document.createElement("div");
            var term = document.createElement("dt");
            var value = document.createElement("dd");
            term.textContent = pair[0];
            value.textContent = pair[1];
            entry.append(term, value);
            list.append(entry);
        });
    }

    /* One pixel per column; the page stretches it without smoothing. */
    function drawPalette()
    {
        canvas.width = palette.columns;
        canvas.height = 1;
        canvas.setAttribute("aria-valuemax", String(palette.columns - 1));
        var context = canvas.getContext("2d");
        var image = context.createImageData(palette.columns, 1);
        image.data.set(palette.rgba);
        context.putImageData(image, 0, 0);
    }

    function drawAxis()
    {
        var width = canvas.getBoundingClientRect().width;
        var em = parseFloat(getComputedStyle(axis).fontSize);
        var marks = M.ticks(data, width, TICK_SPACING_EMS * em).ticks;
        var labels = document.createDocumentFragment();
        var half = (TICK_SPACING_EMS * em) / 2;
        marks.forEach(function (mark) {
            var label = document.createElement("span");
            label.className = "tick";
            label.style.left = 100 * mark.place + "%";
            /* labels at the edges stay within the palette's width */
            if (mark.place * width < half) {
                label.classList.add("start");
            } else if ((1 - mark.place) * width < half) {
                label.classList.add("end");
            }
            label.textContent = M.formatTime(mark.seconds * 1000, false);
            labels.append(label);
        });
        axis.replaceChildren(labels);
    }

    /* A plot canvas at the device's pixels, cleared. */
    function plotImage(plot)
    {
        var ratio = window.devicePixelRatio || 1;
        var box = plot.getBoundingClientRect();
        plot.width = Math.max(1, Math.round(box.width * ratio));
        plot.height = Math.max(1, Math.round(box.height * ratio));
        var context = plot.getContext("2d");
        return {context: context, image: context.createImageData(plot.width, plot.height)};
    }

    function setPixel(image, x, y, rgb, alpha)
    {
        var at = 4 * (y * image.width + x);
        if (image.data[at + 3] >= alpha) {
            return;
        }
        image.data[at] = rgb[0];
        image.data[at + 1] = rgb[1];
        image.data[at + 2] = rgb[2];
        image.data[at + 3] = alpha;
    }

    /*
     * Bars of `values` (0..1), one per device pixel: solid up to the mean of
     * the columns under the pixel, fainter up to their highest; `colorOf`
     * gives the bar's colour from the pixel's columns.
     */
    function drawBars(plot, values, colorOf)
    {
        var target = plotImage(plot);
        var image = target.image;
        var first = M.pixelColumns(palette.columns, image.width);
        for (var x = 0; x < image.width; ++x) {
            var end = Math.max(first[x + 1], first[x] + 1);
            var sum = 0;
            var highest = 0;
            for (var column = first[x]; column < end; ++column) {
                sum += values[column];
                highest = Math.max(highest, values[column]);
            }
            var mean = sum / (end - first[x]);
            var rgb = colorOf(first[x], end);
            var meanTop = Math.round((1 - mean) * image.height);
            var highTop = Math.round((1 - highest) * image.height);
            for (var y = highTop; y < image.height; ++y) {
                setPixel(image, x, y, rgb, y >= meanTop ? 255 : Math.round(255 * RANGE_ALPHA));
            }
        }
        target.context.putImageData(image, 0, 0);
    }

    function hueColor(hue)
    {
        return HUE_COLORS[Math.round(hue) % 360];
    }

    function drawLightness()
    {
        var grey = [GREY_LEVEL, GREY_LEVEL, GREY_LEVEL];
        drawBars(document.getElementById("plot-lightness"), palette.lightness, function () {
            return grey;
        });
    }

    /* Saturation, in the hue of the most saturated column under each pixel. */
    function drawSaturation()
    {
        drawBars(document.getElementById("plot-saturation"), palette.saturation,
                 function (first, end) {
                     var best = first;
                     for (var column = first; column < end; ++column) {
                         if (palette.saturation[column] > palette.saturation[best]) {
                             best = column;
                         }
                     }
                     var hue = palette.hue[best];
                     return isNaN(hue) ? [GREY_LEVEL, GREY_LEVEL, GREY_LEVEL] : hueColor(hue);
                 });
    }

    /*
     * Each column's hue as a dot, red at the top through yellow, green,
     * cyan, blue and magenta to red at the bottom, as strong as the column
     * has colour: faint near black and white, none for greys, which have no
     * hue.
     */
    function drawHue()
    {
        var target = plotImage(document.getElementById("plot-hue"));
        var image = target.image;
        var first = M.pixelColumns(palette.columns, image.width);
        var rows = image.height - HUE_DOT_ROWS;
        for (var x = 0; x < image.width; ++x) {
            var end = Math.max(first[x + 1], first[x] + 1);
            for (var column = first[x]; column < end; ++column) {
                var hue = palette.hue[column];
                if (isNaN(hue)) {
                    continue;
                }
                var strength = FAINTEST_HUE + HUE_CHROMA_GAIN * palette.chroma[column];
                var alpha = Math.round(255 * Math.min(strength, 1));
                var rgb = hueColor(hue);
                var top = Math.round((hue / 360) * rows);
                for (var y = top; y < top + HUE_DOT_ROWS; ++y) {
                    setPixel(image, x, y, rgb, alpha);
                }
            }
        }
        target.context.putImageData(image, 0, 0);
    }

    function drawPlots()
    {
        drawLightness();
        drawSaturation();
        drawHue();
    }

    function percent(value)
    {
        return Math.round(100 * value) + "%";
    }

    function describeFrames(lent)
    {
        var first = data.start + lent.first;
        if (lent.last === lent.first) {
            return String(first);
        }
        return first + " to " + (data.start + lent.last) + " (the effect's last column)";
    }

    function describeTime(lent)
    {
        var begin = M.formatTime(M.msOfFrame(data.start + lent.first, data.rate), true);
        if (lent.last === lent.first) {
            return begin;
        }
        return begin + " to " +
               M.formatTime(M.msOfFrame(data.start + lent.last, data.rate), true);
    }

    function showColumn(column)
    {
        current = column;
        var lent = M.framesLent(column, data);
        var red = palette.values[3 * column];
        var green = palette.values[3 * column + 1];
        var blue = palette.values[3 * column + 2];
        var hex = M.hexOf(red, green, blue, palette.max);
        field.column.textContent = column + " of " + palette.columns;
        field.frame.textContent = lent ? describeFrames(lent) : "none (never rendered)";
        field.time.textContent = lent ? describeTime(lent) : "\u2014";
        field.hex.textContent = hex;
        field.values.textContent = red + ", " + green + ", " + blue + " (of " + palette.max + ")";
        field.hsl.textContent =
            percent(palette.lightness[column]) + ", " + percent(palette.saturation[column]) +
            ", " +
            (isNaN(palette.hue[column]) ? "none" : Math.round(palette.hue[column]) + "\u00b0");
        field.note.textContent =
            !lent ? "This column was never rendered: it is black."
                  : M.flushed(lent, data)
                        ? "Flush Buffer cleared this column at column " + data.flushAt + "."
                        : "";
        swatch.style.backgroundColor = hex;
        marker.style.left = (100 * column) / palette.columns + "%";
        marker.style.width = 100 / palette.columns + "%";
        canvas.setAttribute("aria-valuenow", String(column));
        canvas.setAttribute("aria-valuetext", "column " + column + ", " +
                                                  field.frame.textContent + ", " +
                                                  field.time.textContent + ", " + hex);
    }

    function onPointer(event)
    {
        var box = canvas.getBoundingClientRect();
        showColumn(M.columnAt(event.clientX, box.left, box.width, palette.columns));
        timings.pointer = performance.now() - event.timeStamp;
    }

    function onKey(event)
    {
        if (event.altKey || event.ctrlKey || event.metaKey) {
            return;
        }
        var next = M.columnAfterKey(event.key, current, palette.columns, event.shiftKey);
        if (next === null) {
            return;
        }
        event.preventDefault();
        showColumn(next);
    }

    fillHeader();
    drawPalette();
    drawAxis();
    drawPlots();
    showColumn(M.openingColumn(palette, data));
    var figure = document.getElementById("figure");
    figure.addEventListener("pointermove", onPointer);
    figure.addEventListener("pointerdown", onPointer);
    document.addEventListener("keydown", onKey);
    var drawnFor = figure.clientWidth + "@" + window.devicePixelRatio;
    new ResizeObserver(function () {
        var size = figure.clientWidth + "@" + window.devicePixelRatio;
        if (size !== drawnFor) {
            drawnFor = size;
            drawAxis();
            drawPlots();
        }
    }).observe(figure);
    canvas.focus({preventScroll: true});
    timings.load = performance.now();
    window.palettePage = {
        timings: timings,
        /* resolves to the time of the first frame after the page was drawn */
        painted: new Promise(function (resolve) {
            requestAnimationFrame(function () {
                setTimeout(function () {
                    timings.painted = performance.now();
                    resolve(timings.painted);
                }, 0);
            });
        })
    };
})();
