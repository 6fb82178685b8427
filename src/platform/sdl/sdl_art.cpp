/*
 * Turns picture names into SDL textures or surfaces ready to draw, and caches them by name and
 * size. A request goes through picture(), which reads and checks the file once per name, then
 * make(), which looks for a cached entry and on a miss rasterises or loads the image and hands it
 * to store(). A picture that cannot be read or drawn is marked missing and shown as a checkered
 * placeholder. Entries carry the number of the frame that last used them, so endFrame() has to be
 * called once per frame, after drawing: it advances that clock and evicts old entries when the
 * cache is over budget.
 */
#include "platform/sdl/sdl_art.h"

#include <SDL_image.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <pugixml.hpp>
#include <sstream>
#include <vector>

#include "platform/number_text.h"
#include "platform/sdl/sdl_backend.h"

namespace castra {

namespace {

// A length of the <svg> element in pixels at 96 dots per inch, as NanoSVG reads it.
bool parseLength(std::string_view text, float& out) {
    // The cast matters: isspace is undefined for negative values, which a plain char can hold in
    // UTF-8 text.
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.front())))
        text.remove_prefix(1);
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back())))
        text.remove_suffix(1);
    float v = 0;
    const FloatScan scan = scanFloat(text, v);
    if (!scan.ok) return false;
    // Whatever follows the number is the unit, and it must match exactly. "36pt" gives 36 * 96 /
    // 72 = 48 pixels.
    std::string_view unit = text.substr(scan.used);
    float k;
    if (unit.empty() || unit == "px")
        k = 1;
    else if (unit == "pt")
        k = 96.0f / 72.0f;
    else if (unit == "pc")
        k = 16;
    else if (unit == "mm")
        k = 96.0f / 25.4f;
    else if (unit == "cm")
        k = 96.0f / 2.54f;
    else if (unit == "in")
        k = 96;
    else
        return false; // "%" and the font-relative units say nothing about the picture's size
    v *= k;
    // Zero, negative and huge sizes count as undeclared, so later divisions by the width or height
    // get a positive, finite number. out is written only on success.
    if (!std::isfinite(v) || v <= 0 || v > 65536) return false;
    out = v;
    return true;
}

// Reads "minX minY width height", separated by spaces or commas. Only the width and height are
// kept, since the origin does not affect the size. Missing or malformed text fails the extraction
// and returns false with w and h untouched.
bool parseViewBox(const char* text, float& w, float& h) {
    std::string s(text);
    std::replace(s.begin(), s.end(), ',', ' ');
    std::istringstream in(s);
    // The classic locale keeps "." as the decimal point whatever the program's global locale is.
    in.imbue(std::locale::classic());
    float x, y, vw, vh;
    if (!(in >> x >> y >> vw >> vh)) return false;
    if (!std::isfinite(vw) || !std::isfinite(vh) || vw <= 0 || vh <= 0 || vw > 65536 || vh > 65536)
        return false;
    w = vw;
    h = vh;
    return true;
}

} // namespace

// Works out the size from the root element alone, without rasterising. Both sides declared win
// over the viewBox; with neither a full pair nor a viewBox it returns false and leaves width and
// height as they were, and picture() then measures a rasterised image instead.
bool svgNaturalSize(const std::string& svgText, float& width, float& height) {
    pugi::xml_document doc;
    if (!doc.load_buffer(svgText.data(), svgText.size(), pugi::parse_default)) return false;
    pugi::xml_node root = doc.document_element();
    if (std::string_view(root.name()) != "svg") return false;
    float w = 0, h = 0, vw = 0, vh = 0;
    bool hasW = parseLength(root.attribute("width").as_string(), w);
    bool hasH = parseLength(root.attribute("height").as_string(), h);
    bool hasBox = parseViewBox(root.attribute("viewBox").as_string(), vw, vh);
    if (hasW && hasH) {
        width = w;
        height = h;
    } else if (hasBox) {
        // One side given: the other keeps the viewBox's proportions.
        width = hasW ? w : hasH ? h * vw / vh : vw;
        // With width="50" and viewBox "0 0 200 100" the height becomes 50 * 100 / 200 = 25. With
        // no side given, the viewBox size is taken as pixels.
        height = hasH ? h : hasW ? w * vh / vw : vh;
    } else {
        return false;
    }
    return true;
}

