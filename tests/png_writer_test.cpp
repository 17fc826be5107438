/*
 * Writes pages as PNG files and reads them back through libpng, so the checks rest on an
 * independent decoder and not on the writer's own idea of the format. The successful cases compare
 * size, palette and single pixels. The failing ones check the exception, its text and, for a full
 * disk, that the folder is left empty.
 */
#include "hosts/shared/png_writer.hpp"

#include <gtest/gtest.h>
#include <png.h>

#include <cstdio>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

#include "file_size_limit.hpp"
#include "hosts/shared/write_error.hpp"
#include "platform/palette.hpp"
#include "temporary_folder.hpp"

namespace zemrak {
namespace {

// A copy of what the decoder found, owned here, so it outlives the libpng structures it was read
// from. Pixels are reached as rows[y][x].
struct DecodedPng {
    png_uint_32 width = 0;
    png_uint_32 height = 0;
    int bitDepth = 0;
    int colourType = 0;
    std::vector<Rgb> palette;
    std::vector<std::vector<png_byte>> rows;
};

// Everything alive across libpng's longjmp lives in this frame, so the jump skips no destructor.
DecodedPng readPng(const std::string& path) {
    DecodedPng decoded;
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (file == nullptr) {
        throw std::runtime_error("cannot open " + path);
    }
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    // setjmp gives 0 when first called and nonzero when libpng jumps back here after an error. It
    // has to come before the calls that read the file, since their errors need a place to land.
    if (setjmp(png_jmpbuf(png)) != 0) {
        png_destroy_read_struct(&png, &info, nullptr);
        std::fclose(file);
        throw std::runtime_error("cannot decode " + path);
    }
    png_init_io(png, file);
    // The identity transform leaves samples as stored. With eight bits a pixel, each byte of a row
    // is then a palette index and not an expanded colour.
    png_read_png(png, info, PNG_TRANSFORM_IDENTITY, nullptr);
    decoded.width = png_get_image_width(png, info);
    decoded.height = png_get_image_height(png, info);
    decoded.bitDepth = png_get_bit_depth(png, info);
    decoded.colourType = png_get_color_type(png, info);
    png_colorp palette = nullptr;
    int colours = 0;
    png_get_PLTE(png, info, &palette, &colours);
    for (int colour = 0; colour < colours; ++colour) {
        decoded.palette.push_back(
            {palette[colour].red, palette[colour].green, palette[colour].blue});
    }
    // These rows belong to the libpng structures, so they are copied out before
    // png_destroy_read_struct frees them.
    const png_bytepp rows = png_get_rows(png, info);
    const std::size_t rowBytes = png_get_rowbytes(png, info);
    for (png_uint_32 y = 0; y < decoded.height; ++y) {
        decoded.rows.emplace_back(rows[y], rows[y] + rowBytes);
    }
    png_destroy_read_struct(&png, &info, nullptr);
    std::fclose(file);
    return decoded;
}

class PngWriter : public testing::Test {
protected:
    const TemporaryFolder folder_;
    // Built from folder_, which must therefore stay declared above it: members are initialised in
    // declaration order.
    const std::string path_ = (folder_.path() / "picture.png").string();
    // Value-initialised to colour 0, so pixels a test does not set are expected to read back as 0.
    Page page_{};
};

TEST_F(PngWriter, WritesAnEightBitEgaPaletteImage) {
    writePagePng(path_, page_);
    const DecodedPng png = readPng(path_);
    EXPECT_EQ(png.width, 320u);
    EXPECT_EQ(png.height, 200u);
    EXPECT_EQ(png.bitDepth, 8);
    EXPECT_EQ(png.colourType, PNG_COLOR_TYPE_PALETTE);
    ASSERT_EQ(png.palette.size(), 16u);
    EXPECT_EQ(png.palette[0], (Rgb{0x00, 0x00, 0x00}));
    EXPECT_EQ(png.palette[1], (Rgb{0x00, 0x00, 0xAA}));
    EXPECT_EQ(png.palette[6], (Rgb{0xAA, 0x55, 0x00}));
    EXPECT_EQ(png.palette[8], (Rgb{0x55, 0x55, 0x55}));
    EXPECT_EQ(png.palette[12], (Rgb{0xFF, 0x55, 0x55}));
    EXPECT_EQ(png.palette[15], (Rgb{0xFF, 0xFF, 0xFF}));
}

TEST_F(PngWriter, ColourNumbersBecomePaletteIndexes) {
    page_[1] = 4;                 // (1, 0)
    page_[320] = 9;               // (0, 1)
    page_[199 * 320 + 319] = 15;  // the last pixel
    writePagePng(path_, page_);
    const DecodedPng png = readPng(path_);
    EXPECT_EQ(png.rows[0][0], 0);
    EXPECT_EQ(png.rows[0][1], 4);
    EXPECT_EQ(png.rows[1][0], 9);
    EXPECT_EQ(png.rows[1][1], 0);
    EXPECT_EQ(png.rows[199][319], 15);
    EXPECT_EQ(png.rows[199][318], 0);
}

TEST_F(PngWriter, ScalingRepeatsPixelsAcrossAndRowsDown) {
    page_[1] = 4;
    page_[320] = 9;
    page_[199 * 320 + 319] = 15;
    // Twice across, three times down. Pixel (1, 0) fills columns 2 and 3 of rows 0 to 2, pixel (0,
    // 1) fills columns 0 and 1 of rows 3 to 5, and the last pixel fills columns 638 and 639 of
    // rows 597 to 599. The checks below probe both sides of these borders.
    writePagePng(path_, page_, 2, 3);
    const DecodedPng png = readPng(path_);
    ASSERT_EQ(png.width, 640u);
    ASSERT_EQ(png.height, 600u);
    for (int y = 0; y < 3; ++y) {
        EXPECT_EQ(png.rows[y][1], 0) << y;
        EXPECT_EQ(png.rows[y][2], 4) << y;
        EXPECT_EQ(png.rows[y][3], 4) << y;
        EXPECT_EQ(png.rows[y][4], 0) << y;
        EXPECT_EQ(png.rows[y][0], 0) << y;
    }
    EXPECT_EQ(png.rows[3][0], 9);
    EXPECT_EQ(png.rows[5][1], 9);
    EXPECT_EQ(png.rows[5][2], 0);
    EXPECT_EQ(png.rows[6][0], 0);
    EXPECT_EQ(png.rows[596][639], 0);
    EXPECT_EQ(png.rows[597][639], 15);
    EXPECT_EQ(png.rows[599][638], 15);
    EXPECT_EQ(png.rows[599][637], 0);
}

TEST_F(PngWriter, UnwritablePathIsReportedWithThePath) {
    const std::string path = testing::TempDir() + "zemrak_no_such_dir/shot.png";
    try {
        writePagePng(path, page_);
        FAIL() << "wrote " << path;
    } catch (const WriteError& error) {
        EXPECT_EQ(std::string(error.what()), path + ": No such file or directory");
    }
}

// A noisy page compresses to more than the stream's buffer, so the disk fills inside libpng.
TEST_F(PngWriter, FullDiskLeavesNoPartOfThePictureAndSaysWhy) {
    unsigned noise = 1;
    for (std::uint8_t& colour : page_) {
        noise = noise * 1103515245u + 12345u;
        // The top four bits give a colour from 0 to 15, so the writer accepts the page and fails
        // only on the disk.
        colour = static_cast<std::uint8_t>(noise >> 28);
    }
    const TemporaryFolder folder;
    const std::filesystem::path path = folder.path() / "frame-000001.png";
    try {
        // The limit ends with the try block, before the folder is listed.
        const FileSizeLimit full(10'000);
        writePagePng(path, page_);
        FAIL() << "wrote past the limit";
    } catch (const WriteError& error) {
        EXPECT_EQ(std::string(error.what()), path.string() + ": File too large");
    }
    EXPECT_TRUE(namesUnder(folder.path()).empty());
}

TEST_F(PngWriter, RefusesBadScalesAndColours) {
    EXPECT_THROW(writePagePng(path_, page_, 0, 1), std::invalid_argument);
    EXPECT_THROW(writePagePng(path_, page_, 1, maxPngScale + 1), std::invalid_argument);
    // Sixteen is the first number past the palette's last index, 15.
    page_[5] = 16;
    EXPECT_THROW(writePagePng(path_, page_), std::invalid_argument);
}

}  // namespace
}  // namespace zemrak
