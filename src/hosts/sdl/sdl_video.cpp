/*
 * Opens the window and keeps the latest page on it, enlarged, with black below and the overlay on
 * top. The drawing goes through SDL's window surface, in draw() for the picture and in
 * refreshOverlay() for the overlay alone. The scaler, and a staging surface where the window's
 * pixel format needs one, are kept for one surface and one picture size; draw() calls prepare() to
 * rebuild them when either differs. draw() relies on realSize_, so measure() has to run before it
 * whenever the window may have changed size.
 */
#include "hosts/sdl/sdl_video.hpp"

#include <algorithm>
#include <iostream>
#include <span>
#include <string>
#include <string_view>
#include <utility>

#include "hosts/sdl/window_size.hpp"
#include "platform/palette.hpp"

namespace zemrak {

namespace {

// Call this straight after the SDL call that failed, before another one replaces the error text.
[[noreturn]] void refuse(const char* what) {
    throw NoWindow(std::string(what) + ": " + SDL_GetError());
}

// The first display's area without what the desktop reserves, such as a taskbar; nothing when SDL
// cannot tell.
std::optional<PixelSize> usableDesktop() {
    SDL_Rect usable{};
    if (SDL_GetDisplayUsableBounds(0, &usable) != 0) {
        return std::nullopt;
    }
    return PixelSize{usable.w, usable.h};
}

// The scale asked for, or the largest that fits the desktop when it does not.
int startingScale(const GameOptions& options) {
    const std::optional<PixelSize> desktop = usableDesktop();
    // 0 stands for no scale asked for. If the desktop's size is unknown as well, the window opens
    // at scale 2.
    if (options.windowScale == 0) {
        return desktop ? comfortableScale(*desktop, options.squarePixels) : 2;
    }
    if (!desktop) {
        return options.windowScale;
    }
    const int scale = scaleWithin(options.windowScale, *desktop, options.squarePixels);
    if (scale != options.windowScale) {
        const PixelSize asked = windowSize(options.windowScale, options.squarePixels);
        std::cerr << "zemrak: a window of scale " << options.windowScale << " (" << asked.width
                  << " x " << asked.height << ") does not fit the desktop (" << desktop->width
                  << " x " << desktop->height << "); it opens at scale " << scale << '\n';
    }
    return scale;
}

// True when a channel fills one whole byte or is absent (mask 0), as alpha may be. Red in a 5-6-5
// format, mask 0xF800, fails.
bool byteChannel(Uint32 mask) {
    return mask == 0 || mask == 0xFFU || mask == 0xFF00U || mask == 0xFF0000U ||
           mask == 0xFF000000U;
}

// The scaler blends the four bytes of a pixel each on its own.
bool scalerDrawsInto(const SDL_PixelFormat& format) {
    return format.BytesPerPixel == 4 && byteChannel(format.Rmask) && byteChannel(format.Gmask) &&
           byteChannel(format.Bmask) && byteChannel(format.Amask);
}

std::span<Pixel32> pixelsOf(SDL_Surface& surface) {
    // The pitch is in bytes: a row of 5120 bytes is 1280 pixels. Padding at the end of rows is
    // part of the span, so rows are found by the pitch and not by the width.
    return {static_cast<Pixel32*>(surface.pixels),
            static_cast<std::size_t>(surface.pitch / 4) * static_cast<std::size_t>(surface.h)};
}

}  // namespace

Video::Video(const GameOptions& options) : squarePixels_(options.squarePixels) {
    // On X11 the window's pixels go to the server through shared memory. SDL would otherwise
    // copy them into a texture of the GL driver for every picture, which costs many times
    // more where that driver draws in software. The environment can still say otherwise.
    if (std::string_view(SDL_GetCurrentVideoDriver()) == "x11") {
        SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    }
    const PixelSize size = windowWithStrip(startingScale(options), squarePixels_);
    window_.reset(SDL_CreateWindow("ZEMRAK", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                   size.width, size.height, SDL_WINDOW_RESIZABLE));
    if (!window_) {
        refuse("no window");
    }
    const PixelSize smallest = windowWithStrip(1, squarePixels_);
    SDL_SetWindowMinimumSize(window_.get(), smallest.width, smallest.height);
    // A missing surface is an error here, at the start; later draw() just skips the picture.
    if (SDL_GetWindowSurface(window_.get()) == nullptr) {
        refuse("no window surface");
    }
    measure();
    // toggleFullscreen() measures and draws by itself, so either branch leaves the first picture
    // on the window.
    if (options.fullscreen) {
        toggleFullscreen();
    } else {
        draw(true);
    }
}

void Video::show(const Page& page) {
    // The page is kept, so that an exposed or resized window can be redrawn without the game.
    shown_ = page;
    draw(false);
}

void Video::toggleFullscreen() {
    // windowedPlace_ is set only while the window fills the screen without a window manager. It
    // marks that state and holds the position and size to go back to.
    if (windowedPlace_) {
        const SDL_Rect place = *windowedPlace_;
        windowedPlace_.reset();
        SDL_SetWindowSize(window_.get(), place.w, place.h);
        SDL_SetWindowPosition(window_.get(), place.x, place.y);
    } else if (!windowManagerRuns(window_.get())) {
        // SDL would ask a window manager, and wait for the answer that never comes.
        SDL_Rect screen{};
        if (SDL_GetDisplayBounds(SDL_GetWindowDisplayIndex(window_.get()), &screen) == 0) {
            SDL_Rect place{};
            SDL_GetWindowPosition(window_.get(), &place.x, &place.y);
            place.w = realSize_.width;
            place.h = realSize_.height;
            windowedPlace_ = place;
            SDL_SetWindowPosition(window_.get(), screen.x, screen.y);
            SDL_SetWindowSize(window_.get(), screen.w, screen.h);
        }
    } else {
        const bool fullscreen = (SDL_GetWindowFlags(window_.get()) & SDL_WINDOW_FULLSCREEN) != 0;
        SDL_SetWindowFullscreen(window_.get(), fullscreen ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
    }
    measure();
    draw(true);
}

void Video::handle(const SDL_Event& event) {
    if (event.type == SDL_WINDOWEVENT && (event.window.event == SDL_WINDOWEVENT_EXPOSED ||
                                          event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED)) {
        // The size comes first, since draw() lays the picture out by it.
        measure();
        draw(true);
    }
}

void Video::setOverlay(Overlay overlay) {
    overlay_ = std::move(overlay);
    // The whole window is drawn, because a panel that has gone leaves picture behind it to
    // restore.
    draw(true);
}

void Video::refreshOverlay() {
    SDL_Surface* window = SDL_GetWindowSurface(window_.get());
    // Paints over the pixels already there, which works only on the surface that layout_ and the
    // scaler were made for. With another surface nothing is done here, and the next draw() paints
    // the overlay with the rest.
    if (overlay_ && window != nullptr && window == surface_ && scaler_) {
        const PixelRect drawn = paintOverlay(*window);
        const SDL_Rect rect{drawn.x, drawn.y, drawn.width, drawn.height};
        SDL_UpdateWindowSurfaceRects(window_.get(), &rect, 1);
    }
}

PixelRect Video::paintOverlay(SDL_Surface& window) {
    const std::vector<FilledRect> rects = overlay_(layout_);
    for (const FilledRect& filled : rects) {
        const Rgb& colour = egaPalette[filled.colour];
        const SDL_Rect rect{filled.rect.x, filled.rect.y, filled.rect.width, filled.rect.height};
        SDL_FillRect(&window, &rect, SDL_MapRGB(window.format, colour.r, colour.g, colour.b));
    }
    // One rectangle around everything painted, for the caller to pass on to the window.
    return boundsOf(rects);
}

void Video::measure() {
    if (const std::optional<PixelSize> real = realWindowSize(window_.get())) {
        realSize_ = *real;
    } else {
        SDL_GetWindowSize(window_.get(), &realSize_.width, &realSize_.height);
    }
}

void Video::draw(bool whole) {
    SDL_Surface* window = SDL_GetWindowSurface(window_.get());
    if (window == nullptr) {
        return;
    }
    // SDL's surface has the size SDL believes the window has; the picture is laid out for the
    // part of it that the window really shows.
    const PixelSize shows{std::min(window->w, realSize_.width),
                          std::min(window->h, realSize_.height)};
    // For example, if SDL's surface is 1600 x 1300 but the window shows 1280 x 1000, the layout is
    // made for 1280 x 1000.
    const WindowLayout layout = layoutWindow(shows, squarePixels_);
    if (window != surface_ || !scaler_ || scaler_->output() != layout.scaled) {
        if (!prepare(window, layout.scaled)) {
            return;
        }
        layout_ = layout;
        // A new scaler has drawn nothing on this surface yet, so drawing only changes would leave
        // gaps.
        whole = true;
    }
    SDL_Surface& target = staging_ ? *staging_ : *window;
    PixelRect changed{0, 0, shows.width, shows.height};
    if (whole) {
        scaler_->drawAll(shown_, pixelsOf(target), target.pitch / 4);
        // Blacking out all below the picture also removes the strip's old text; the overlay is
        // painted again further down.
        const SDL_Rect below{0, layout_.scaled.height, target.w, target.h - layout_.scaled.height};
        SDL_FillRect(&target, &below, SDL_MapRGB(target.format, 0, 0, 0));
    } else {
        changed = scaler_->drawChanges(shown_, pixelsOf(target), target.pitch / 4);
        // An unchanged page ends here: the window keeps its pixels, the overlay's among them, and
        // nothing is sent.
        if (changed.height == 0) {
            return;
        }
    }
    SDL_Rect rect{changed.x, changed.y, changed.width, changed.height};
    if (staging_) {
        // SDL_BlitSurface writes the clipped rectangle back into its last argument, so it gets a
        // copy and rect stays as it is for the update.
        SDL_Rect into = rect;
        SDL_BlitSurface(staging_.get(), &rect, window, &into);
    }
    // The picture may just have been drawn over a panel, so the overlay is painted again and the
    // update widened to hold both: rows 100 to 199 of picture and 900 to 939 of overlay give rows
    // 100 to 939.
    if (overlay_) {
        const PixelRect drawn = paintOverlay(*window);
        const SDL_Rect over{drawn.x, drawn.y, drawn.width, drawn.height};
        SDL_UnionRect(&rect, &over, &rect);
    }
    SDL_UpdateWindowSurfaceRects(window_.get(), &rect, 1);
}

bool Video::prepare(SDL_Surface* window, PixelSize shows) {
    // All is dropped first and surface_ set last, so that after a failure the next draw() finds no
    // scaler and tries again.
    surface_ = nullptr;
    scaler_.reset();
    staging_.reset();
    if (!scalerDrawsInto(*window->format)) {
        // As large as the window's surface, so the same coordinates serve both, and in a format
        // with one byte for each channel.
        staging_.reset(
            SDL_CreateRGBSurfaceWithFormat(0, window->w, window->h, 32, SDL_PIXELFORMAT_ARGB8888));
        if (!staging_) {
            return false;
        }
    }
    // The colours are mapped for the surface the scaler writes to, which is the staging one if
    // there is one; the blit then converts them for the window.
    const SDL_PixelFormat* format = staging_ ? staging_->format : window->format;
    std::array<Pixel32, 16> colours{};
    for (std::size_t i = 0; i < colours.size(); ++i) {
        colours[i] = SDL_MapRGB(format, egaPalette[i].r, egaPalette[i].g, egaPalette[i].b);
    }
    scaler_.emplace(shows, squarePixels_, colours, SDL_MapRGB(format, 0, 0, 0));
    surface_ = window;
    return true;
}

}  // namespace zemrak