namespace sdl {

namespace {
constexpr Uint8 kChecker[2][3] = {{255, 0, 255}, {0, 0, 0}};

bool fileExists(const std::string& path) {
    // The error_code overload reports a failure as false instead of throwing. Directories are not
    // regular files, so they count as absent too.
    std::error_code ec;
    return std::filesystem::is_regular_file(path, ec);
}

// Binary mode keeps the bytes as they are on disk. An empty file reads successfully as an empty
// text; picture() rejects it afterwards because it has no svg root.
bool readWhole(const std::string& path, std::string& out) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    std::ostringstream s;
    s << in.rdbuf();
    if (in.bad()) return false;
    out = std::move(s).str();
    return true;
}

// Mirrors a 32-bit surface left to right, in place.
void mirror(SDL_Surface* s) {
    SDL_LockSurface(s);
    for (int y = 0; y < s->h; ++y) {
        // pitch is in bytes and may exceed w * 4, so the row start is computed on a byte pointer
        // and only then treated as 32-bit pixels.
        auto* row =
            reinterpret_cast<Uint32*>(static_cast<Uint8*>(s->pixels) + static_cast<ptrdiff_t>(y) * s->pitch);
        std::reverse(row, row + s->w);
    }
    SDL_UnlockSurface(s);
}
} // namespace

ArtCache::ArtCache(SDL_Renderer* renderer, PathResolver resolve, LogSink log, ArtMode mode)
    : renderer_(renderer), resolve_(std::move(resolve)), log_(std::move(log)), mode_(mode) {}

namespace {
// Null pointers are skipped, because an entry holds either a texture or surfaces, and the RLE copy
// may be absent.
void release(SDL_Texture* t, SDL_Surface* plain, SDL_Surface* rle) {
    if (t) SDL_DestroyTexture(t);
    if (plain) SDL_FreeSurface(plain);
    if (rle) SDL_FreeSurface(rle);
}
} // namespace

// Must run before the renderer is destroyed: SDL_DestroyRenderer frees the renderer's textures
// itself, and the pointers held here would then be stale.
ArtCache::~ArtCache() {
    for (auto& [key, e] : textures_)
        release(e.texture, e.plain, e.rle);
    release(placeholder_.texture, placeholder_.plain, placeholder_.rle);
}

// Rounds a scale up to a quarter of a doubling, so nearby sizes share one raster that is then
// scaled down. Scale 1 gives step 0, 1.5 gives log2(1.5) * 4 = 2.34 and so step 3, and 2 gives
// step 4. An unusable scale is treated as 1.
int ArtCache::scaleStep(float scale, float naturalW, float naturalH) {
    if (!std::isfinite(scale) || scale <= 0) scale = 1;
    // A hair of tolerance: the picture drawn at its own size is rasterised at its own size.
    int step = static_cast<int>(std::ceil(std::log2(scale) * 4.0f - 1e-3f));
    float side = std::max({naturalW, naturalH, 1.0f});
    // Rounded down, so the longer side at this step does not exceed kMaxRaster. This cap wins over
    // the wanted scale, and the picture is then scaled up when drawn.
    int maxStep = static_cast<int>(std::floor(std::log2(static_cast<float>(kMaxRaster) / side) * 4.0f));
    return std::clamp(step, -40, maxStep);
}

// Marks the picture missing for good. get() returns the placeholder for it from then on without
// touching the disk, so the line is logged once and not on every frame. The size is set too, so
// that naturalSize() still has something to return.
void ArtCache::fail(Picture& p, const std::string& line) {
    p.kind = Picture::Missing;
    p.svgText.clear();
    p.width = p.height = kPlaceholderSize;
    if (log_) log_(line);
}

