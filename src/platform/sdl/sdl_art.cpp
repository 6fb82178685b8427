#include "platform/sdl/sdl_art.h"

#include <SDL_image.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <pugixml.hpp>
#include <sstream>
#include <vector>

#include "platform/sdl/sdl_backend.h"

namespace castra {

namespace {

// A length of the <svg> element in pixels at 96 dots per inch, as NanoSVG reads it.
bool parseLength(std::string_view text, float& out) {
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.front()))) text.remove_prefix(1);
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back()))) text.remove_suffix(1);
    float v = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
    if (ec != std::errc()) return false;
    std::string_view unit(end, static_cast<size_t>(text.data() + text.size() - end));
    float k;
    if (unit.empty() || unit == "px") k = 1;
    else if (unit == "pt") k = 96.0f / 72.0f;
    else if (unit == "pc") k = 16;
    else if (unit == "mm") k = 96.0f / 25.4f;
    else if (unit == "cm") k = 96.0f / 2.54f;
    else if (unit == "in") k = 96;
    else return false; // "%" and the font-relative units say nothing about the picture's size
    v *= k;
    if (!std::isfinite(v) || v <= 0 || v > 65536) return false;
    out = v;
    return true;
}

bool parseViewBox(const char* text, float& w, float& h) {
    std::string s(text);
    std::replace(s.begin(), s.end(), ',', ' ');
    std::istringstream in(s);
    in.imbue(std::locale::classic());
    float x, y, vw, vh;
    if (!(in >> x >> y >> vw >> vh)) return false;
    if (!std::isfinite(vw) || !std::isfinite(vh) || vw <= 0 || vh <= 0 || vw > 65536 || vh > 65536) return false;
    w = vw;
    h = vh;
    return true;
}

} // namespace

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
    std::error_code ec;
    return std::filesystem::is_regular_file(path, ec);
}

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
        auto* row = reinterpret_cast<Uint32*>(static_cast<Uint8*>(s->pixels) + static_cast<ptrdiff_t>(y) * s->pitch);
        std::reverse(row, row + s->w);
    }
    SDL_UnlockSurface(s);
}
} // namespace

ArtCache::ArtCache(SDL_Renderer* renderer, PathResolver resolve, LogSink log, bool smoothScaling)
    : renderer_(renderer), resolve_(std::move(resolve)), log_(std::move(log)), smooth_(smoothScaling) {}

ArtCache::~ArtCache() {
    for (auto& [key, e] : textures_) SDL_DestroyTexture(e.texture);
    if (placeholder_) SDL_DestroyTexture(placeholder_);
}

int ArtCache::scaleStep(float scale, float naturalW, float naturalH) {
    if (!std::isfinite(scale) || scale <= 0) scale = 1;
    // A hair of tolerance: the picture drawn at its own size is rasterised at its own size.
    int step = static_cast<int>(std::ceil(std::log2(scale) * 4.0f - 1e-3f));
    float side = std::max({naturalW, naturalH, 1.0f});
    int maxStep = static_cast<int>(std::floor(std::log2(static_cast<float>(kMaxRaster) / side) * 4.0f));
    return std::clamp(step, -40, maxStep);
}

void ArtCache::fail(Picture& p, const std::string& line) {
    p.kind = Picture::Missing;
    p.svgText.clear();
    p.width = p.height = kPlaceholderSize;
    if (log_) log_(line);
}

