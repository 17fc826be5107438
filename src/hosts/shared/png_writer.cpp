#include "hosts/shared/png_writer.hpp"

#include <png.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <stdexcept>
#include <vector>

#include "platform/palette.hpp"

namespace zemrak {
namespace {

// What libpng said when it gave up. Trivially destructible, as everything alive while libpng
// may jump back must be.
struct PngFailure {
    char message[200] = "";
};

[[noreturn]] void onPngError(png_structp png, png_const_charp message) {
    auto* failure = static_cast<PngFailure*>(png_get_error_ptr(png));
    std::snprintf(failure->message, sizeof failure->message, "%s", message);
    png_longjmp(png, 1);
}

// libpng reports errors by a longjmp back into this function, which skips every destructor on
// the way; so only plain locals live here and the caller owns the file and the pixel rows.
// Returns false, with the failure filled in, when libpng gave up.
bool encodePng(std::FILE* file, png_uint_32 width, png_uint_32 height, png_bytepp rows,
               PngFailure& failure) {
    png_color palette[egaPalette.size()];
    for (std::size_t colour = 0; colour < egaPalette.size(); ++colour) {
        palette[colour] = {egaPalette[colour].r, egaPalette[colour].g, egaPalette[colour].b};
    }
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, &failure, onPngError, nullptr);
    if (png == nullptr) {
        std::snprintf(failure.message, sizeof failure.message, "libpng could not start");
        return false;
    }
    png_infop info = png_create_info_struct(png);
    if (info == nullptr) {
        png_destroy_write_struct(&png, nullptr);
        std::snprintf(failure.message, sizeof failure.message, "out of memory");
        return false;
    }
    if (setjmp(png_jmpbuf(png)) != 0) {
        png_destroy_write_struct(&png, &info);
        return false;
    }
    png_init_io(png, file);
    png_set_IHDR(png, info, width, height, 8, PNG_COLOR_TYPE_PALETTE, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_set_PLTE(png, info, palette, static_cast<int>(egaPalette.size()));
    png_write_info(png, info);
    png_write_image(png, rows);
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return true;
}

struct FileCloser {
    void operator()(std::FILE* file) const { std::fclose(file); }
};

std::runtime_error writeFailure(const std::string& path, const std::string& reason) {
    return std::runtime_error("cannot write PNG " + path + ": " + reason);
}

}  // namespace

void writePagePng(const std::string& path, const Page& page, int scaleX, int scaleY) {
    if (scaleX < 1 || scaleX > maxPngScale || scaleY < 1 || scaleY > maxPngScale) {
        throw std::invalid_argument("PNG scale " + std::to_string(scaleX) + "x" +
                                    std::to_string(scaleY) + " is outside 1.." +
                                    std::to_string(maxPngScale));
    }
    const auto width = static_cast<std::size_t>(screenWidthPx) * static_cast<std::size_t>(scaleX);
    const auto height = static_cast<std::size_t>(screenHeightPx) * static_cast<std::size_t>(scaleY);

    // One widened row per page row; the rows a vertical scale repeats share it.
    std::vector<png_byte> widenedRows(width * screenHeightPx);
    for (std::size_t pixel = 0; pixel < page.size(); ++pixel) {
        const std::uint8_t colour = page[pixel];
        if (colour >= egaPalette.size()) {
            throw std::invalid_argument("pixel (" + std::to_string(pixel % screenWidthPx) + ", " +
                                        std::to_string(pixel / screenWidthPx) + ") has colour " +
                                        std::to_string(colour) + ", beyond the 16 EGA colours");
        }
        std::memset(&widenedRows[pixel * static_cast<std::size_t>(scaleX)], colour,
                    static_cast<std::size_t>(scaleX));
    }
    std::vector<png_bytep> rows(height);
    for (std::size_t y = 0; y < height; ++y) {
        rows[y] = &widenedRows[y / static_cast<std::size_t>(scaleY) * width];
    }

    std::unique_ptr<std::FILE, FileCloser> file(std::fopen(path.c_str(), "wb"));
    if (!file) {
        throw writeFailure(path, std::strerror(errno));
    }
    PngFailure failure;
    if (!encodePng(file.get(), static_cast<png_uint_32>(width), static_cast<png_uint_32>(height),
                   rows.data(), failure)) {
        throw writeFailure(path, failure.message);
    }
    // Buffered data reaches the disk only now, so a full disk shows up here.
    if (std::fclose(file.release()) != 0) {
        throw writeFailure(path, std::strerror(errno));
    }
}

}  // namespace zemrak