ArtCache::Picture& ArtCache::picture(const std::string& name) {
    auto it = pictures_.find(name);
    if (it != pictures_.end()) return it->second;
    // The record is created before loading, so a failure is remembered just like a success.
    Picture& p = pictures_[name];
    std::string svg = resolve_("art/" + name + ".svg");
    if (fileExists(svg)) {
        p.path = svg;
        if (!readWhole(svg, p.svgText)) {
            fail(p, "Picture " + svg + " cannot be read");
            return p;
        }
        pugi::xml_document doc;
        pugi::xml_parse_result r = doc.load_buffer(p.svgText.data(), p.svgText.size(), pugi::parse_default);
        if (!r || std::string_view(doc.document_element().name()) != "svg") {
            fail(p, "Picture " + svg + " is not an SVG picture" +
                        (r ? "" : std::string(": ") + r.description()));
            return p;
        }
        p.kind = Picture::Svg;
        if (!svgNaturalSize(p.svgText, p.width, p.height)) {
            // No declared size: the size NanoSVG gives it.
            SDL_Surface* s = rasterise(p, 0, 0);
            if (!s) {
                fail(p, "Picture " + svg + " cannot be drawn: " + IMG_GetError());
                return p;
            }
            p.width = static_cast<float>(s->w);
            p.height = static_cast<float>(s->h);
            SDL_FreeSurface(s);
        }
        return p;
    }
    // Reached only when there is no SVG file. An SVG that exists but is broken fails above and
    // does not fall back to the PNG.
    std::string png = resolve_("art/" + name + ".png");
    if (fileExists(png)) {
        p.path = png;
        SDL_Surface* s = IMG_Load(png.c_str());
        if (!s) {
            fail(p, "Picture " + png + " cannot be read: " + IMG_GetError());
            return p;
        }
        p.kind = Picture::Png;
        p.width = static_cast<float>(s->w);
        p.height = static_cast<float>(s->h);
        // The pixels are already decoded, so they are cached at once under the key make() uses for
        // an upright PNG, which saves a second load.
        store(name, s, false);
        SDL_FreeSurface(s);
        return p;
    }
    fail(p, "Picture \"" + name + "\" not found: " + svg);
    return p;
}

Vec2 ArtCache::naturalSize(const std::string& name) {
    Picture& p = picture(name);
    return {p.width, p.height};
}

// Returns a surface the caller must free, or null. A width and height of 0 ask for the picture's
// own size. The stream only borrows svgText, and the loader does not close it, so it is closed
// here.
SDL_Surface* ArtCache::rasterise(Picture& p, int w, int h) {
    SDL_RWops* rw = SDL_RWFromConstMem(p.svgText.data(), static_cast<int>(p.svgText.size()));
    if (!rw) return nullptr;
    SDL_Surface* s = IMG_LoadSizedSVG_RW(rw, w, h);
    SDL_RWclose(rw);
    ++rasterisations_;
    return s;
}

// Built on first use and kept outside textures_, so it is neither counted in bytes_ nor evicted.
DrawnTexture ArtCache::placeholder() {
    if (!placeholder_.valid()) {
        constexpr int kSide = 16, kCell = 4;
        SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, kSide, kSide, 32, SDL_PIXELFORMAT_ARGB8888);
        if (!s) return {};
        for (int y = 0; y < kSide; ++y)
            for (int x = 0; x < kSide; ++x) {
                // Cells alternate by the parity of column plus row: pixel (5, 2) lies in cell (1,
                // 0), sum 1, black; pixel (5, 6) lies in cell (1, 1), sum 2, magenta.
                const Uint8* c = kChecker[((x / kCell) + (y / kCell)) % 2];
                SDL_Rect px{x, y, 1, 1};
                SDL_FillRect(s, &px, SDL_MapRGBA(s->format, c[0], c[1], c[2], 255));
            }
        placeholder_.width = placeholder_.height = kSide;
        placeholder_.placeholder = true;
        if (mode_ == ArtMode::ExactSurfaces) {
            SDL_SetSurfaceBlendMode(s, SDL_BLENDMODE_BLEND);
            placeholder_.plain = s; // scaled without filtering: the checks stay sharp
            return placeholder_;
        }
        placeholder_.texture = SDL_CreateTextureFromSurface(renderer_, s);
        SDL_FreeSurface(s);
        if (!placeholder_.texture) return {};
        SDL_SetTextureScaleMode(placeholder_.texture, SDL_ScaleModeNearest);
        SDL_SetTextureBlendMode(placeholder_.texture, SDL_BLENDMODE_BLEND);
    }
    return placeholder_;
}

// Stamping the frame is what protects an entry from eviction, so every cache hit has to come
// through here.
DrawnTexture ArtCache::found(Entry& e) {
    e.lastUsed = frame_;
    return {e.texture, e.plain, e.rle, e.width, e.height, false};
}

