#pragma once

#include <cstdint>
#include <vector>

namespace zemrak {

// A captured block of colour numbers, placed by its top-left corner.
class Image {
public:
    Image() = default;
    // `pixels` row by row, width x height of them.
    Image(int width, int height, std::vector<std::uint8_t> pixels);

    int width() const { return width_; }
    int height() const { return height_; }
    // Row by row.
    const std::vector<std::uint8_t>& pixels() const { return pixels_; }

    // The same rows, each padded with colour 0 to whole chunks of 16 bytes (two 8-byte words),
    // for placing a chunk at a time: placing colour 0 leaves a pixel as it was.
    static constexpr int chunkBytes = 16;
    int chunksPerRow() const { return chunksPerRow_; }
    const std::vector<std::uint64_t>& paddedRows() const { return paddedRows_; }

    bool operator==(const Image& other) const {
        return width_ == other.width_ && height_ == other.height_ && pixels_ == other.pixels_;
    }

private:
    int width_ = 0;
    int height_ = 0;
    std::vector<std::uint8_t> pixels_;
    int chunksPerRow_ = 0;
    std::vector<std::uint64_t> paddedRows_;
};

}  // namespace zemrak
