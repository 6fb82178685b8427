#pragma once
// The engine: owns the running scene, the clocks, input, the random source, the log and the
// device, and runs the frame in this order: input (taps and buttons), fixed steps (FixedUpdate,
// then physics and its contacts), Update, due timers, OnGUI, drawing, end of frame (destroys,
// then a pending scene load).

#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/backend.h"
#include "platform/device.h"
#include "platform/input.h"
#include "platform/log.h"
#include "platform/random.h"
#include "platform/render.h"
#include "platform/scene.h"
#include "platform/texts.h"
#include "platform/time.h"

namespace castra {

class SceneFiles;
class Widget;

struct EngineConfig {
    std::string contentDir = CASTRA_CONTENT_DIR;
    std::string generatedDir = CASTRA_GENERATED_DIR;
    uint64_t seed = 1;
    bool echoLog = true;
};

class Engine {
public:
    Engine(EngineConfig config, std::unique_ptr<Backend> backend);
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    // The engine of the running program (the last one made).
    static Engine& current();
    static bool hasCurrent();

    const EngineConfig& config() const { return config_; }
    Backend& backend() { return *backend_; }
    Time& time() { return time_; }
    Input& input() { return input_; }
    Random& random() { return random_; }
    Log& log() { return log_; }
    Device& device() { return device_; }
    AudioBackend& audio() { return backend_->audio(); }
    SceneFiles& sceneFiles() { return *files_; }

    // Scenes
    Scene* scene() { return scene_.get(); }
    // Loads a scene at once (program start, tests). False with an error on a bad file.
    bool loadSceneNow(const std::string& name, std::string* error = nullptr);
    // Loads a scene at the end of the frame. A scene that cannot be loaded is logged once and
    // ends the run (the game cannot go on without it): sceneLoadFailure() says which and why.
    void LoadScene(const std::string& name) { pendingScene_ = name; }
    const std::string& sceneLoadFailure() const { return sceneLoadFailure_; }
    const std::optional<std::string>& pendingScene() const { return pendingScene_; }
    // A scene built in code (tests, benchmarks).
    Scene& emptyScene(const std::string& name);
    // Path of a content file, looked for in the content folder, then in what the build made.
    std::string contentPath(const std::string& relative) const;
    // The table of the game's own texts of a language (0 English, 1 French), read from
    // content/texts/ on first use; a table that cannot be read is logged and left empty.
    const TextTable& texts(int language);

    // One frame.
    void runFrame();
    void runFrames(int n) {
        for (int i = 0; i < n && !device_.quitRequested(); ++i) runFrame();
    }

    // Input fed by scripts, the autoplayer and replays: one InputFrame per coming frame.
    // While frames are queued they replace the backend's own input.
    void queueInput(const InputFrame& f) { injected_.push_back(f); }
    size_t queuedInputFrames() const { return injected_.size(); }
    // The backend's input for this frame.
    void setLiveInput(const InputFrame& f) { live_ = f; }
    const InputFrame& lastInputFrame() const { return lastFrame_; }

    // The application goes to the background (true) or comes back (false).
    void applicationPause(bool paused);
    // Every way out of the game comes here: the scene hears the application pause (which
    // writes the save) and then the run ends. A second call does nothing.
    void quit();
    // SIGTERM, SIGINT and SIGHUP end the run through quit() at the start of the next frame.
    static void quitOnSignals();
    // A signal asked the run to end (tests).
    static bool quitSignalled();
    // Told of every pause or resume, and whether it came inside a frame (from the backend's
    // events) or between frames (a script); for recording a run.
    void setPauseObserver(std::function<void(bool paused, bool inFrame)> f) { pauseObserver_ = std::move(f); }
    // Called at the end of every frame (recording).
    void setFrameObserver(std::function<void()> f) { frameObserver_ = std::move(f); }
    // The length of the last frame as the backend gave it, in seconds.
    double lastFrameDelta() const { return lastDelta_; }
    bool paused() const { return paused_; }

    // The global listener volume (0 mutes every source that does not ignore it).
    float listenerVolume() const { return listenerVolume_; }
    void setListenerVolume(float v);

    // Immediate-mode drawing, for OnGUI: a picture in a screen rectangle (pixels).
    void guiDrawTexture(Rect rect, const std::string& texture);
    const DrawList& drawList() const { return drawList_; }
    // Gathers what the frame shows (done each frame when the backend draws; tests may call it).
    void gatherDrawList();

    // A tap at a screen point: the topmost widget, else the topmost collider (OnTap).
    // Returns what it hit, for tests: "button", "widget", "collider", "" or "guarded" (a
    // dialog the game has only just shown by itself, which takes no tap yet).
    std::string dispatchTap(Vec2 screenPoint);
    // The topmost visible widget that stops taps at a screen point, or null.
    Widget* widgetAt(Vec2 screenPoint) const;

    // Movement under which a touch still counts as a tap (reference pixels).
    static constexpr float kTapSlop = 20.0f;

private:
    void processInput();
    void finishFrame();

    EngineConfig config_;
    std::unique_ptr<Backend> backend_;
    Time time_;
    Input input_;
    Random random_;
    Log log_;
    Device device_;
    std::unique_ptr<SceneFiles> files_;
    std::unique_ptr<Scene> scene_;
    std::optional<std::string> pendingScene_;
    std::string sceneLoadFailure_;
    std::deque<InputFrame> injected_;
    InputFrame live_, lastFrame_;
    struct TouchStart {
        int fingerId;
        Vec2 start;
    };
    std::vector<TouchStart> touchStarts_;
    double accumulator_ = 0;
    double lastDelta_ = 0;
    bool inFrame_ = false;
    std::function<void(bool, bool)> pauseObserver_;
    std::function<void()> frameObserver_;
    bool paused_ = false;
    float listenerVolume_ = 1;
    DrawList drawList_;
    std::unique_ptr<TextTable> texts_[2];
};

} // namespace castra