// Converts into a surface of its own, so the caller still owns and frees the one passed in. In
// surface mode the entry keeps the converted copy plus an RLE-encoded one, counted as twice the
// bytes; otherwise it is uploaded to a texture and freed. Returns an empty result on failure.
// Callers look the key up first, because the assignment to textures_ does not release an entry
// already there.
DrawnTexture ArtCache::store(const std::string& key, SDL_Surface* surface, bool flipX) {
    SDL_Surface* s = SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_ARGB8888, 0);
    if (!s) return {};
    if (flipX) mirror(s);
    Entry e;
    e.width = s->w;
    e.height = s->h;
    e.bytes = static_cast<size_t>(e.width) * static_cast<size_t>(e.height) * 4;
    if (mode_ == ArtMode::ExactSurfaces) {
        SDL_SetSurfaceBlendMode(s, SDL_BLENDMODE_BLEND);
        e.plain = s;
        e.rle = SDL_DuplicateSurface(s);
        if (e.rle) {
            SDL_SetSurfaceBlendMode(e.rle, SDL_BLENDMODE_BLEND);
            SDL_SetSurfaceRLE(e.rle, 1);
            e.bytes *= 2;
        }
    } else {
        SDL_Texture* t = SDL_CreateTextureFromSurface(renderer_, s);
        SDL_FreeSurface(s);
        if (!t) return {};
        SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
        // Filtered scaling looks better everywhere and is even the faster one in software.
        SDL_SetTextureScaleMode(t, SDL_ScaleModeLinear);
        e.texture = t;
    }
    e.lastUsed = frame_;
    bytes_ += e.bytes;
    textures_[key] = e;
    return found(textures_[key]);
}

// The returned pointers belong to the cache. They survive the endFrame() of the frame they were
// fetched in, but may be freed by a later one, so fetch them again each frame.
DrawnTexture ArtCache::get(const std::string& name, int pixelW, int pixelH, bool flipX) {
    Picture& p = picture(name);
    if (p.kind == Picture::Missing) return placeholder();
    pixelW = std::clamp(pixelW, 1, kMaxRaster);
    pixelH = std::clamp(pixelH, 1, kMaxRaster);
    if (flipX && mode_ == ArtMode::Scaled) {
        DrawnTexture d = make(p, name, pixelW, pixelH, false, nullptr);
        d.flip = true; // the renderer mirrors it as it copies
        return d;
    }
    if (flipX && mode_ == ArtMode::ExactSurfaces) {
        // The mirror image of the upright picture: one rasterisation serves both.
        std::string upright;
        DrawnTexture up = make(p, name, pixelW, pixelH, false, &upright);
        if (!up.plain || up.placeholder) return up;
        // The key comes from what make() really used, which may be an exact size or a scale step.
        // A mirror image therefore always matches its upright source.
        std::string key = upright + '~';
        if (auto it = textures_.find(key); it != textures_.end()) return found(it->second);
        SDL_Surface* copy = SDL_DuplicateSurface(up.plain);
        if (!copy) return up;
        DrawnTexture d = store(key, copy, true);
        SDL_FreeSurface(copy);
        return d.valid() ? d : up;
    }
    return make(p, name, pixelW, pixelH, flipX, nullptr);
}

