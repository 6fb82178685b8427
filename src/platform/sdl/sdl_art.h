#pragma once
// Pictures by name: content/art/NAME.svg drawn at the size it is shown, or NAME.png.
//
// An SVG picture is rasterised at a scale rounded up to the next step of 2^(1/4) of its own
// size, so a pinch zoom walks through a handful of cached sizes instead of rasterising at
// every frame; the renderer shrinks the cached picture by at most a sixth. A picture that is
// missing or cannot be read is logged once, naming its file, and drawn as a magenta and black
// checker board so that it shows on screen.

#include <SDL.h>

#include <functional>
#include <string>
#include <unordered_map>

#include "platform/math.h"

namespace castra::sdl {

using PathResolver = std::function<std::string(const std::string& relative)>;
using LogSink = std::function<void(const std::string& line)>;

struct DrawnTexture {
    SDL_Texture* texture = nullptr;
    int width = 0, height = 0; // pixels of the texture
    bool placeholder = false;
};

class ArtCache {
public:
    // The size a missing picture takes when its sprite does not give one.
    static constexpr float kPlaceholderSize = 64;
    // Largest side of a rasterised picture.
    static constexpr int kMaxRaster = 4096;

    ArtCache(SDL_Renderer* renderer, PathResolver resolve, LogSink log, bool smoothScaling);
    ~ArtCache();
    ArtCache(const ArtCache&) = delete;
    ArtCache& operator=(const ArtCache&) = delete;

    // The picture's own size in pixels (the placeholder's for a missing picture).
    Vec2 naturalSize(const std::string& name);
    // A texture to draw the picture at about pixelW x pixelH on screen, mirrored when flipX.
    DrawnTexture get(const std::string& name, float pixelW, float pixelH, bool flipX);
    // Once a frame: textures unused for a while go when the cache is over its budget.
    void endFrame();

    size_t textureCount() const { return textures_.size(); }
    size_t rasterisations() const { return rasterisations_; }
    size_t bytes() const { return bytes_; }
    void setBudget(size_t bytes) { budget_ = bytes; }

    // The raster step for a wanted scale of the picture's own size: the scale used is
    // 2^(step/4). Exposed for tests.
    static int scaleStep(float scale, float naturalW, float naturalH);

private:
    struct Picture {
        enum Kind { Missing, Svg, Png } kind = Missing;
        std::string path;
        std::string svgText;
        float width = 0, height = 0;
    };
    struct Entry {
        SDL_Texture* texture = nullptr;
        int width = 0, height = 0;
        size_t bytes = 0;
        long lastUsed = 0;
    };

    Picture& picture(const std::string& name);
    void fail(Picture& p, const std::string& line);
    SDL_Surface* rasterise(Picture& p, float scale);
    DrawnTexture placeholder();
    DrawnTexture store(const std::string& key, SDL_Surface* surface, bool flipX);

    SDL_Renderer* renderer_;
    PathResolver resolve_;
    LogSink log_;
    bool smooth_;
    std::unordered_map<std::string, Picture> pictures_;
    std::unordered_map<std::string, Entry> textures_;
    SDL_Texture* placeholder_ = nullptr;
    size_t bytes_ = 0;
    size_t budget_ = size_t{192} << 20;
    size_t rasterisations_ = 0;
    long frame_ = 0;
};

} // namespace castra::sdl
