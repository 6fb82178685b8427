#pragma once
// The window backend's own class, shared by the files that make it up: sdl_backend.cpp (the
// window, the renderer, the clock and the input) and sdl_draw.cpp (drawing the frame, and the
// backdrop kept while the camera stands). Nothing outside src/platform/sdl includes it: the
// game sees the backend through platform/backend.h and sdl_backend.h.

#include <SDL.h>

#include <memory>
#include <set>
#include <string>
#include <vector>

#include "platform/engine.h"
#include "platform/sdl/sdl_art.h"
#include "platform/sdl/sdl_audio.h"
#include "platform/sdl/sdl_backend.h"
#include "platform/sdl/sdl_input.h"
#include "platform/sdl/sdl_text.h"
#include "platform/ui.h"

namespace castra::sdl {

class SdlBackend : public Backend {
  public:
    ~SdlBackend() override;
    bool init(const SdlOptions& o, std::string& error);

    bool headless() const override { return false; }
    double now() override;
    double beginFrame() override;
    void pollEvents(Engine& engine) override;
    bool wantsDrawing() const override { return true; }
    void present(const DrawList& list) override;
    AudioBackend& audio() override { return *audio_; }
    Vec2 textureSize(const std::string& name) override { return art_->naturalSize(name); }
    int screenWidth() const override { return screenW_; }
    int screenHeight() const override { return screenH_; }
    float pixelsPerPoint() const override;

    // The last presented frame in a new ARGB surface.
    SDL_Surface* readBack(std::string& error);
#ifdef __EMSCRIPTEN__
    double browserFrame();
    void fitToPage(int cssWidth, int cssHeight);
    void releaseInput();
    bool lastFrameDrawn() const { return !skippedPresent_; }
#endif

  private:
    void log(const std::string& line);
    std::string resolve(const std::string& relative) const;
    void refreshScreenSize();
    void handle(const SDL_Event& e, Engine& engine);
    void pauseApp(Engine& engine, bool paused);
    void quit(Engine& engine);
    Vec2 mousePixels(int x, int y) const;

    void draw(const DrawList& list);
    // The world's draws [from, to) over what is drawn already.
    void drawWorld(const DrawList& list, size_t from, size_t to);
    // Copies the backdrop under the frame when it holds the list's first draws (making it
    // anew first when the view has stood still), and says how many draws it covered: 0 when
    // the frame is to be drawn whole.
    size_t useBackdrop(const DrawList& list);
    bool makeBackdrop(const DrawList& list, size_t count);
    void dropBackdrop();
    void drawTexture(const DrawnTexture& t, const SDL_Rect& dst, const SDL_Rect* src, const SDL_Color& c,
                     bool blend = true);
    void drawText(const std::string& text, float pixelSize, const Colour& colour, float alpha, bool bold,
                  int wrapWidth, int align, float anchorX, float anchorY, const SDL_Rect* box);
    void fillRect(const SDL_Rect& r, const SDL_Color& c);
    void fillRounded(const SDL_Rect& r, float radius, const SDL_Color& c);
    bool onScreen(const SDL_Rect& r) const {
        return r.x < screenW_ && r.y < screenH_ && r.x + r.w > 0 && r.y + r.h > 0;
    }

    SdlOptions options_;
    bool videoInit_ = false, eventsInit_ = false;
    SDL_Window* window_ = nullptr;
    SDL_Surface* surface_ = nullptr; // offscreen target
    SDL_Renderer* renderer_ = nullptr;
    bool software_ = false, vsync_ = false;
    bool vsyncHolds_ = true; // cleared when frames come faster than the display shows them
    bool skippedPresent_ = false; // the last frame showed the same picture: nothing was presented
    bool redrawNeeded_ = false;   // the window lost its picture (exposed, resized)
    int fastFrames_ = 0;
    int refreshRate_ = 0;
    std::unique_ptr<sdl::ArtCache> art_;
    std::unique_ptr<sdl::TextCache> text_;
    std::unique_ptr<sdl::MixerAudio> audio_;
    int screenW_ = 1280, screenH_ = 720;

    Engine* engine_ = nullptr;
    std::vector<std::string> pendingLog_;

    Uint64 start_ = 0, lastFrame_ = 0;
    double freq_ = 1;
    long frames_ = 0;

    sdl::TouchTracker touches_;
    std::set<SDL_Keycode> backKeys_;
    bool backTapped_ = false;
    float wheel_ = 0;
    bool minimised_ = false;

    bool rendererPending_ = false; // the renderer holds drawing not yet in the frame
    bool presented_ = false;
    DrawList last_; // a window's back buffer is gone once presented: screenshots draw it again

    // The still back of the world: the first `draws.size()` world draws of a frame, drawn over
    // the background into a texture of the screen's size, for a view that has not moved.
    struct Backdrop {
        SDL_Texture* texture = nullptr;
        int width = 0, height = 0;
        std::vector<WorldDraw> draws;
        Vec2 camera;
        float pixelsPerUnit = 0;
        Colour background;
        int longer = 0; // frames in a row that more draws than it holds stood still
    } backdrop_;
    bool backdropRefused_ = false; // the texture could not be had: logged once, drawn whole
    int viewHeld_ = 0;             // drawn frames in a row with the same view
    BackdropStats backdropStats_;

  public:
    void setKeepBackdrop(bool on) {
        options_.keepBackdrop = on;
        if (!on) dropBackdrop();
    }
    const BackdropStats& backdropStats() const { return backdropStats_; }
    std::string rendererName() const {
        SDL_RendererInfo info;
        if (!renderer_ || SDL_GetRendererInfo(renderer_, &info) != 0 || !info.name) return "";
        return info.name;
    }
    void resizeWindow(int w, int h) {
        // As a window manager that ignores the window's least size would.
        if (window_) SDL_SetWindowMinimumSize(window_, 1, 1);
        if (window_) SDL_SetWindowSize(window_, w, h);
        refreshScreenSize();
    }
};

} // namespace castra::sdl
