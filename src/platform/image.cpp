#include "platform/image.hpp"

#include <cstring>
#include <utility>

namespace zemrak {

Image::Image(int width, int height, std::vector<std::uint8_t> pixels)
    : width_(width),
      height_(height),
      pixels_(std::move(pixels)),
      wordsPerRow_((width + 7) / 8),
      paddedRows_(static_cast<std::size_t>(wordsPerRow_ * height)) {
    for (int row = 0; row < height_; ++row) {
        std::memcpy(paddedRows_.data() + row * wordsPerRow_, pixels_.data() + row * width_,
                    static_cast<std::size_t>(width_));
    }
}

}  // namespace zemrak
