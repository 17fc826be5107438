#!/usr/bin/env python3
"""What the window tests read from pictures, through ImageMagick's convert.

page-hash PNG       the trace's screen hash (64-bit FNV-1a over the colour numbers, row by row)
                    of a screenshot of the game's page, whatever its enlargement
status-cells PNG    how many characters wide the watch's yellow state word is ("paused" 6,
                    "1/2x" 4, "2x" 2, none 0), on a capture of the window
page-differs WINDOW SCREENSHOT
                    how many pixels of a screenshot differ from the picture of a capture of the
                    window, in the rows of the page above the watch's line
"""
import subprocess
import sys

# The 16 colours every host shows, by colour number.
PALETTE = [bytes.fromhex(h) for h in (
    "000000 0000AA 00AA00 00AAAA AA0000 AA00AA AA5500 AAAAAA "
    "555555 5555FF 55FF55 55FFFF FF5555 FF55FF FFFF55 FFFFFF").split()]
YELLOW = PALETTE[14]


def read_rgb(path, *options):
    """Width, height and the RGB bytes of the picture, after convert's options."""
    ppm = subprocess.run(["convert", path, *options, "-depth", "8", "ppm:-"],
                         check=True, capture_output=True).stdout
    fields = []
    at = 0
    while len(fields) < 4:
        while ppm[at:at + 1].isspace():
            at += 1
        end = at
        while not ppm[end:end + 1].isspace():
            end += 1
        fields.append(ppm[at:end])
        at = end
    assert fields[0] == b"P6" and fields[3] == b"255", fields
    width, height = int(fields[1]), int(fields[2])
    return width, height, ppm[at + 1:]


def page_hash(path):
    width, height, rgb = read_rgb(path, "-sample", "320x200!")
    number = {colour: index for index, colour in enumerate(PALETTE)}
    value = 0xCBF29CE484222325
    for i in range(width * height):
        value ^= number[rgb[3 * i:3 * i + 3]]
        value = (value * 0x100000001B3) & 0xFFFFFFFFFFFFFFFF
    return "%016x" % value


def colour_numbers(width, height, rgb):
    number = {colour: index for index, colour in enumerate(PALETTE)}
    return [number.get(rgb[3 * i:3 * i + 3], -1) for i in range(width * height)]


def strip_rows(width):
    """The window's text scale and the rows of the strip under the picture: text of the 8 x 8
    font enlarged by a whole factor, one per 480 columns of the window, in a strip of 14 rows per
    factor. The window of the game's own size is the picture, which fills its width, and the
    strip."""
    scale = max(1, width // 480)
    return scale, 14 * scale


def page_differs(window_path, screenshot_path):
    width, height, rgb = read_rgb(window_path)
    shot = colour_numbers(*read_rgb(screenshot_path, "-sample", "320x200!"))
    _, strip = strip_rows(width)
    picture = height - strip
    differ = 0
    # The middle of each page pixel in the window, where the enlargement shows its colour
    # unblended.
    for y in range(200):
        wy = int((y + 0.5) * picture / 200)
        for x in range(320):
            wx = int((x + 0.5) * width / 320)
            at = 3 * (wy * width + wx)
            differ += rgb[at:at + 3] != PALETTE[shot[y * 320 + x]]
    return differ


def status_cells(path):
    width, height, rgb = read_rgb(path)
    scale, strip = strip_rows(width)
    cell = 8 * scale
    xs = [x for y in range(height - strip, height) for x in range(width // 2, width)
          if rgb[3 * (y * width + x):3 * (y * width + x) + 3] == YELLOW]
    if not xs:
        return 0
    return -(-(max(xs) + 1 - min(xs)) // cell)


if __name__ == "__main__":
    commands = {"page-hash": page_hash, "status-cells": status_cells,
                "page-differs": page_differs}
    print(commands[sys.argv[1]](*sys.argv[2:]))
