/*
 * Keeps the pixels as given beside a second copy whose rows fill whole chunks.
 */
#include "platform/image.hpp"

#include <cstring>
#include <utility>

namespace zemrak {

Image::Image(int width, int height, std::vector<std::uint8_t> pixels)
    : width_(width),
      height_(height),
      pixels_(std::move(pixels)),
      chunksPerRow_((width + chunkBytes - 1) / chunkBytes),
      paddedRows_(static_cast<std::size_t>(chunksPerRow_ * height * chunkBytes) /
                  sizeof(std::uint64_t)) {
    // A width of 17 takes 2 chunks, hence 4 words a row; the vector starts zeroed, so the 15 bytes
    // past the width stay colour 0.
    const int wordsPerRow = chunksPerRow_ * chunkBytes / static_cast<int>(sizeof(std::uint64_t));
    for (int row = 0; row < height_; ++row) {
        std::memcpy(paddedRows_.data() + row * wordsPerRow, pixels_.data() + row * width_,
                    static_cast<std::size_t>(width_));
    }
}

}  // namespace zemrak
