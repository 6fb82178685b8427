// The window backend drawing a frame: pictures, rectangles and texts through the SDL
// renderer, the world's draw list, and the backdrop: the still back of the world drawn once
// into a texture and copied under each frame while the camera stands.

#include "platform/sdl/sdl_window.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cmath>
#include <numbers>

#include "platform/engine.h"
#include "platform/sdl/sdl_art.h"
#include "platform/sdl/sdl_text.h"

namespace castra {

using sdl::DrawnTexture;
using sdl::SdlBackend;

namespace {


Uint8 channel(float v) {
    if (!(v > 0)) return 0;
    if (v >= 1) return 255;
    return static_cast<Uint8>(std::lround(v * 255.0f));
}

SDL_Color sdlColour(const Colour& c, float alpha = 1) {
    return {channel(c.r), channel(c.g), channel(c.b), channel(c.a * alpha)};
}

// Pixel edges of a rectangle, rounded so that rectangles that touch share their edge.
SDL_Rect snap(float x, float y, float w, float h) {
    int l = static_cast<int>(std::lround(x)), t = static_cast<int>(std::lround(y));
    int r = static_cast<int>(std::lround(x + w)), b = static_cast<int>(std::lround(y + h));
    return {l, t, r - l, b - t};
}

// A rectangle whose size does not depend on where it lies, so that a picture of that size is
// copied without scaling wherever it is drawn.
SDL_Rect place(float x, float y, float w, float h) {
    return {static_cast<int>(std::lround(x)), static_cast<int>(std::lround(y)),
            std::max(1, static_cast<int>(std::lround(w))), std::max(1, static_cast<int>(std::lround(h)))};
}

int px(float v) {
    return static_cast<int>(std::lround(v));
}

bool finite(float a, float b, float c, float d) {
    return std::isfinite(a) && std::isfinite(b) && std::isfinite(c) && std::isfinite(d);
}

} // namespace


void SdlBackend::drawTexture(const DrawnTexture& t, const SDL_Rect& dst, const SDL_Rect* src,
                             const SDL_Color& c, bool blend) {
    // A missing picture shows as it is, only faded.
    const bool tint = !t.placeholder && (c.r != 255 || c.g != 255 || c.b != 255);
    if (t.texture) {
        SDL_SetTextureColorMod(t.texture, tint ? c.r : 255, tint ? c.g : 255, tint ? c.b : 255);
        SDL_SetTextureAlphaMod(t.texture, c.a);
        if (!blend) SDL_SetTextureBlendMode(t.texture, SDL_BLENDMODE_NONE);
        if (t.flip)
            SDL_RenderCopyEx(renderer_, t.texture, src, &dst, 0, nullptr, SDL_FLIP_HORIZONTAL);
        else
            SDL_RenderCopy(renderer_, t.texture, src, &dst);
        if (!blend) SDL_SetTextureBlendMode(t.texture, SDL_BLENDMODE_BLEND);
        rendererPending_ = true;
        return;
    }
    if (!t.plain || !surface_) return;
    // Straight into the frame: what the renderer still holds goes first.
    if (rendererPending_) {
        SDL_RenderFlush(renderer_);
        rendererPending_ = false;
    }
    const int sw = src ? src->w : t.width, sh = src ? src->h : t.height;
    const bool scaled = sw != dst.w || sh != dst.h;
    SDL_Surface* s = !scaled && blend && !tint && c.a == 255 && t.rle ? t.rle : t.plain;
    SDL_Rect d = dst; // the blit clips it
    if (s == t.plain) {
        SDL_SetSurfaceColorMod(s, tint ? c.r : 255, tint ? c.g : 255, tint ? c.b : 255);
        SDL_SetSurfaceAlphaMod(s, c.a);
        if (!blend) SDL_SetSurfaceBlendMode(s, SDL_BLENDMODE_NONE);
    }
    if (scaled)
        SDL_BlitScaled(s, src, surface_, &d);
    else
        SDL_BlitSurface(s, src, surface_, &d);
    if (s == t.plain) {
        SDL_SetSurfaceColorMod(s, 255, 255, 255);
        SDL_SetSurfaceAlphaMod(s, 255);
        if (!blend) SDL_SetSurfaceBlendMode(s, SDL_BLENDMODE_BLEND);
    }
}

void SdlBackend::fillRect(const SDL_Rect& r, const SDL_Color& c) {
    if (c.a == 0 || r.w <= 0 || r.h <= 0) return;
    SDL_SetRenderDrawColor(renderer_, c.r, c.g, c.b, c.a);
    SDL_RenderFillRect(renderer_, &r);
    rendererPending_ = true;
}

void SdlBackend::fillRounded(const SDL_Rect& r, float radius, const SDL_Color& c) {
    if (c.a == 0 || r.w <= 0 || r.h <= 0) return;
    radius = std::clamp(radius, 0.0f, static_cast<float>(std::min(r.w, r.h)) / 2.0f);
    if (radius < 1.5f) {
        fillRect(r, c);
        return;
    }
    constexpr int kSteps = 6; // per corner
    const float x0 = static_cast<float>(r.x), y0 = static_cast<float>(r.y);
    const float x1 = x0 + static_cast<float>(r.w), y1 = y0 + static_cast<float>(r.h);
    const SDL_FPoint centres[4] = {{x1 - radius, y0 + radius},
                                   {x0 + radius, y0 + radius},
                                   {x0 + radius, y1 - radius},
                                   {x1 - radius, y1 - radius}};
    std::vector<SDL_Vertex> v;
    v.reserve(2 + 4 * (kSteps + 1));
    v.push_back({{(x0 + x1) / 2, (y0 + y1) / 2}, c, {0, 0}});
    for (int corner = 0; corner < 4; ++corner)
        for (int k = 0; k <= kSteps; ++k) {
            // Screen y runs downward: the corners go round anticlockwise on screen.
            float a = std::numbers::pi_v<float> / 2.0f *
                      (static_cast<float>(corner) + static_cast<float>(k) / kSteps);
            v.push_back({{centres[corner].x + radius * std::cos(a), centres[corner].y - radius * std::sin(a)},
                         c,
                         {0, 0}});
        }
    std::vector<int> idx;
    const int ring = static_cast<int>(v.size()) - 1;
    for (int k = 0; k < ring; ++k) {
        idx.push_back(0);
        idx.push_back(1 + k);
        idx.push_back(1 + (k + 1) % ring);
    }
    SDL_RenderGeometry(renderer_, nullptr, v.data(), static_cast<int>(v.size()), idx.data(),
                       static_cast<int>(idx.size()));
    rendererPending_ = true;
}

void SdlBackend::drawText(const std::string& text, float pixelSize, const Colour& colour, float alpha,
                          bool bold, int wrapWidth, int align, float anchorX, float anchorY,
                          const SDL_Rect* box) {
    if (text.empty() || !(pixelSize >= 2) || !std::isfinite(pixelSize)) return;
    SDL_Color c = sdlColour(colour, alpha);
    if (c.a == 0) return;
    int size = static_cast<int>(std::lround(std::min(pixelSize, 4096.0f)));
    int used = std::clamp(size, sdl::TextCache::kMinSize, sdl::TextCache::kMaxSize);
    float k = static_cast<float>(size) / static_cast<float>(used);
    int wrap = wrapWidth > 0 ? std::max(1, static_cast<int>(static_cast<float>(wrapWidth) / k)) : 0;
    DrawnTexture t = text_->get(text, used, c, bold, wrap, align);
    if (!t.texture) return;
    float w = static_cast<float>(t.width) * k, h = static_cast<float>(t.height) * k;
    float x, y;
    if (box) {
        // Inside a widget: placed by its alignment, centred from top to bottom.
        float bx = static_cast<float>(box->x), bw = static_cast<float>(box->w);
        x = align < 0 ? bx : align > 0 ? bx + bw - w : bx + (bw - w) / 2;
        y = static_cast<float>(box->y) + (static_cast<float>(box->h) - h) / 2;
    } else {
        x = align < 0 ? anchorX : align > 0 ? anchorX - w : anchorX - w / 2;
        y = anchorY - h / 2;
    }
    SDL_Rect dst = place(x, y, w, h);
    if (!onScreen(dst)) return;
    SDL_SetTextureColorMod(t.texture, 255, 255, 255);
    SDL_SetTextureAlphaMod(t.texture, c.a);
    SDL_RenderCopy(renderer_, t.texture, nullptr, &dst);
    rendererPending_ = true;
}

void SdlBackend::drawWorld(const DrawList& list, size_t from, size_t to) {
    const float sw = static_cast<float>(screenW_), sh = static_cast<float>(screenH_);
    const float ppu = list.pixelsPerUnit > 0 ? list.pixelsPerUnit : worldPixelsPerUnit(list.zoom, sh);
    if (!(ppu > 0) || !std::isfinite(ppu)) return;
    const float cx = list.camera.x, cy = list.camera.y;
    auto sx = [&](float x) { return sw / 2 + (x - cx) * ppu; };
    auto sy = [&](float y) { return sh / 2 - (y - cy) * ppu; };

    for (size_t n = from; n < to && n < list.world.size(); ++n) {
        const WorldDraw& d = list.world[n];
        if (!finite(d.x, d.y, d.w, d.h)) continue;
        SDL_Color c = sdlColour(d.colour);
        if (c.a == 0) continue;
        if (d.kind == WorldDraw::Text) {
            float px = d.h * ppu;
            if (!(px >= 2)) continue;
            // Cheap bounds before any text is rendered: no glyph is wider than its size.
            size_t lines = 1, longest = 0, run = 0;
            for (char ch : d.text) {
                if (ch == '\n') {
                    ++lines;
                    run = 0;
                } else {
                    longest = std::max(longest, ++run);
                }
            }
            float ax = sx(d.x), ay = sy(d.y);
            float ew = static_cast<float>(longest) * px, eh = static_cast<float>(lines) * px * 1.5f;
            SDL_Rect bound = snap(ax - ew, ay - eh, 2 * ew, 2 * eh);
            if (!onScreen(bound)) continue;
            drawText(d.text, px, d.colour, 1, false, 0, d.align, ax, ay, nullptr);
            continue;
        }
        if (!(d.w > 0) || !(d.h > 0) || d.texture.empty()) continue;
        const float left = sx(d.x), top = sy(d.y + d.h), pw = d.w * ppu, ph = d.h * ppu;
        SDL_Rect whole = place(left, top, pw, ph);
        if (!onScreen(whole)) continue;
        if (d.kind == WorldDraw::Sprite) {
            DrawnTexture t = art_->get(d.texture, whole.w, whole.h, d.flipX);
            drawTexture(t, whole, nullptr, c);
            continue;
        }
        // Tiled: the picture repeats from the lower-left corner; the last row and column are
        // cut to the area. Only the tiles on screen are drawn.
        const float tw = d.tileW > 0 ? std::min(d.tileW, d.w) : d.w;
        const float th = d.tileH > 0 ? std::min(d.tileH, d.h) : d.h;
        const float tpw = tw * ppu, tph = th * ppu;
        if (!(tpw >= 1) || !(tph >= 1)) continue; // too small to see
        const int cols = static_cast<int>(std::ceil(d.w / tw - 1e-4f));
        const int rows = static_cast<int>(std::ceil(d.h / th - 1e-4f));
        const float bottom = sy(d.y);
        const int i0 = std::max(0, static_cast<int>(std::floor(-left / tpw)));
        const int i1 = std::min(cols - 1, static_cast<int>(std::floor((sw - left) / tpw)));
        const int j0 = std::max(0, static_cast<int>(std::floor((bottom - sh) / tph)));
        const int j1 = std::min(rows - 1, static_cast<int>(std::floor(bottom / tph)));
        if (i0 > i1 || j0 > j1) continue;
        if (static_cast<long>(i1 - i0 + 1) * static_cast<long>(j1 - j0 + 1) > 200000) continue;
        // Every tile has the same size in pixels, rounded up: neighbours overlap by a pixel
        // rather than leave a seam.
        const int tileW = static_cast<int>(std::ceil(tpw - 1e-3f)),
                  tileH = static_cast<int>(std::ceil(tph - 1e-3f));
        DrawnTexture t = art_->get(d.texture, tileW, tileH, false);
        if (!t.valid()) continue;
        for (int j = j0; j <= j1; ++j) {
            const float fy = std::min(1.0f, (d.h - static_cast<float>(j) * th) / th);
            const int tileBottom = px(bottom - static_cast<float>(j) * tph);
            const int dstH = fy >= 1 ? tileH : std::max(1, px(static_cast<float>(tileH) * fy));
            for (int i = i0; i <= i1; ++i) {
                const float fx = std::min(1.0f, (d.w - static_cast<float>(i) * tw) / tw);
                const int dstW = fx >= 1 ? tileW : std::max(1, px(static_cast<float>(tileW) * fx));
                SDL_Rect dst{px(left + static_cast<float>(i) * tpw), tileBottom - dstH, dstW, dstH};
                if (fx >= 1 && fy >= 1) {
                    drawTexture(t, dst, nullptr, c);
                } else {
                    // The tile's lower-left part.
                    const int srcW = fx >= 1 ? t.width : std::max(1, px(static_cast<float>(t.width) * fx));
                    const int srcH = fy >= 1 ? t.height : std::max(1, px(static_cast<float>(t.height) * fy));
                    SDL_Rect src{0, t.height - srcH, srcW, srcH};
                    drawTexture(t, dst, &src, c);
                }
            }
        }
    }
}

namespace {
float viewScale(const DrawList& list, int screenH) {
    return list.pixelsPerUnit > 0 ? list.pixelsPerUnit : worldPixelsPerUnit(list.zoom, static_cast<float>(screenH));
}
bool sameView(const DrawList& a, const DrawList& b, int screenH) {
    return a.camera == b.camera && viewScale(a, screenH) == viewScale(b, screenH) && a.background == b.background;
}
// How many first world draws two lists have in common.
size_t commonDraws(const std::vector<WorldDraw>& a, const std::vector<WorldDraw>& b) {
    const size_t n = std::min(a.size(), b.size());
    size_t k = 0;
    while (k < n && a[k] == b[k]) ++k;
    return k;
}
// A backdrop is made anew to hold this many more draws once they have stood still this long.
constexpr size_t kGrowDraws = 4;
constexpr int kGrowFrames = 30;
// The largest backdrop kept, in pixels (a 4K screen): beyond, the frame is drawn whole.
constexpr long kMaxBackdropPixels = 3840L * 2160L;
} // namespace

void SdlBackend::dropBackdrop() {
    if (backdrop_.texture) SDL_DestroyTexture(backdrop_.texture);
    backdrop_ = Backdrop{};
}

bool SdlBackend::makeBackdrop(const DrawList& list, size_t count) {
    if (backdropRefused_) return false;
    if (!backdrop_.texture || backdrop_.width != screenW_ || backdrop_.height != screenH_) {
        dropBackdrop();
        const long pixels = static_cast<long>(screenW_) * static_cast<long>(screenH_);
        SDL_Texture* t = nullptr;
        std::string why;
        if (pixels > kMaxBackdropPixels) {
            why = "the window is larger than " + std::to_string(kMaxBackdropPixels) + " pixels";
        } else {
            t = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, screenW_, screenH_);
            if (!t) why = SDL_GetError();
        }
        if (!t) {
            // Once: a window that cannot have one now would not have one the next frame either.
            backdropRefused_ = true;
            log("The world's backdrop is not kept for a " + std::to_string(screenW_) + "x" + std::to_string(screenH_) +
                " window (" + why + "): every frame is drawn whole");
            return false;
        }
        SDL_SetTextureBlendMode(t, SDL_BLENDMODE_NONE);
        backdrop_.texture = t;
        backdrop_.width = screenW_;
        backdrop_.height = screenH_;
    }
    if (SDL_SetRenderTarget(renderer_, backdrop_.texture) != 0) {
        backdropRefused_ = true;
        log(std::string("The world's backdrop cannot be drawn into (") + SDL_GetError() +
            "): every frame is drawn whole");
        dropBackdrop();
        return false;
    }
    SDL_Color bg = sdlColour(list.background);
    SDL_SetRenderDrawColor(renderer_, bg.r, bg.g, bg.b, 255);
    SDL_RenderClear(renderer_);
    drawWorld(list, 0, count);
    SDL_SetRenderTarget(renderer_, nullptr);
    backdrop_.draws.assign(list.world.begin(), list.world.begin() + static_cast<std::ptrdiff_t>(count));
    backdrop_.camera = list.camera;
    backdrop_.pixelsPerUnit = viewScale(list, screenH_);
    backdrop_.background = list.background;
    backdrop_.longer = 0;
    ++backdropStats_.made;
    return true;
}

