#!/usr/bin/env python3
"""Writes the 21 built-in layout templates (resources/templates/*.kv7).

Each template is an ordinary layout file: a 3-byte header (version 2, askErase 1,
record count) and one record per object, in the page's drawing order. Words are
unsigned, high byte first. Every object is stored on page 1 (stored page 2); the
loader puts it on the page on screen anyway.

The LCD is 239 x 127 device pixels. Limits are raw values in the unit's own
encoding of the engine value: RPM, TPS, temperatures, speed and gear are the
value itself, the wide-band O2 reading is air/fuel in tenths, MAP is absolute
pressure in mbar.

Run from anywhere:  python3 tools/templates/make_templates.py [output-dir]
"""
import os
import struct
import sys

# DataItem codes used here.
RPM, TPS, TPS_VOLT, O2, MAP, ECT, IAT, VSS, GEAR = 1, 3, 4, 5, 7, 11, 12, 13, 15

# Gauge sector shapes and mark styles.
FULL_CIRCLE, BOTTOM_CUT, TOP_HALF = 0, 1, 5
SLICE_8, SLICE_1 = 20, 21          # 225..270 and 270..315 degrees
MARKS_INSIDE, MARKS_THROUGH, NO_MARKS = 0, 1, 255

# Needle styles: the pointer the unit draws. REVERSE (added to a style) draws the
# same pointer running the other way round the dial.
NEEDLE_FROM_CENTRE, LINES_START_TO_FINISH, NO_NEEDLE = 0, 4, 255
REVERSE = 128

# Fonts the text panel offers (cell size in device pixels).
FONT_5x7, FONT_8x8, FONT_20x23, FONT_23x32, FONT_16x22 = 20, 0, 10, 11, 16
LEFT, CENTRED, RIGHT = 0, 2, 3

# Warning bits: bit 2 = warn above the warning value, bits 0-1 = what flashes.
WARN_ABOVE_FLASH_ITEM = 4 | 2
WARN_BELOW_FLASH_ITEM = 2

PAGE = 2  # stored page number of page "1"


def byte(v):
    if not 0 <= v <= 255:
        raise ValueError(f"byte field out of range: {v}")
    return bytes([v])


def word(v):
    if not 0 <= v <= 65535:
        raise ValueError(f"word field out of range: {v}")
    return struct.pack(">H", v)


def gauge(x, y, radius, style, type_, lo, hi, segments, segstart, segend,
          warn=0, set_=0, istyle=MARKS_INSIDE, nstyle=NEEDLE_FROM_CENTRE):
    return (byte(1) + byte(x) + byte(y) + byte(radius) + byte(segments)
            + byte(segstart) + byte(segend) + word(lo) + word(hi) + word(warn)
            + byte(style) + byte(istyle) + byte(nstyle) + byte(type_)
            + byte(PAGE) + byte(set_))


def text(x, y, s, font=FONT_8x8, ori=CENTRED, type_=0):
    raw = s.encode("ascii")
    if len(raw) > 10:
        raise ValueError(f"text longer than the unit keeps: {s!r}")
    return (byte(2) + byte(x) + byte(y) + byte(font) + byte(len(raw)) + raw
            + byte(ori) + byte(type_) + word(0) + byte(PAGE) + byte(0))


def value(x, y, type_, font=FONT_20x23, ori=CENTRED):
    """A text that shows the live value of an engine item."""
    return text(x, y, "", font, ori, type_)


def bar(x, y, width, height, type_, lo, hi, warn=0, set_=0, kind=3):
    return (byte(kind) + byte(x) + byte(y) + byte(width) + byte(height)
            + word(lo) + word(hi) + word(warn) + byte(type_) + byte(PAGE)
            + byte(set_))


def scale_texts(x0, width, y, labels, font=FONT_5x7, top=None):
    """Scale numbers under a bar: label i stands for i / top of the range (the
    last label at the right end unless top says otherwise)."""
    top = top if top is not None else len(labels) - 1
    return [text(round(x0 + i * width / top), y, s, font) for i, s in enumerate(labels)]


