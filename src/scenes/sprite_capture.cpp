/*
 * Turns the text of spriteData into images by painting each picture on a display and capturing it.
 * One reader runs through all the pictures without a restart, so the data, pictureSizes and the
 * slots must keep the same order. capturedSprites does this once, on its own display, and shares
 * the result.
 */
#include <cstddef>

#include "scenes/sprite_data.hpp"
#include "world/sprite_bank.hpp"

namespace zemrak {

namespace {

// Reads the two-digit colour numbers of spriteData one after another.
class SpriteDataReader {
public:
    // Skips separators, then takes two characters: "07,15" gives 7, then 15. The caller must not
    // ask for more numbers than the data holds.
    int next() {
        while (position_ < spriteData.size() && !isDigit(spriteData[position_])) {
            ++position_;
        }
        const int tens = spriteData[position_] - '0';
        const int units = spriteData[position_ + 1] - '0';
        position_ += 2;
        return tens * 10 + units;
    }

private:
    static bool isDigit(char c) { return c >= '0' && c <= '9'; }
    std::size_t position_ = 0;
};

}  // namespace

void captureSprites(Display& display, SpriteBank& sprites) {
    Image* const slots[] = {
        &sprites.shipSprite,       &sprites.shieldedShipSprite, &sprites.wreckSprite,
        &sprites.shieldOrbSprite,  &sprites.hazardSprites[0],   &sprites.hazardSprites[1],
        &sprites.hazardSprites[2], &sprites.hazardSprites[3],   &sprites.hazardSprites[4],
        &sprites.hazardSprites[5], &sprites.hazardSprites[6],
    };
    constexpr std::size_t orbPicture = 3;

    SpriteDataReader reader;
    for (std::size_t picture = 0; picture < pictureSizes.size(); ++picture) {
        const auto [width, height] = pictureSizes[picture];
        for (int y = 1; y <= height; ++y) {
            for (int x = 1; x <= width; ++x) {
                display.setPixel(static_cast<float>(x), static_cast<float>(y), reader.next());
            }
        }
        *slots[picture] = display.capture(width, height);
        // The orb is still on the display, so the energy orbs take their copies now, before the
        // next picture overwrites it.
        if (picture == orbPicture) {
            for (Image& orb : sprites.energyOrbSprites) {
                orb = display.capture(width, height);
            }
        }
    }
}

const SpriteBank& capturedSprites() {
    static const SpriteBank sprites = [] {
        Display display;
        SpriteBank captured;
        captureSprites(display, captured);
        return captured;
    }();
    return sprites;
}

}  // namespace zemrak