size_t SdlBackend::useBackdrop(const DrawList& list) {
    if (!options_.keepBackdrop || !window_ || backdropRefused_) return 0;
    const bool viewHeld = backdrop_.texture && backdrop_.width == screenW_ && backdrop_.height == screenH_ &&
                          list.camera == backdrop_.camera && viewScale(list, screenH_) == backdrop_.pixelsPerUnit &&
                          list.background == backdrop_.background;
    size_t held = 0;
    if (viewHeld && list.world.size() >= backdrop_.draws.size() &&
        std::equal(backdrop_.draws.begin(), backdrop_.draws.end(), list.world.begin()))
        held = backdrop_.draws.size();
    // What stood still since the last frame, seen from where it was seen then.
    const bool stood = presented_ && sameView(list, last_, screenH_);
    viewHeld_ = stood ? viewHeld_ + 1 : 0;
    const size_t still = stood ? commonDraws(list.world, last_.world) : 0;
    bool make = false;
    if (held > 0) {
        // More of the world stands still than the backdrop holds (figures at the back stopped):
        // it is made again to hold them once they have stood a while.
        backdrop_.longer = still >= held + kGrowDraws ? backdrop_.longer + 1 : 0;
        make = backdrop_.longer >= kGrowFrames;
    } else {
        // Not before the pictures of a new scale have settled at their exact size (drawn at
        // that size for a few frames, see ArtCache): the backdrop would keep them as they were
        // first drawn.
        make = still > 0 && viewHeld_ > sdl::ArtCache::kSettleFrames;
    }
    if (make && makeBackdrop(list, still)) held = still;
    if (held == 0) return 0;
    SDL_RenderCopy(renderer_, backdrop_.texture, nullptr, nullptr);
    rendererPending_ = true;
    ++backdropStats_.used;
    backdropStats_.held = held;
    return held;
}