// keyOut, when given, receives the key of the entry looked up or made. A PNG ignores the wanted
// size: it is cached once at its file size and scaled while drawing.
DrawnTexture ArtCache::make(Picture& p, const std::string& name, int pixelW, int pixelH, bool flipX,
                            std::string* keyOut) {
    const char* flip = flipX ? "~" : "";
    if (p.kind == Picture::Png) {
        std::string key = name + flip;
        if (keyOut) *keyOut = key;
        if (auto it = textures_.find(key); it != textures_.end()) return found(it->second);
        SDL_Surface* s = IMG_Load(p.path.c_str());
        if (!s) {
            fail(p, "Picture " + p.path + " cannot be read: " + IMG_GetError());
            return placeholder();
        }
        DrawnTexture d = store(key, s, flipX);
        SDL_FreeSurface(s);
        return d.valid() ? d : placeholder();
    }

    if (mode_ != ArtMode::Scaled) {
        std::string key = name + '=' + std::to_string(pixelW) + 'x' + std::to_string(pixelH) + flip;
        if (keyOut) *keyOut = key;
        if (auto it = textures_.find(key); it != textures_.end()) return found(it->second);
        // Width and height are packed into one 64-bit key, width in the upper half.
        auto& want = p.wants[(static_cast<uint64_t>(pixelW) << 32) | static_cast<uint64_t>(pixelH)];
        // Tracks an unbroken run of frames asking for this size. Asked in frames 10, 11 and 12,
        // first stays 10; skipped in 13 and asked again in 14, last is 12, below 13, so the run
        // restarts at 14.
        if (want.last < frame_ - 1) want.first = frame_;
        want.last = frame_;
        // A first drawing, or a size that has stayed: a picture of exactly that size. While
        // the size keeps changing (a zoom), the nearest cached step is scaled instead.
        if (!p.drawn || frame_ - want.first >= kSettleFrames) {
            // A long zoom leaves an entry for each size it passed through; those not asked for in
            // this frame or the previous one are dropped.
            if (p.wants.size() > 8)
                std::erase_if(p.wants, [&](const auto& kv) { return kv.second.last < frame_ - 1; });
            SDL_Surface* s = rasterise(p, pixelW, pixelH);
            if (!s) {
                fail(p, "Picture " + p.path + " cannot be drawn: " + IMG_GetError());
                return placeholder();
            }
            // NanoSVG keeps the picture's proportions: a pixel more or less from rounding is
            // trimmed or padded, so the copy needs no scaling.
            if ((s->w != pixelW || s->h != pixelH) && std::abs(s->w - pixelW) <= 1 &&
                std::abs(s->h - pixelH) <= 1) {
                SDL_Surface* fit =
                    SDL_CreateRGBSurfaceWithFormat(0, pixelW, pixelH, 32, SDL_PIXELFORMAT_ARGB8888);
                if (fit) {
                    SDL_FillRect(fit, nullptr, 0);
                    // Blending must be off so that colour and alpha are copied unchanged. Blending
                    // onto the transparent surface would darken the half-transparent edges.
                    SDL_SetSurfaceBlendMode(s, SDL_BLENDMODE_NONE);
                    SDL_BlitSurface(s, nullptr, fit, nullptr);
                    SDL_FreeSurface(s);
                    s = fit;
                }
            }
            p.drawn = true;
            DrawnTexture d = store(key, s, flipX);
            SDL_FreeSurface(s);
            return d.valid() ? d : placeholder();
        }
    }

    // The larger ratio is taken so the raster covers both sides. A 100x50 picture wanted at 150x75
    // has scale 1.5, step 3 and k = 1.68, and is rasterised at 169x85.
    const float scale = std::max(static_cast<float>(pixelW) / p.width, static_cast<float>(pixelH) / p.height);
    const int step = scaleStep(scale, p.width, p.height);
    std::string key = name + '@' + std::to_string(step) + flip;
    // Replaces the exact-size key written above when the size has not settled yet.
    if (keyOut) *keyOut = key;
    if (auto it = textures_.find(key); it != textures_.end()) return found(it->second);
    const float k = std::exp2(static_cast<float>(step) / 4.0f);
    SDL_Surface* s = rasterise(p, std::max(1, static_cast<int>(std::ceil(p.width * k - 1e-3f))),
                               std::max(1, static_cast<int>(std::ceil(p.height * k - 1e-3f))));
    if (!s) {
        fail(p, "Picture " + p.path + " cannot be drawn: " + IMG_GetError());
        return placeholder();
    }
    p.drawn = true;
    DrawnTexture d = store(key, s, flipX);
    SDL_FreeSurface(s);
    return d.valid() ? d : placeholder();
}

// Only entries not used in the frame just ended may go, oldest first, so the cache can stay over
// budget when one frame needs that much. Evicted pictures keep their record and are rasterised or
// loaded again on demand.
void ArtCache::endFrame() {
    const long frame = frame_++;
    if (bytes_ <= budget_) return;
    std::vector<std::pair<long, std::string>> old;
    for (auto& [key, e] : textures_)
        if (e.lastUsed < frame) old.emplace_back(e.lastUsed, key);
    std::sort(old.begin(), old.end());
    for (auto& [used, key] : old) {
        // Stops at three quarters of the budget rather than just below it, so that the next new
        // picture does not trigger another eviction at once.
        if (bytes_ <= budget_ / 4 * 3) break;
        auto it = textures_.find(key);
        bytes_ -= it->second.bytes;
        release(it->second.texture, it->second.plain, it->second.rle);
        textures_.erase(it);
    }
}

} // namespace sdl
} // namespace castra
