/*
 * Drives the program one frame at a time. runFrame takes the backend's time step, polls events,
 * turns one input frame into touches and taps, then runs the scene's fixed steps, update, timers
 * and GUI before the draw list is gathered and presented. A scene waiting in pendingScene_ is
 * loaded by finishFrame, once the frame's work on the old one is done. Quit signals and failed
 * loads are only recorded when they happen; the next runFrame acts on them by calling quit.
 */
#include "platform/engine.h"

#include <algorithm>
#include <csignal>
#include <filesystem>

#include <signal.h>

#include "platform/scene_file.h"
#include "platform/sprite.h"
#include "platform/ui.h"

namespace castra {

namespace {
// Not owned: the constructor points it at the newest engine, and the destructor clears it only if
// it still points at the engine being destroyed.
Engine* g_current = nullptr;
// A signal can interrupt any code, so the handler does nothing but set this flag. It is not
// cleared again; runFrame reads it between frames.
volatile std::sig_atomic_t g_quitSignal = 0;
extern "C" void onQuitSignal(int) { g_quitSignal = 1; }
} // namespace

void Engine::quitOnSignals() {
    struct sigaction sa {};
    // The flags stay zero, without SA_RESTART, so a blocking system call interrupted by one of
    // these signals may fail with EINTR.
    sa.sa_handler = onQuitSignal;
    sigemptyset(&sa.sa_mask);
    for (int sig : {SIGTERM, SIGINT, SIGHUP}) sigaction(sig, &sa, nullptr);
}

bool Engine::quitSignalled() { return g_quitSignal != 0; }

// The scene gets its pause before the quit is marked. Later calls return at once, so quitting
// again does not pause a second time.
void Engine::quit() {
    if (device_.quitRequested()) return;
    applicationPause(true);
    device_.Quit();
}

Engine::Engine(EngineConfig config, std::unique_ptr<Backend> backend)
    : config_(std::move(config)), backend_(std::move(backend)), random_(config_.seed), device_(log_),
      files_(std::make_unique<SceneFiles>(*this)) {
    log_.setEcho(config_.echoLog);
    // The screen size is set here too, so that it is known to code that runs before the first
    // runFrame.
    input_.setScreen(backend_->screenWidth(), backend_->screenHeight(), backend_->pixelsPerPoint());
    g_current = this;
}

Engine::~Engine() {
    // The scene goes first, while the engine's other members are still alive and current() still
    // answers for code run by the scene's destruction.
    scene_.reset();
    if (g_current == this) g_current = nullptr;
}

// Precondition: an engine exists. The pointer is not checked here, so a caller that is unsure asks
// hasCurrent first.
Engine& Engine::current() { return *g_current; }
bool Engine::hasCurrent() { return g_current != nullptr; }

std::string Engine::contentPath(const std::string& relative) const {
    namespace fs = std::filesystem;
    // contentDir wins over generatedDir when both hold the file. When neither does, the contentDir
    // path is returned, so the failure shows up where the file is opened. The error_code form of
    // exists reports trouble without throwing.
    fs::path a = fs::path(config_.contentDir) / relative;
    std::error_code ec;
    if (fs::exists(a, ec)) return a.string();
    fs::path b = fs::path(config_.generatedDir) / relative;
    if (fs::exists(b, ec)) return b.string();
    return a.string();
}

const TextTable& Engine::texts(int language) {
    // Language 1 is French and every other number falls back to English. A table is read on first
    // use and then kept, even if reading failed, so the error is logged once and the file is not
    // tried again.
    const int i = language == 1 ? 1 : 0;
    if (!texts_[i]) {
        texts_[i] = std::make_unique<TextTable>();
        std::string err;
        if (!texts_[i]->readFile(contentPath(i == 1 ? "texts/fr.txt" : "texts/en.txt"), err)) log_.line(err);
    }
    return *texts_[i];
}

bool Engine::loadSceneNow(const std::string& name, std::string* error) {
    auto fresh = std::make_unique<Scene>(*this, name);
    // The old scene goes first, whole, so that nothing of it sees the new one.
    std::unique_ptr<Scene> old = std::move(scene_);
    scene_ = std::move(fresh);
    std::string err;
    if (!files_->loadScene(*scene_, name, err)) {
        // Putting the old scene back also destroys the partly loaded one. Until this point scene_
        // was the new scene, so code called during loading that asks the engine for its scene got
        // the new one.
        scene_ = std::move(old);
        if (error) *error = err;
        return false;
    }
    old.reset();
    log_.line("Scene loaded: " + name);
    return true;
}

Scene& Engine::emptyScene(const std::string& name) {
    // The old scene is destroyed before the new one is built, so the two do not overlap. The
    // returned reference lasts until the scene is next replaced.
    scene_.reset();
    scene_ = std::make_unique<Scene>(*this, name);
    return *scene_;
}

void Engine::applicationPause(bool paused) {
    paused_ = paused;
    // The observer hears of the pause before the scene does, and inFrame_ tells it whether the
    // call came from within runFrame.
    if (pauseObserver_) pauseObserver_(paused, inFrame_);
    if (scene_) scene_->applicationPause(paused);
}

void Engine::setListenerVolume(float v) {
    listenerVolume_ = std::clamp(v, 0.0f, 1.0f);
    audio().listenerVolumeChanged(listenerVolume_);
}

// Entries must be queued after runFrame clears the draw list, in practice from onGUI.
// gatherDrawList empties only the world and widget lists, so these survive until present.
void Engine::guiDrawTexture(Rect rect, const std::string& texture) { drawList_.gui.push_back({rect, texture}); }

void Engine::runFrame() {
    // Checked before the clock moves or input is read, so no part of a frame runs once quitting is
    // due.
    if (g_quitSignal || !sceneLoadFailure_.empty()) {
        quit();
        return;
    }
    double dt = backend_->beginFrame();
    lastDelta_ = dt;
    inFrame_ = true;
    time_.frameCount += 1;
    time_.deltaTime = static_cast<float>(dt);
    time_.time += dt;
    // time adds up the frame steps, while realtimeSinceStartup is read from the backend's clock,
    // so the two can drift apart. runTimers is given both.
    time_.realtimeSinceStartup = backend_->now();
    input_.setScreen(backend_->screenWidth(), backend_->screenHeight(), backend_->pixelsPerPoint());
    drawList_.clear();

    backend_->pollEvents(*this);
    processInput();

    if (scene_) {
        // Fixed steps: a tiny tolerance keeps 1/60 s frames and 0.02 s steps in step with
        // each other over long runs.
        accumulator_ += dt;
        int steps = 0;
        // With 0.02 s steps, a 0.05 s frame runs two steps and carries 0.01 s over. The tolerance
        // can leave the accumulator a hair below zero, which the next frame makes up. After a 1 s
        // stall, eight steps cover 0.16 s and the rest is dropped.
        while (accumulator_ + 1e-9 >= time_.fixedDeltaTime && steps < 8) {
            accumulator_ -= time_.fixedDeltaTime;
            time_.fixedTime += time_.fixedDeltaTime;
            // True only around fixedUpdate, so code can tell a fixed step from the ordinary update
            // that follows.
            time_.inFixedStep = true;
            scene_->fixedUpdate();
            time_.inFixedStep = false;
            ++steps;
        }
        if (steps == 8) accumulator_ = 0; // a long stall is not caught up

        // Update, timers and GUI come before gathering, so the picture shows this frame's results.
        // A backend that does not draw still gets all three.
        scene_->update();
        scene_->runTimers(time_.time, time_.realtimeSinceStartup);
        scene_->onGUI();
        if (backend_->wantsDrawing()) {
            gatherDrawList();
            backend_->present(drawList_);
        }
    }
    // Runs with inFrame_ still true. The frame observer is called after it is false, and so sees
    // any new scene already in place.
    finishFrame();
    inFrame_ = false;
    if (frameObserver_) frameObserver_();
}

void Engine::processInput() {
    InputFrame f;
    // One injected frame is used per runFrame and replaces live input entirely. live_ is left
    // untouched meanwhile, so its touches and wheel wait until the queue is empty.
    if (!injected_.empty()) {
        f = injected_.front();
        injected_.pop_front();
    } else {
        f = live_;
        // A finger that ended is gone from the next frame on.
        live_.touches.erase(std::remove_if(live_.touches.begin(), live_.touches.end(),
                                           [](const Touch& t) {
                                               return t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled;
                                           }),
                            live_.touches.end());
        // A finger still down is reported as Began or Moved for one frame only, then as Stationary
        // until something updates it. The wheel is likewise spent after one frame.
        for (auto& t : live_.touches) {
            t.phase = TouchPhase::Stationary;
            t.deltaPosition = {0, 0};
        }
        live_.wheel = 0;
    }
    lastFrame_ = f;
    input_.setFrame(f);

    float k = Widget::uiScale(static_cast<float>(input_.screenWidth()), static_cast<float>(input_.screenHeight()));
    for (const Touch& t : f.touches) {
        auto it = std::find_if(touchStarts_.begin(), touchStarts_.end(),
                               [&](const TouchStart& s) { return s.fingerId == t.fingerId; });
        if (t.phase == TouchPhase::Began) {
            // A finger id that begins again without having ended replaces its old start, so there
            // is one start per finger.
            if (it != touchStarts_.end()) touchStarts_.erase(it);
            touchStarts_.push_back({t.fingerId, t.position});
            input_.setStartedOverWidget(t.fingerId, widgetAt(t.position) != nullptr);
        } else if (t.phase == TouchPhase::Ended) {
            // A tap must end within the slop distance of its start, which grows with the UI scale:
            // at k = 2 the finger may stray twice as far. An end with no known start is no tap.
            // This is worked out before the erase below, which invalidates the iterator.
            bool tap = it != touchStarts_.end() && distance(it->start, t.position) <= kTapSlop * k;
            // A finger lifted while another is down was a pinch, not a tap.
            bool alone = f.touches.size() == 1;
            if (it != touchStarts_.end()) touchStarts_.erase(it);
            if (tap && alone && scene_) dispatchTap(t.position);
        } else if (t.phase == TouchPhase::Canceled && it != touchStarts_.end()) {
            touchStarts_.erase(it);
        }
    }
}

Widget* Engine::widgetAt(Vec2 p) const {
    if (!scene_) return nullptr;
    float sw = static_cast<float>(input_.screenWidth()), sh = static_cast<float>(input_.screenHeight());
    // Topmost first: the highest order, then the latest in the scene.
    Widget* hit = nullptr;
    size_t hitIndex = 0;
    size_t index = 0;
    for (auto& o : scene_->objects()) {
        if (!o->activeInHierarchy() || o->destroyPending()) {
            ++index;
            continue;
        }
        for (auto& c : o->components()) {
            auto* w = dynamic_cast<Widget*>(c.get());
            if (!w || !w->raycastTarget || !w->visible()) continue;
            if (!w->screenRect(sw, sh).contains(p)) continue;
            // The index only grows along the walk, so at equal order the later widget replaces the
            // earlier, also within one object. Orders 5, 7, 5 give the second widget.
            if (!hit || w->order > hit->order || (w->order == hit->order && index >= hitIndex)) {
                hit = w;
                hitIndex = index;
            }
        }
        ++index;
    }
    return hit;
}

// The result names what took the tap: "guarded", "button", "widget" or "collider", or is empty
// when nothing did. Any widget that is hit, even a plain one, keeps the tap from the world behind
// it.
std::string Engine::dispatchTap(Vec2 p) {
    if (!scene_) return "";
    float sw = static_cast<float>(input_.screenWidth()), sh = static_cast<float>(input_.screenHeight());
    Widget* hit = widgetAt(p);
    if (hit) {
        // A dialog that has only just appeared by itself takes nothing, nor lets the tap
        // through to what lies behind it.
        if (tapGuardLeft(*hit) > 0) {
            log_.line("A tap on " + hit->gameObject()->name + " comes too soon after it appeared: nothing done");
            return "guarded";
        }
        // The button is looked up on the object that was hit, so a tap on another widget of the
        // same object also presses it. A button that is not interactable ends as "widget".
        if (auto* b = hit->gameObject()->GetComponent<Button>(); b && b->interactable && b->visible()) {
            b->press();
            return "button";
        }
        return "widget";
    }
    Camera2D* cam = scene_->mainCamera();
    if (!cam) return "";
    Vec2 world = cam->screenToWorld(p, sw, sh);
    Collider* c = scene_->physics().topmostAt(world);
    if (!c) return "";
    GameObject* o = c->gameObject();
    // Walked by index with the size read afresh each time, since OnTap may add components and that
    // would invalidate iterators.
    for (size_t i = 0; i < o->components().size(); ++i)
        if (auto* b = dynamic_cast<Behaviour*>(o->components()[i].get()); b && b->isActiveAndEnabled()) b->OnTap();
    return "collider";
}

void Engine::gatherDrawList() {
    drawList_.world.clear();
    drawList_.widgets.clear();
    if (!scene_) return;
    float sw = static_cast<float>(input_.screenWidth()), sh = static_cast<float>(input_.screenHeight());
    if (Camera2D* cam = scene_->mainCamera()) {
        drawList_.camera = cam->gameObject()->position().xy();
        drawList_.zoom = cam->zoom;
        drawList_.pixelsPerUnit = cam->pixelsPerUnit(sw, sh);
        drawList_.background = cam->background;
    }
    struct W {
        int order;
        size_t index;
        WidgetDraw d;
    };
    std::vector<W> widgets;
    size_t index = 0;
    auto align = [](const std::string& a) { return a == "left" ? -1 : a == "right" ? 1 : 0; };
    for (auto& o : scene_->objects()) {
        ++index;
        if (!o->activeInHierarchy() || o->destroyPending()) continue;
        Vec3 p = o->position();
        for (auto& c : o->components()) {
            if (!c->enabled) continue;
            if (auto* s = dynamic_cast<Sprite*>(c.get())) {
                if (!s->visible || s->texture.empty()) continue;
                float w = s->width, h = s->height;
                // Each missing side is taken from the texture on its own, without keeping
                // proportions: width 3 and height 0 give 3 by the texture's height.
                if (w <= 0 || h <= 0) {
                    Vec2 ts = backend_->textureSize(s->texture);
                    if (w <= 0) w = ts.x;
                    if (h <= 0) h = ts.y;
                }
                WorldDraw d;
                d.kind = WorldDraw::Sprite;
                d.texture = s->texture;
                // The pivot is a fraction of the size: at x 10, width 4 and pivotX 0.5 the sprite
                // starts at 8.
                d.x = p.x - w * s->pivotX;
                d.y = p.y - h * s->pivotY;
                d.w = w;
                d.h = h;
                d.z = p.z;
                d.colour = s->colour;
                d.flipX = s->flipX;
                drawList_.world.push_back(std::move(d));
            } else if (auto* t = dynamic_cast<TiledSprite*>(c.get())) {
                if (!t->visible) continue;
                WorldDraw d;
                d.kind = WorldDraw::Tiled;
                d.texture = t->texture;
                // Tiled sprites have no pivot and are centred on the object's position.
                d.x = p.x - t->width / 2;
                d.y = p.y - t->height / 2;
                d.w = t->width;
                d.h = t->height;
                d.tileW = t->tileWidth;
                d.tileH = t->tileHeight;
                d.z = p.z;
                d.colour = t->colour;
                drawList_.world.push_back(std::move(d));
            } else if (auto* m = dynamic_cast<TextMesh*>(c.get())) {
                if (!m->visible || m->text.empty()) continue;
                WorldDraw d;
                d.kind = WorldDraw::Text;
                d.text = m->text;
                d.x = p.x;
                d.y = p.y;
                // For text, the height field carries the font size; the width is not set.
                d.h = m->fontSize;
                d.z = p.z;
                d.colour = m->colour;
                d.align = align(m->align);
                drawList_.world.push_back(std::move(d));
            } else if (auto* wdg = dynamic_cast<Widget*>(c.get())) {
                if (!wdg->visible()) continue;
                WidgetDraw d;
                d.rect = wdg->screenRect(sw, sh);
                d.alpha = wdg->alpha;
                float k = Widget::uiScale(sw, sh);
                // The first cast that fits decides the kind, so a class derived from another in
                // this chain must be tested before its base.
                if (auto* pn = dynamic_cast<Panel*>(wdg)) {
                    d.kind = WidgetDraw::Panel;
                    d.texture = pn->texture;
                    d.colour = pn->colour;
                } else if (auto* l = dynamic_cast<Label*>(wdg)) {
                    d.kind = WidgetDraw::Label;
                    d.text = l->text;
                    d.fontSize = l->textPixels(sw, sh);
                    d.colour = l->colour;
                    d.align = align(l->align);
                } else if (auto* b = dynamic_cast<ProgressBar*>(wdg)) {
                    d.kind = WidgetDraw::Bar;
                    // Only the drawn value is limited: a bar at 1.3 is drawn full while the widget
                    // keeps its number.
                    d.value = std::clamp(b->value, 0.0f, 1.0f);
                    d.colour = b->backColour;
                    d.fill = b->fillColour;
                } else if (auto* sl = dynamic_cast<Slider*>(wdg)) {
                    d.kind = WidgetDraw::Bar;
                    d.value = std::clamp(sl->normalized(), 0.0f, 1.0f);
                    d.colour = sl->backColour;
                    d.fill = sl->fillColour;
                } else if (auto* bt = dynamic_cast<Button*>(wdg)) {
                    d.kind = WidgetDraw::Button;
                    d.texture = bt->texture;
                    d.text = bt->text;
                    d.fontSize = bt->text.empty() ? bt->fontSize * k : bt->textPixels(sw, sh);
                    d.colour = bt->colour;
                    // Halves the widget's own alpha, so 0.8 becomes 0.4. A dimmed button only
                    // looks disabled here: dispatchTap checks interactable, not dimmed.
                    if (!bt->interactable || bt->dimmed) d.alpha *= 0.5f;
                } else {
                    continue;
                }
                widgets.push_back({wdg->order, index, std::move(d)});
            }
        }
    }
    // Far things first: higher z is further back. Equal z keeps the scene's order.
    std::stable_sort(drawList_.world.begin(), drawList_.world.end(),
                     [](const WorldDraw& a, const WorldDraw& b) { return a.z > b.z; });
    // Must agree with widgetAt: low orders first and equal orders in scene order, so the widget
    // listed last at a point is the one a tap there finds.
    std::stable_sort(widgets.begin(), widgets.end(), [](const W& a, const W& b) { return a.order < b.order; });
    for (auto& w : widgets) drawList_.widgets.push_back(std::move(w.d));
}

void Engine::finishFrame() {
    // The old scene finishes its frame before it can be replaced below.
    if (scene_) scene_->endOfFrame();
    if (pendingScene_) {
        std::string name = *pendingScene_;
        // Cleared before loading, with the name copied out, so that a scene requested during the
        // load stays pending for the next frame instead of being wiped.
        pendingScene_.reset();
        std::string err;
        if (!loadSceneNow(name, &err)) {
            // The game stays in the scene it was in, which saves as usual, and the run ends at
            // the start of the next frame (a driver between frames sees the failure first):
            // retrying every frame would only fill the log.
            sceneLoadFailure_ = "the scene \"" + name + "\" cannot be loaded: " + err;
            log_.line("Scene \"" + name + "\" not loaded: " + err);
        }
        // Whether or not the load worked, leftover time is dropped, so the next frame owes no
        // fixed steps from before the load.
        accumulator_ = 0;
    }
}

} // namespace castra