void SdlBackend::draw(const DrawList& list) {
    const size_t behind = useBackdrop(list);
    backdropStats_.drawn = list.world.size();
    if (behind == 0) backdropStats_.held = 0;
    if (behind == 0) {
        SDL_Color bg = sdlColour(list.background);
        SDL_SetRenderDrawColor(renderer_, bg.r, bg.g, bg.b, 255); // the screen itself is opaque
        SDL_RenderClear(renderer_);
        rendererPending_ = true;
    }
    drawWorld(list, behind, list.world.size());

    const float k = Widget::uiScale(static_cast<float>(screenW_), static_cast<float>(screenH_));
    for (const WidgetDraw& d : list.widgets) {
        const float a = std::clamp(d.alpha, 0.0f, 1.0f);
        if (!(a > 0) || !finite(d.rect.x, d.rect.y, d.rect.w, d.rect.h)) continue;
        SDL_Rect r = place(d.rect.x, d.rect.y, d.rect.w, d.rect.h);
        if (!onScreen(r)) continue;
        switch (d.kind) {
        case WidgetDraw::Panel:
            if (!d.texture.empty())
                drawTexture(art_->get(d.texture, r.w, r.h, false), r, nullptr, sdlColour(d.colour, a));
            else
                fillRect(r, sdlColour(d.colour, a));
            break;
        case WidgetDraw::Label:
            drawText(d.text, d.fontSize, d.colour, a, false, r.w, d.align, 0, 0, &r);
            break;
        case WidgetDraw::Bar: {
            fillRect(r, sdlColour(d.colour, a));
            float v = std::isfinite(d.value) ? std::clamp(d.value, 0.0f, 1.0f) : 0.0f;
            SDL_Rect fill = snap(d.rect.x, d.rect.y, d.rect.w * v, d.rect.h);
            fillRect(fill, sdlColour(d.fill, a));
            break;
        }
        case WidgetDraw::Button: {
            if (!d.texture.empty()) {
                drawTexture(art_->get(d.texture, r.w, r.h, false), r, nullptr, sdlColour(d.colour, a));
            } else {
                // A plain button: a darker rim round a rounded face.
                float radius = std::min(static_cast<float>(r.h) * 0.3f, 14.0f * k);
                Colour rim{d.colour.r * 0.55f, d.colour.g * 0.55f, d.colour.b * 0.55f, d.colour.a};
                fillRounded(r, radius, sdlColour(rim, a));
                int inset = std::max(1, static_cast<int>(std::lround(2.0f * k)));
                SDL_Rect face{r.x + inset, r.y + inset, r.w - 2 * inset, r.h - 2 * inset};
                fillRounded(face, radius - static_cast<float>(inset), sdlColour(d.colour, a));
            }
            float lum = 0.299f * d.colour.r + 0.587f * d.colour.g + 0.114f * d.colour.b;
            Colour ink = lum > 0.55f ? Colour{0.1f, 0.08f, 0.05f, 1} : Colour{1, 1, 1, 1};
            drawText(d.text, d.fontSize, ink, a, true, r.w, 0, 0, 0, &r);
            break;
        }
        }
    }

    // The immediate-mode pass: pictures as they are, without blending.
    for (const GuiTextureDraw& g : list.gui) {
        if (!finite(g.rect.x, g.rect.y, g.rect.w, g.rect.h) || !(g.rect.w > 0) || !(g.rect.h > 0)) continue;
        SDL_Rect r = place(g.rect.x, g.rect.y, g.rect.w, g.rect.h);
        if (!onScreen(r)) continue;
        drawTexture(art_->get(g.texture, r.w, r.h, false), r, nullptr, {255, 255, 255, 255}, false);
    }
}

void SdlBackend::present(const DrawList& list) {
    // A window that would show the same picture again is left as it is: an idle camp costs
    // next to nothing. (The frame is then paced by the wait at its start, not by vsync.)
    if (window_ && presented_ && !redrawNeeded_ && list.sameAs(last_)) {
        skippedPresent_ = true;
        return;
    }
    redrawNeeded_ = false;
    skippedPresent_ = false;
    draw(list);
    rendererPending_ = false;
    art_->endFrame();
    text_->endFrame();
    SDL_RenderPresent(renderer_);
    presented_ = true;
    if (window_) last_ = list;
}

SDL_Surface* SdlBackend::readBack(std::string& error) {
    if (!presented_) {
        error = "no frame has been drawn yet";
        return nullptr;
    }
    if (window_) draw(last_);
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, screenW_, screenH_, 32, SDL_PIXELFORMAT_ARGB8888);
    if (!s) {
        error = std::string("cannot read the frame: ") + SDL_GetError();
        return nullptr;
    }
    if (SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_ARGB8888, s->pixels, s->pitch) != 0) {
        error = std::string("cannot read the frame: ") + SDL_GetError();
        SDL_FreeSurface(s);
        return nullptr;
    }
    return s;
}

} // namespace castra
