#include "hosts/shared/png_writer.hpp"

#include <png.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <stdexcept>
#include <vector>

#include "hosts/shared/write_error.hpp"
#include "platform/palette.hpp"

namespace zemrak {
namespace {

// Why libpng gave up: the system's error when a write failed, else libpng's own words.
// Trivially destructible, as everything alive while libpng may jump back must be.
struct PngFailure {
    std::FILE* file = nullptr;
    int systemError = 0;
    char message[200] = "";
};

[[noreturn]] void onPngError(png_structp png, png_const_charp message) {
    auto* failure = static_cast<PngFailure*>(png_get_error_ptr(png));
    std::snprintf(failure->message, sizeof failure->message, "%s", message);
    png_longjmp(png, 1);
}

// libpng's own writer says only "Write Error"; this one keeps the reason.
void writeToFile(png_structp png, png_bytep data, std::size_t length) {
    auto* failure = static_cast<PngFailure*>(png_get_error_ptr(png));
    if (std::fwrite(data, 1, length, failure->file) != length) {
        failure->systemError = errno;
        png_error(png, "write failed");
    }
}

void flushFile(png_structp png) {
    auto* failure = static_cast<PngFailure*>(png_get_error_ptr(png));
    if (std::fflush(failure->file) != 0) {
        failure->systemError = errno;
        png_error(png, "write failed");
    }
}

// libpng reports errors by a longjmp back into this function, which skips every destructor on
// the way; so only plain locals live here and the caller owns the file and the pixel rows.
// Returns false, with the failure filled in, when libpng gave up.
bool encodePng(png_uint_32 width, png_uint_32 height, png_bytepp rows, PngFailure& failure) {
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
    png_set_write_fn(png, nullptr, writeToFile, flushFile);
    png_set_IHDR(png, info, width, height, 8, PNG_COLOR_TYPE_PALETTE, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_set_PLTE(png, info, palette, static_cast<int>(egaPalette.size()));
    png_write_info(png, info);
    png_write_image(png, rows);
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return true;
}

}  // namespace

void encodePagePng(StagedFile& file, const Page& page, int scaleX, int scaleY) {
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

    PngFailure failure;
    failure.file = file.stream();
    if (!encodePng(static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), rows.data(),
                   failure)) {
        throw WriteError(file.finalPath().string(),
                         failure.systemError != 0 ? systemReason(failure.systemError)
                                                  : "libpng: " + std::string(failure.message));
    }
}

void writePagePng(const std::filesystem::path& path, const Page& page, int scaleX, int scaleY) {
    StagedFile file(path);
    encodePagePng(file, page, scaleX, scaleY);
    file.publish();
}

}  // namespace zemrak
