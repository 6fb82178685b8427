#pragma once
// Pictures by name: content/art/NAME.svg drawn at the size it is shown, or NAME.png.
//
// An SVG picture is rasterised at a scale rounded up to the next step of 2^(1/4) of its own
// size, so a pinch zoom walks through a handful of cached sizes instead of rasterising at
// every frame; the renderer shrinks the cached picture by at most a sixth. The software
// renderer scales slowly, so there a picture that keeps its on-screen size for a few frames
// (or is drawn for the first time) is rasterised at exactly that size and copied unscaled;
// offscreen, pictures are plain surfaces copied straight into the frame, run-length encoded
// so that their transparent parts cost nothing.
// A picture that is missing or cannot be read is logged once, naming its file, and drawn as a
// magenta and black checker board so that it shows on screen.

#include <SDL.h>

#include <cstdint>
#include <functional>
#include <string>
#include <unordered_map>

#include "platform/math.h"

namespace castra::sdl {

using PathResolver = std::function<std::string(const std::string& relative)>;
using LogSink = std::function<void(const std::string& line)>;

// A picture ready to draw: a texture for the renderer, or (offscreen) surfaces to copy from.
struct DrawnTexture {
    SDL_Texture* texture = nullptr;
    SDL_Surface* plain = nullptr; // any copy: scaled, tinted or faded
    SDL_Surface* rle = nullptr;   // the fast copy as it is (may be null: use plain)
    int width = 0, height = 0;    // pixels of the picture
    bool placeholder = false;
    bool flip = false; // to be mirrored as it is copied
    bool valid() const { return texture || plain; }
};

enum class ArtMode {
    Scaled,        // textures at a few sizes, scaled by the renderer (a GPU scales for free)
    ExactTextures, // textures at the size they are drawn (software renderer in a window)
    ExactSurfaces, // surfaces at the size they are drawn (offscreen)
};

class ArtCache {
  public:
    // The size a missing picture takes when its sprite does not give one.
    static constexpr float kPlaceholderSize = 64;
    // Largest side of a rasterised picture.
    static constexpr int kMaxRaster = 4096;

    // Frames a size must be asked for before it gets a picture of its own (exact sizes).
    static constexpr long kSettleFrames = 10;

    ArtCache(SDL_Renderer* renderer, PathResolver resolve, LogSink log, ArtMode mode);
    ~ArtCache();
    ArtCache(const ArtCache&) = delete;
    ArtCache& operator=(const ArtCache&) = delete;

    // The picture's own size in pixels (the placeholder's for a missing picture).
    Vec2 naturalSize(const std::string& name);
    // A texture to draw the picture into a pixelW x pixelH rectangle, mirrored when flipX.
    DrawnTexture get(const std::string& name, int pixelW, int pixelH, bool flipX);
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
        bool drawn = false; // a texture of it has been made
        struct Want {
            long first, last; // frames
        };
        std::unordered_map<uint64_t, Want> wants; // exact sizes asked for lately
    };
    struct Entry {
        SDL_Texture* texture = nullptr;
        SDL_Surface* plain = nullptr;
        SDL_Surface* rle = nullptr;
        int width = 0, height = 0;
        size_t bytes = 0;
        long lastUsed = 0;
    };

    Picture& picture(const std::string& name);
    void fail(Picture& p, const std::string& line);
    // At the size that fits w x h (0, 0: the picture's own size).
    SDL_Surface* rasterise(Picture& p, int w, int h);
    DrawnTexture placeholder();
    DrawnTexture store(const std::string& key, SDL_Surface* surface, bool flipX);
    DrawnTexture found(Entry& e);
    // The picture at that size as it is kept (flipped by rasterising), and the key it is kept by.
    DrawnTexture make(Picture& p, const std::string& name, int pixelW, int pixelH, bool flipX,
                      std::string* keyOut);

    SDL_Renderer* renderer_;
    PathResolver resolve_;
    LogSink log_;
    ArtMode mode_;
    std::unordered_map<std::string, Picture> pictures_;
    std::unordered_map<std::string, Entry> textures_;
    DrawnTexture placeholder_;
    size_t bytes_ = 0;
    size_t budget_ = size_t{192} << 20;
    size_t rasterisations_ = 0;
    long frame_ = 0;
};

} // namespace castra::sdl
