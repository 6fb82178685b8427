#pragma once
// What a frame draws, gathered by the engine and handed to the backend. The headless
// backend never asks for it.

#include <string>
#include <vector>

#include "platform/math.h"

namespace castra {

// Screen pixels per world unit: at zoom 1 one world unit is one pixel of the 720-high
// reference screen.
inline float worldPixelsPerUnit(float zoom, float screenH) { return zoom * screenH / 720.0f; }

// A camera that the finger drags (its pan speed given, before any scaling to the screen) shows
// the world at (zoom + offset) x width / (speed x 1280) pixels per unit: a drag that moves the
// camera speed x (1280 / width) / (zoom + offset) units per pixel then keeps the ground right
// under the finger, at every zoom and on every screen width. Without a pan speed, the plain
// mapping above.
inline float cameraPixelsPerUnit(float zoom, float zoomOffset, float panSpeed, float screenW, float screenH) {
    if (panSpeed > 0) return (zoom + zoomOffset) * screenW / (panSpeed * 1280.0f);
    return worldPixelsPerUnit(zoom, screenH);
}

struct WorldDraw {
    enum Kind { Sprite, Tiled, Text } kind = Sprite;
    std::string texture; // Sprite, Tiled
    std::string text;    // Text
    // Rectangle in world units: lower-left corner and size (y upward). For Text: the anchor
    // point is (x, y) and h is the font size.
    float x = 0, y = 0, w = 0, h = 0;
    float tileW = 0, tileH = 0;
    float z = 0;
    Colour colour;
    bool flipX = false;
    int align = 0; // -1 left, 0 centre, 1 right
    bool operator==(const WorldDraw&) const = default;
};

struct WidgetDraw {
    enum Kind { Panel, Label, Bar, Button } kind = Panel;
    Rect rect; // screen pixels
    std::string texture;
    std::string text;
    float fontSize = 0; // screen pixels
    int align = 0;
    Colour colour;
    Colour fill;
    float value = 0;
    float alpha = 1;
    bool operator==(const WidgetDraw&) const = default;
};

struct GuiTextureDraw {
    Rect rect; // screen pixels
    std::string texture;
    bool operator==(const GuiTextureDraw&) const = default;
};

struct DrawList {
    Vec2 camera;
    float zoom = 1;
    float pixelsPerUnit = 0; // the camera's scale on this screen; 0: the plain mapping of zoom
    Colour background{0.18f, 0.32f, 0.45f, 1};
    std::vector<WorldDraw> world;   // back to front
    std::vector<WidgetDraw> widgets; // back to front
    std::vector<GuiTextureDraw> gui; // immediate-mode pass, drawn last
    // Two lists that would draw the same picture.
    bool sameAs(const DrawList& o) const {
        return camera == o.camera && zoom == o.zoom && pixelsPerUnit == o.pixelsPerUnit && background == o.background && world == o.world &&
               widgets == o.widgets && gui == o.gui;
    }
    void clear() {
        world.clear();
        widgets.clear();
        gui.clear();
    }
};

} // namespace castra
