/*
 * Turns strings into textures, keeping both the opened fonts and the finished textures for reuse.
 * A request first looks for a texture made with the same settings; on a miss it opens or reuses a
 * font, renders to a surface and uploads that to the renderer. Each request stamps its entry with
 * the current frame number, and the end of the frame uses the stamps to drop the entries idle the
 * longest. The cache owns the textures it hands out, so a caller must not destroy one or count on
 * it after the frame ends.
 */
#include "platform/sdl/sdl_text.h"

#include <algorithm>
#include <filesystem>
#include <vector>

namespace castra::sdl {

namespace {
constexpr const char* kFontFiles[2] = {"DejaVuSans.ttf", "DejaVuSans-Bold.ttf"};
constexpr const char* kSystemFonts = "/usr/share/fonts/truetype/dejavu/";
constexpr size_t kMaxFonts = 32;
} // namespace

TextCache::TextCache(SDL_Renderer* renderer, PathResolver resolve, LogSink log)
    : renderer_(renderer), resolve_(std::move(resolve)), log_(std::move(log)) {
    if (TTF_Init() == 0) {
        ttf_ = true;
    } else if (log_) {
        log_(std::string("Text cannot be drawn: SDL_ttf does not start: ") + TTF_GetError());
    }
}

// Fonts have to be closed before TTF_Quit, and the textures need their renderer still alive, so
// the cache must go before the renderer does.
TextCache::~TextCache() {
    for (auto& [key, e] : textures_)
        SDL_DestroyTexture(e.texture);
    for (auto& [key, f] : fonts_)
        TTF_CloseFont(f);
    if (ttf_) TTF_Quit();
}

// One failed open marks the whole weight as failed, whatever the size, so the log gets one line
// instead of one per text and frame.
TTF_Font* TextCache::font(bool bold, int size) {
    if (!ttf_ || fontFailed_[bold]) return nullptr;
    auto key = std::make_pair(bold, size);
    if (auto it = fonts_.find(key); it != fonts_.end()) return it->second;
    if (fonts_.size() >= kMaxFonts) {
        // Glyphs are cheap to load again; the rendered texts stay cached anyway.
        TTF_CloseFont(fonts_.begin()->second);
        fonts_.erase(fonts_.begin());
    }
    // The game's own copy first, then the system's.
    std::string path = resolve_ ? resolve_(std::string("fonts/") + kFontFiles[bold]) : "";
    // The error code overload keeps a file system error from throwing; it just leads to the system
    // font.
    std::error_code ec;
    if (path.empty() || !std::filesystem::is_regular_file(path, ec))
        path = std::string(kSystemFonts) + kFontFiles[bold];
    TTF_Font* f = TTF_OpenFont(path.c_str(), size);
    if (!f) {
        fontFailed_[bold] = true;
        if (log_) log_("Font " + path + " cannot be opened: " + TTF_GetError() + "; its texts are not drawn");
        return nullptr;
    }
    fonts_[key] = f;
    return f;
}

DrawnTexture TextCache::get(const std::string& text, int pixelSize, SDL_Color colour, bool bold,
                            int wrapWidth, int align) {
    if (text.empty() || text.find_first_not_of(" \t\r\n") == std::string::npos) return {};
    pixelSize = std::clamp(pixelSize, kMinSize, kMaxSize);
    wrapWidth = std::max(wrapWidth, 0);
    align = std::clamp(align, -1, 1);
    // Bold text at size 20 in pure red, wrapped at 300 and aligned left, gets the key
    // "b20:16711680:300:0:" plus the text. The text comes last, so colons in it cannot blur the
    // other fields.
    std::string key;
    key.reserve(text.size() + 32);
    key += bold ? 'b' : 'r';
    key += std::to_string(pixelSize);
    key += ':';
    key += std::to_string((colour.r << 16) | (colour.g << 8) | colour.b);
    key += ':';
    key += std::to_string(wrapWidth);
    key += ':';
    key += static_cast<char>('1' + align);
    key += ':';
    key += text;
    if (auto it = textures_.find(key); it != textures_.end()) {
        it->second.lastUsed = frame_;
        return {.texture = it->second.texture, .width = it->second.width, .height = it->second.height};
    }
    TTF_Font* f = font(bold, pixelSize);
    if (!f) return {};
    // Alignment is state of the shared font, so it is set before every render.
    TTF_SetFontWrappedAlign(f, align < 0   ? TTF_WRAPPED_ALIGN_LEFT
                               : align > 0 ? TTF_WRAPPED_ALIGN_RIGHT
                                           : TTF_WRAPPED_ALIGN_CENTER);
    SDL_Color c{colour.r, colour.g, colour.b, 255};
    ++renders_;
    SDL_Surface* s = TTF_RenderUTF8_Blended_Wrapped(f, text.c_str(), c, static_cast<Uint32>(wrapWidth));
    if (!s) return {}; // text that cannot be shaped (broken UTF-8, no glyphs) is not drawn
    SDL_Texture* t = SDL_CreateTextureFromSurface(renderer_, s);
    Entry e{t, s->w, s->h, frame_};
    SDL_FreeSurface(s);
    // A failure is not cached: the next request tries again.
    if (!t) return {};
    SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
    textures_[key] = e;
    return {.texture = t, .width = e.width, .height = e.height};
}

void TextCache::endFrame() {
    // The old number is the one this frame's requests were stamped with, so entries bearing it are
    // spared even when that leaves the cache over budget.
    const long frame = frame_++;
    if (textures_.size() <= budget_) return;
    std::vector<std::pair<long, const std::string*>> old;
    for (auto& [key, e] : textures_)
        if (e.lastUsed < frame) old.emplace_back(e.lastUsed, &key);
    std::sort(old.begin(), old.end());
    // Going down to three quarters leaves room for new texts before the next sweep: with a budget
    // of 768, 800 entries shrink to 576 if at least 224 are idle.
    size_t keep = budget_ / 4 * 3;
    std::vector<std::string> gone;
    for (auto& [used, key] : old) {
        if (textures_.size() - gone.size() <= keep) break;
        gone.push_back(*key);
    }
    for (auto& k : gone) {
        auto it = textures_.find(k);
        SDL_DestroyTexture(it->second.texture);
        textures_.erase(it);
    }
}

} // namespace castra::sdl