ArtCache::Picture& ArtCache::picture(const std::string& name) {
    auto it = pictures_.find(name);
    if (it != pictures_.end()) return it->second;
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
            fail(p, "Picture " + svg + " is not an SVG picture" + (r ? "" : std::string(": ") + r.description()));
            return p;
        }
        p.kind = Picture::Svg;
        if (!svgNaturalSize(p.svgText, p.width, p.height)) {
            // No declared size: the size NanoSVG gives it.
            SDL_Surface* s = rasterise(p, 0);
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

SDL_Surface* ArtCache::rasterise(Picture& p, float scale) {
    SDL_RWops* rw = SDL_RWFromConstMem(p.svgText.data(), static_cast<int>(p.svgText.size()));
    if (!rw) return nullptr;
    int w = 0, h = 0;
    if (scale > 0) {
        w = std::max(1, static_cast<int>(std::ceil(p.width * scale - 1e-3f)));
        h = std::max(1, static_cast<int>(std::ceil(p.height * scale - 1e-3f)));
    }
    SDL_Surface* s = IMG_LoadSizedSVG_RW(rw, w, h);
    SDL_RWclose(rw);
    ++rasterisations_;
    return s;
}

DrawnTexture ArtCache::placeholder() {
    if (!placeholder_) {
        constexpr int kSide = 16, kCell = 4;
        SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, kSide, kSide, 32, SDL_PIXELFORMAT_ARGB8888);
        if (!s) return {};
        for (int y = 0; y < kSide; ++y)
            for (int x = 0; x < kSide; ++x) {
                const Uint8* c = kChecker[((x / kCell) + (y / kCell)) % 2];
                SDL_Rect px{x, y, 1, 1};
                SDL_FillRect(s, &px, SDL_MapRGBA(s->format, c[0], c[1], c[2], 255));
            }
        placeholder_ = SDL_CreateTextureFromSurface(renderer_, s);
        SDL_FreeSurface(s);
        if (!placeholder_) return {};
        SDL_SetTextureScaleMode(placeholder_, SDL_ScaleModeNearest);
        SDL_SetTextureBlendMode(placeholder_, SDL_BLENDMODE_BLEND);
    }
    return {placeholder_, 16, 16, true};
}

DrawnTexture ArtCache::store(const std::string& key, SDL_Surface* surface, bool flipX) {
    SDL_Surface* s = SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_ARGB8888, 0);
    if (!s) return {};
    if (flipX) mirror(s);
    SDL_Texture* t = SDL_CreateTextureFromSurface(renderer_, s);
    Entry e;
    e.width = s->w;
    e.height = s->h;
    SDL_FreeSurface(s);
    if (!t) return {};
    SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(t, smooth_ ? SDL_ScaleModeLinear : SDL_ScaleModeNearest);
    e.texture = t;
    e.bytes = static_cast<size_t>(e.width) * static_cast<size_t>(e.height) * 4;
    e.lastUsed = frame_;
    bytes_ += e.bytes;
    textures_[key] = e;
    return {t, e.width, e.height, false};
}

DrawnTexture ArtCache::get(const std::string& name, float pixelW, float pixelH, bool flipX) {
    Picture& p = picture(name);
    if (p.kind == Picture::Missing) return placeholder();
    std::string key = name;
    int step = 0;
    if (p.kind == Picture::Svg) {
        float scale = std::max(pixelW / p.width, pixelH / p.height);
        step = scaleStep(scale, p.width, p.height);
        key += '@';
        key += std::to_string(step);
    }
    if (flipX) key += '~';
    if (auto it = textures_.find(key); it != textures_.end()) {
        it->second.lastUsed = frame_;
        return {it->second.texture, it->second.width, it->second.height, false};
    }
    SDL_Surface* s = nullptr;
    if (p.kind == Picture::Svg) {
        s = rasterise(p, std::exp2(static_cast<float>(step) / 4.0f));
        if (!s) {
            fail(p, "Picture " + p.path + " cannot be drawn: " + IMG_GetError());
            return placeholder();
        }
    } else {
        s = IMG_Load(p.path.c_str());
        if (!s) {
            fail(p, "Picture " + p.path + " cannot be read: " + IMG_GetError());
            return placeholder();
        }
    }
    DrawnTexture d = store(key, s, flipX);
    SDL_FreeSurface(s);
    return d.texture ? d : placeholder();
}

void ArtCache::endFrame() {
    const long frame = frame_++;
    if (bytes_ <= budget_) return;
    std::vector<std::pair<long, std::string>> old;
    for (auto& [key, e] : textures_)
        if (e.lastUsed < frame) old.emplace_back(e.lastUsed, key);
    std::sort(old.begin(), old.end());
    for (auto& [used, key] : old) {
        if (bytes_ <= budget_ / 4 * 3) break;
        auto it = textures_.find(key);
        bytes_ -= it->second.bytes;
        SDL_DestroyTexture(it->second.texture);
        textures_.erase(it);
    }
}

} // namespace sdl
} // namespace castra