def layout(records):
    if len(records) > 132:
        raise ValueError("more records than a page can hold")
    return bytes([2, 1, len(records)]) + b"".join(records)


# ---- tachometers -----------------------------------------------------------

def bar_tach(top_rpm, labels):
    x, w = 6, 226
    top = top_rpm / 1000
    return layout([
        text(119, 2, "RPM", FONT_8x8),
        bar(x, 28, w, 36, RPM, 0, top_rpm, top_rpm - 1000, WARN_ABOVE_FLASH_ITEM),
        *scale_texts(x, w, 68, labels, top=top),
        text(119, 80, "x1000", FONT_5x7),
        value(119, 96, RPM),
    ])


def top_half_tach(top_k, large):
    rpm_max = top_k * 1000
    records = [
        gauge(119, 122, 112, TOP_HALF, RPM, 0, rpm_max, top_k - 1, 0, top_k,
              rpm_max - 1000, WARN_ABOVE_FLASH_ITEM),
    ]
    if large:
        records.append(value(119, 68, RPM, FONT_23x32))
        records.append(text(119, 104, "RPM", FONT_8x8))
    else:
        records.append(value(119, 82, RPM, FONT_20x23))
        records.append(text(119, 108, "RPM", FONT_5x7))
    return layout(records)


# ---- air/fuel, boost -------------------------------------------------------

def basic_af():
    return layout([
        gauge(119, 63, 58, FULL_CIRCLE, O2, 100, 200, 9, 10, 20,
              160, WARN_ABOVE_FLASH_ITEM),
        value(119, 70, O2, FONT_16x22),
        text(119, 100, "A/F", FONT_8x8),
    ])


def top_half_sweeping_af():
    return layout([
        gauge(119, 122, 112, TOP_HALF, O2, 100, 200, 9, 10, 20,
              160, WARN_ABOVE_FLASH_ITEM, MARKS_THROUGH, LINES_START_TO_FINISH),
        value(119, 72, O2, FONT_23x32),
        text(119, 108, "A/F", FONT_8x8),
    ])


def bottom_cut_boost():
    # 0 to 2 bar of boost: 1013 to 3013 mbar absolute.
    return layout([
        gauge(119, 63, 60, BOTTOM_CUT, MAP, 1013, 3013, 1, 0, 2,
              2735, WARN_ABOVE_FLASH_ITEM),
        value(119, 48, MAP, FONT_20x23),
        text(119, 80, "BOOST", FONT_8x8),
        text(119, 92, "BAR", FONT_5x7),
    ])


# ---- throttle --------------------------------------------------------------

def tps_bar_graphs():
    x, w = 30, 180
    return layout([
        text(4, 10, "TPS", FONT_8x8, LEFT),
        bar(x, 8, w, 22, TPS, 0, 100),
        *scale_texts(x, w, 33, ["0", "25", "50", "75", "100"]),
        text(4, 62, "VOLT", FONT_5x7, LEFT),
        bar(x, 58, w, 22, TPS_VOLT, 0, 255),
        *scale_texts(x, w, 83, ["0", "1", "2", "3", "4", "5"]),
        value(119, 100, TPS, FONT_16x22),
    ])


def tps_sliver():
    return layout([
        gauge(10, 122, 112, SLICE_1, TPS, 0, 100, 3, 0, 100, istyle=MARKS_THROUGH,
              nstyle=LINES_START_TO_FINISH),
        value(170, 86, TPS, FONT_20x23),
        text(170, 112, "TPS %", FONT_8x8),
    ])


# ---- temperatures ----------------------------------------------------------

def top_half_temp(item, label, warn):
    return layout([
        gauge(119, 122, 112, TOP_HALF, item, 0, 250, 4, 0, 250,
              warn, WARN_ABOVE_FLASH_ITEM, MARKS_THROUGH, LINES_START_TO_FINISH),
        value(119, 80, item, FONT_20x23),
        text(119, 108, label, FONT_8x8),
    ])


