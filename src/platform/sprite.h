#pragma once
// World-space pictures: sprites, tiled sprites, animators, text meshes and the camera.

#include <string>
#include <vector>

#include "platform/object.h"
#include "platform/render.h"

namespace castra {

class Sprite : public Component {
    CASTRA_COMPONENT(Sprite)
public:
    void describe(Fields& f) override;
    std::string texture;
    float width = 0, height = 0;      // world units; 0 takes the picture's own size
    float pivotX = 0.5f, pivotY = 0.5f; // 0,0 is the lower-left corner
    Colour colour;
    bool flipX = false;
    bool visible = true;
};

class TiledSprite : public Component {
    CASTRA_COMPONENT(TiledSprite)
public:
    void describe(Fields& f) override;
    std::string texture;
    float width = 256, height = 256;        // area covered, world units, centred on the object
    float tileWidth = 256, tileHeight = 256; // one repeat of the picture
    Colour colour;
    bool visible = true;
};

// Plays named clips on the Sprite of the same object.
class Animator : public Component {
    CASTRA_COMPONENT(Animator)
public:
    struct Clip {
        std::string name;
        std::vector<std::string> frames;
        float fps = 10;
        bool loop = true;
        float length() const { return fps > 0 ? static_cast<float>(frames.size()) / fps : 0; }
    };

    void describe(Fields& f) override;
    std::string readElement(const XmlElement& e) override;
    void onLoaded() override;

    void Play(const std::string& clip);
    bool IsPlaying(const std::string& clip) const;
    bool hasClip(const std::string& clip) const;
    float clipLength(const std::string& clip) const;
    const std::string& currentClip() const { return current_; }
    void addClip(Clip c) { clips_.push_back(std::move(c)); }

    // Advances the running clip; called by the engine once a frame.
    void advance(float dt);

    std::string defaultClip;

private:
    const Clip* find(const std::string& name) const;
    Sprite* sprite();
    std::vector<Clip> clips_;
    std::string current_;
    size_t currentIndex_ = 0;     // the running clip's place in clips_ (valid while playing_)
    size_t shownFrame_ = 0;       // the frame of it the sprite shows
    Ref<Sprite> sprite_;          // the sprite the clips draw on, found once
    float t_ = 0;
    bool playing_ = false;
};

class TextMesh : public Component {
    CASTRA_COMPONENT(TextMesh)
public:
    void describe(Fields& f) override;
    std::string text;
    float fontSize = 32; // world units
    Colour colour;
    std::string align = "center";
    bool visible = true;
};

// A zoomable 2D camera at its object's position. At zoom 1 one world unit is one pixel of
// the 1280 x 720 reference screen; smaller zooms show more of the world.
class Camera2D : public Component {
    CASTRA_COMPONENT(Camera2D)
public:
    void describe(Fields& f) override;
    float zoom = 1;
    // The scale's mapping (see cameraPixelsPerUnit): a camera dragged by the finger gives its
    // pan speed, and the offset its pan formula adds to the zoom.
    float zoomOffset = 0;
    float panSpeed = 0;
    Colour background{0.18f, 0.32f, 0.45f, 1};

    // Screen pixel <-> world point on a screen of the given size.
    Vec2 screenToWorld(Vec2 screen, float screenW, float screenH) const;
    Vec2 worldToScreen(Vec2 world, float screenW, float screenH) const;
    float pixelsPerUnit(float screenW, float screenH) const {
        return cameraPixelsPerUnit(zoom, zoomOffset, panSpeed, screenW, screenH);
    }
};

} // namespace castra
