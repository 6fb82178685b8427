#pragma once
// Text through SDL_ttf in DejaVu Sans. Each text is rendered once for its size and colour and
// kept while it is drawn; texts not drawn for a while go when the cache is full.

#include <SDL.h>
#include <SDL_ttf.h>

#include <map>
#include <string>
#include <unordered_map>

#include "platform/sdl/sdl_art.h"

namespace castra::sdl {

class TextCache {
  public:
    // Font sizes outside this range are drawn from the nearest size, scaled.
    static constexpr int kMinSize = 6, kMaxSize = 160;

    TextCache(SDL_Renderer* renderer, PathResolver resolve, LogSink log);
    ~TextCache();
    TextCache(const TextCache&) = delete;
    TextCache& operator=(const TextCache&) = delete;

    // The text at a font size in pixels, in an opaque colour; wrapWidth > 0 breaks lines to
    // fit that width (line breaks in the text always break); align places the lines of a
    // block (-1 left, 0 centre, 1 right). Null texture when there is nothing to draw.
    DrawnTexture get(const std::string& text, int pixelSize, SDL_Color colour, bool bold, int wrapWidth,
                     int align);
    void endFrame();

    size_t textureCount() const { return textures_.size(); }
    size_t renders() const { return renders_; }
    void setBudget(size_t entries) { budget_ = entries; }

  private:
    struct Entry {
        SDL_Texture* texture = nullptr;
        int width = 0, height = 0;
        long lastUsed = 0;
    };
    TTF_Font* font(bool bold, int size);

    SDL_Renderer* renderer_;
    PathResolver resolve_;
    LogSink log_;
    bool ttf_ = false;
    bool fontFailed_[2] = {false, false};
    std::map<std::pair<bool, int>, TTF_Font*> fonts_;
    std::unordered_map<std::string, Entry> textures_;
    size_t budget_ = 768;
    size_t renders_ = 0;
    long frame_ = 0;
};

} // namespace castra::sdl
