#pragma once

namespace zemrak {

struct PixelSize {
    int width = 0;
    int height = 0;

    bool operator==(const PixelSize&) const = default;
};

struct PixelRect {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;

    bool operator==(const PixelRect&) const = default;
};

// The picture's shape: 320 x 240 when each page pixel is shown 1.2 times taller than wide, as
// on a 4:3 monitor; 320 x 200 with square pixels.
PixelSize pictureShape(bool squarePixels);

// A window of `scale` times the picture's shape.
PixelSize windowSize(int scale, bool squarePixels);

// The largest whole scale whose window takes at most 85% of the usable desktop, at least 1.
int comfortableScale(PixelSize usableDesktop, bool squarePixels);

// The scale asked for, or the largest whole scale whose window fits the usable desktop when that
// one does not, at least 1.
int scaleWithin(int asked, PixelSize usableDesktop, bool squarePixels);

// The largest rectangle of the picture's shape that fits the output, centred in it.
PixelRect fitPicture(PixelSize output, bool squarePixels);

// The whole enlargement of the 320 x 200 page that first covers the shown rectangle, so that
// only a slight smooth reduction remains to reach it: sharp pixels at any size. Limited to
// `largestTexture` (0: no limit).
PixelSize wholeEnlargement(PixelRect shown, int largestTexture);

}  // namespace zemrak
