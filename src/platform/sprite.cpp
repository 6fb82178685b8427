/*
 * Fills the world-space components from named fields, plays picture clips and converts points
 * between screen and world. An Animator collects clips through readElement, and onLoaded then
 * starts the default one, so the clips must be in place before it runs. From there advance turns
 * elapsed time into a frame number and writes that frame's name into the texture of the Sprite on
 * the same object. Play and advance share the clip index, the time and the shown frame, which must
 * change together.
 */
#include "platform/sprite.h"

#include <sstream>

#include "platform/registry.h"

namespace castra {

void Sprite::describe(Fields& f) {
    f.field("texture", texture);
    f.field("width", width);
    f.field("height", height);
    f.field("pivotX", pivotX);
    f.field("pivotY", pivotY);
    f.field("colour", colour);
    f.field("flipX", flipX);
    f.field("visible", visible);
}

void TiledSprite::describe(Fields& f) {
    f.field("texture", texture);
    f.field("width", width);
    f.field("height", height);
    f.field("tileWidth", tileWidth);
    f.field("tileHeight", tileHeight);
    f.field("colour", colour);
    f.field("visible", visible);
}

void Animator::describe(Fields& f) { f.field("defaultClip", defaultClip); }

// <clip name="walk_n" frames="fig_walk_n_0 fig_walk_n_1" fps="10" loop="true"/>
std::string Animator::readElement(const XmlElement& e) {
    // An empty return means success and anything else is the error text. The clip is built aside
    // and joins clips_ last, so a refused element leaves the animator as it was.
    if (e.name != "clip") return "unexpected element <" + e.name + "> in Animator (only <clip>)";
    Clip c;
    const std::string* name = e.attr("name");
    const std::string* frames = e.attr("frames");
    if (!name || name->empty()) return "a clip needs a name";
    if (!frames) return "clip \"" + *name + "\" needs frames";
    for (auto& [k, v] : e.attributes)
        if (k != "name" && k != "frames" && k != "fps" && k != "loop") return "unknown clip attribute \"" + k + "\"";
    c.name = *name;
    std::istringstream in(*frames);
    for (std::string t; in >> t;) c.frames.push_back(t);
    // An attribute of nothing but spaces gets this far. Play takes the first frame and advance
    // clamps to the last, so a clip must have at least one.
    if (c.frames.empty()) return "clip \"" + *name + "\" has no frames";
    if (const std::string* fps = e.attr("fps")) {
        try {
            size_t used = 0;
            c.fps = std::stof(*fps, &used);
            // stof stops at the first character it cannot use: "10x" gives 10 with 2 of 3
            // characters used, and is refused. The negated comparison also refuses NaN.
            if (used != fps->size() || !(c.fps > 0)) throw std::invalid_argument("fps");
        } catch (const std::exception&) {
            return "clip \"" + *name + "\": fps must be a positive number";
        }
    }
    if (const std::string* loop = e.attr("loop")) {
        if (*loop != "true" && *loop != "false") return "clip \"" + *name + "\": loop must be true or false";
        c.loop = *loop == "true";
    }
    // find returns the first match, so a second clip of the same name could never be reached.
    if (hasClip(c.name)) return "clip \"" + c.name + "\" twice";
    clips_.push_back(std::move(c));
    return "";
}

void Animator::onLoaded() {
    if (!defaultClip.empty()) Play(defaultClip);
}

const Animator::Clip* Animator::find(const std::string& name) const {
    for (auto& c : clips_)
        if (c.name == name) return &c;
    return nullptr;
}

bool Animator::hasClip(const std::string& clip) const { return find(clip) != nullptr; }

float Animator::clipLength(const std::string& clip) const {
    const Clip* c = find(clip);
    return c ? c->length() : 0;
}

Sprite* Animator::sprite() {
    // The search is repeated on each call for as long as no sprite has been found.
    if (!sprite_) sprite_ = gameObject()->GetComponent<Sprite>();
    return sprite_.get();
}

void Animator::Play(const std::string& clip) {
    const Clip* c = find(clip);
    // An unknown name leaves the running clip untouched. A known one restarts from its first
    // frame, even when it is already playing.
    if (!c) return;
    current_ = clip;
    // An index stays good when addClip makes the vector move its storage; a kept pointer would
    // not.
    currentIndex_ = static_cast<size_t>(c - clips_.data());
    t_ = 0;
    playing_ = true;
    shownFrame_ = 0;
    // The first picture is set here because advance skips a frame equal to shownFrame_, which is
    // now 0.
    if (auto* s = sprite()) s->texture = c->frames.front();
}

bool Animator::IsPlaying(const std::string& clip) const { return playing_ && current_ == clip; }

void Animator::advance(float dt) {
    if (!playing_) return;
    // Every animator advances every frame: the running clip is kept by its place, not its name.
    const Clip* c = currentIndex_ < clips_.size() ? &clips_[currentIndex_] : nullptr;
    bool changed = false;
    // When the index no longer leads to the named clip, it is searched by name, and the picture is
    // set even if the frame number is the same.
    if (!c || c->name != current_) {
        c = find(current_);
        changed = true;
    }
    if (!c) return;
    t_ += dt;
    float len = c->length();
    size_t frame;
    if (t_ >= len) {
        // Whole lengths are subtracted so that the surplus carries over: with a length of 0.2 s, a
        // time of 0.25 becomes 0.05.
        if (c->loop) {
            while (t_ >= len && len > 0) t_ -= len;
        } else {
            playing_ = false; // a clip that does not loop stays on its last frame
            t_ = len;
        }
    }
    frame = static_cast<size_t>(t_ * c->fps);
    // At the very end the product is one too high: 2 frames at 10 fps end at 0.2 s, which gives 2
    // and is brought back to 1.
    if (frame >= c->frames.size()) frame = c->frames.size() - 1;
    // The picture is set again only when the clip moves on to another frame.
    if (frame == shownFrame_ && !changed) return;
    shownFrame_ = frame;
    if (auto* s = sprite()) s->texture = c->frames[frame];
}

void TextMesh::describe(Fields& f) {
    f.field("text", text);
    f.field("fontSize", fontSize);
    f.field("colour", colour);
    f.field("align", align);
    f.field("visible", visible);
}

void Camera2D::describe(Fields& f) {
    f.field("zoom", zoom);
    f.field("zoomOffset", zoomOffset);
    f.field("panSpeed", panSpeed);
    f.field("background", background);
}

Vec2 Camera2D::screenToWorld(Vec2 s, float sw, float sh) const {
    Vec3 c = gameObject()->position();
    float k = pixelsPerUnit(sw, sh);
    // Screen y runs down and world y runs up, hence the minus. With the camera at (100, 50), 2
    // pixels a unit and a 1280 x 720 screen, pixel (740, 260) is world point (150, 100).
    return {c.x + (s.x - sw / 2) / k, c.y - (s.y - sh / 2) / k};
}

Vec2 Camera2D::worldToScreen(Vec2 w, float sw, float sh) const {
    Vec3 c = gameObject()->position();
    float k = pixelsPerUnit(sw, sh);
    // The inverse of screenToWorld, so a change of sign or scale in one must be made in both.
    return {sw / 2 + (w.x - c.x) * k, sh / 2 - (w.y - c.y) * k};
}

CASTRA_REGISTER_COMPONENT(Sprite)
CASTRA_REGISTER_COMPONENT(TiledSprite)
CASTRA_REGISTER_COMPONENT(Animator)
CASTRA_REGISTER_COMPONENT(TextMesh)
CASTRA_REGISTER_COMPONENT(Camera2D)

} // namespace castra
