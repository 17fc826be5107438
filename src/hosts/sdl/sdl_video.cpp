#include "hosts/sdl/sdl_video.hpp"

#include <algorithm>
#include <string>

#include "platform/palette.hpp"

namespace zemrak {

namespace {

constexpr std::array<std::uint32_t, 16> argbPalette = [] {
    std::array<std::uint32_t, 16> argb{};
    for (std::size_t i = 0; i < argb.size(); ++i) {
        const Rgb& c = egaPalette[i];
        argb[i] = 0xFF000000U | (std::uint32_t{c.r} << 16) | (std::uint32_t{c.g} << 8) | c.b;
    }
    return argb;
}();

[[noreturn]] void refuse(const char* what) {
    throw NoWindow(std::string(what) + ": " + SDL_GetError());
}

int defaultScale(bool squarePixels) {
    SDL_Rect usable{};
    if (SDL_GetDisplayUsableBounds(0, &usable) != 0) {
        return 2;
    }
    return comfortableScale({usable.w, usable.h}, squarePixels);
}

}  // namespace

Video::Video(const GameOptions& options) : squarePixels_(options.squarePixels) {
    const int scale = options.windowScale != 0 ? options.windowScale : defaultScale(squarePixels_);
    const PixelSize size = windowSize(scale, squarePixels_);
    Uint32 flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
    if (options.fullscreen) {
        flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    }
    window_.reset(SDL_CreateWindow("ZEMRAK", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                   size.width, size.height, flags));
    if (!window_) {
        refuse("no window");
    }
    const PixelSize smallest = windowSize(1, squarePixels_);
    SDL_SetWindowMinimumSize(window_.get(), smallest.width, smallest.height);

    renderer_.reset(SDL_CreateRenderer(window_.get(), -1, SDL_RENDERER_TARGETTEXTURE));
    if (!renderer_) {
        refuse("no renderer");
    }
    SDL_RendererInfo info{};
    if (SDL_GetRendererInfo(renderer_.get(), &info) == 0) {
        largestTexture_ = std::min(info.max_texture_width, info.max_texture_height);
    }
    createPageTexture();
    uploadPage();
    redraw();
}

void Video::createPageTexture() {
    pageTexture_.reset(SDL_CreateTexture(renderer_.get(), SDL_PIXELFORMAT_ARGB8888,
                                         SDL_TEXTUREACCESS_STREAMING, screenWidthPx,
                                         screenHeightPx));
    if (!pageTexture_) {
        refuse("no texture");
    }
    SDL_SetTextureScaleMode(pageTexture_.get(), SDL_ScaleModeNearest);
    enlarged_.reset();
}

void Video::show(const Page& page) {
    shown_ = page;
    uploadPage();
    redraw();
}

void Video::uploadPage() {
    std::transform(shown_.begin(), shown_.end(), pixels_.begin(),
                   [](std::uint8_t colour) { return argbPalette[colour & 0x0FU]; });
    SDL_UpdateTexture(pageTexture_.get(), nullptr, pixels_.data(),
                      screenWidthPx * static_cast<int>(sizeof(std::uint32_t)));
}

void Video::redraw() {
    SDL_Renderer* renderer = renderer_.get();
    PixelSize output;
    if (SDL_GetRendererOutputSize(renderer, &output.width, &output.height) != 0 ||
        output.width <= 0 || output.height <= 0) {
        return;
    }
    const PixelRect shown = fitPicture(output, squarePixels_);
    const PixelSize enlargement = wholeEnlargement(shown, largestTexture_);
    if (!enlarged_ || enlargement != enlargedSize_) {
        enlarged_.reset(SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888,
                                          SDL_TEXTUREACCESS_TARGET, enlargement.width,
                                          enlargement.height));
        if (!enlarged_) {
            return;
        }
        SDL_SetTextureScaleMode(enlarged_.get(), SDL_ScaleModeLinear);
        enlargedSize_ = enlargement;
    }

    SDL_SetRenderTarget(renderer, enlarged_.get());
    SDL_RenderCopy(renderer, pageTexture_.get(), nullptr, nullptr);
    SDL_SetRenderTarget(renderer, nullptr);

    SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
    SDL_RenderClear(renderer);
    const SDL_Rect target{shown.x, shown.y, shown.width, shown.height};
    SDL_RenderCopy(renderer, enlarged_.get(), nullptr, &target);
    SDL_RenderPresent(renderer);
}

void Video::toggleFullscreen() {
    const bool fullscreen = (SDL_GetWindowFlags(window_.get()) & SDL_WINDOW_FULLSCREEN) != 0;
    SDL_SetWindowFullscreen(window_.get(), fullscreen ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
    redraw();
}

void Video::handle(const SDL_Event& event) {
    switch (event.type) {
        case SDL_WINDOWEVENT:
            if (event.window.event == SDL_WINDOWEVENT_EXPOSED ||
                event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
                redraw();
            }
            break;
        case SDL_RENDER_TARGETS_RESET:
            redraw();
            break;
        case SDL_RENDER_DEVICE_RESET:
            // Every texture is gone with the device.
            createPageTexture();
            uploadPage();
            redraw();
            break;
        default:
            break;
    }
}

}  // namespace zemrak