def temp_sliver(item, label, warn):
    # A slice sweeping from the top towards the left, filled with lines that run
    # the other way: from the hot end at the left edge back to the cold end at
    # the top.
    return layout([
        gauge(228, 122, 112, SLICE_8, item, 0, 250, 4, 0, 250,
              warn, WARN_ABOVE_FLASH_ITEM, MARKS_THROUGH, REVERSE + LINES_START_TO_FINISH),
        value(70, 86, item, FONT_20x23),
        text(70, 112, label, FONT_8x8),
    ])


# ---- speed, gear -----------------------------------------------------------

def speedo(top):
    return layout([
        gauge(119, 63, 60, FULL_CIRCLE, VSS, 0, top, top // 20 - 1, 0, top),
        value(119, 76, VSS, FONT_16x22),
        text(119, 102, "SPEED", FONT_5x7),
    ])


def gear_bar_graphs():
    x, w = 20, 200
    cell = w // 5
    return layout([
        text(119, 4, "GEAR", FONT_8x8),
        bar(x, 24, w, 30, GEAR, 0, 5),
        *[text(x + cell * i + cell // 2, 58, str(i + 1), FONT_8x8) for i in range(5)],
        value(119, 86, GEAR, FONT_20x23),
    ])


def gear_in_circle(radius, font, text_y):
    # The circle is a gauge showing nothing: no engine value, marks, numbers or
    # needle (a needle would cross the gear digit).
    return layout([
        gauge(119, 63, radius, FULL_CIRCLE, 0, 0, 1, 0, 0, 0, istyle=NO_MARKS, nstyle=NO_NEEDLE),
        value(119, text_y, GEAR, font),
    ])


TEMPLATES = {
    "BarTachTo9": lambda: bar_tach(9000, [str(i) for i in range(10)]),
    "BarTachTo95": lambda: bar_tach(9500, [str(i) for i in range(10)]),
    "BarTachTo10": lambda: bar_tach(10000, [str(i) for i in range(11)]),
    "TopHalfTachTo9": lambda: top_half_tach(9, False),
    "TopHalfTachTo9LG": lambda: top_half_tach(9, True),
    "TopHalfTachTo10": lambda: top_half_tach(10, False),
    "TopHalfTachTo10LG": lambda: top_half_tach(10, True),
    "BasicAF": basic_af,
    "TopHalfSweepingAF": top_half_sweeping_af,
    "BottomCut2BarBoost": bottom_cut_boost,
    "BarGraphTPS": tps_bar_graphs,
    "TPSSliceLines": tps_sliver,
    "TopHalfECTLines": lambda: top_half_temp(ECT, "ECT", 220),
    "SliverECTReverse": lambda: temp_sliver(ECT, "ECT", 220),
    "TopHalfIATLines": lambda: top_half_temp(IAT, "IAT", 150),
    "SliverIATReverse": lambda: temp_sliver(IAT, "IAT", 150),
    "SpeedoTo160": lambda: speedo(160),
    "SpeedoTo180": lambda: speedo(180),
    "BarGraphGear": gear_bar_graphs,
    "GearInCircleM": lambda: gear_in_circle(30, FONT_20x23, 52),
    "GearInCircleLG": lambda: gear_in_circle(50, FONT_23x32, 47),
}


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    out = sys.argv[1] if len(sys.argv) > 1 else os.path.join(here, "..", "..", "resources", "templates")
    os.makedirs(out, exist_ok=True)
    for name, make in sorted(TEMPLATES.items()):
        with open(os.path.join(out, name + ".kv7"), "wb") as f:
            f.write(make())
    print(f"wrote {len(TEMPLATES)} templates to {os.path.normpath(out)}")


if __name__ == "__main__":
    main()
