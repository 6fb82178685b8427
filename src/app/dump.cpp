/*
 * Shows the running game as JSON and changes single class-wide fields by name. Both go through
 * visitClassWide, which hands a visitor the fields with their names: JsonVisitor copies them out,
 * SetVisitor looks for one name and parses a new value into it. stateDump adds the scene's
 * objects, the screen, the log and a hash to the class-wide part, and writeStateDump puts the
 * whole in a file. The visitors get references to the live fields, so a set takes effect at once.
 */
#include "app/dump.h"

#include "app/state_hash.h"

#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <fstream>

#include "army/base_sprite.h"
#include "platform/engine.h"
#include "platform/number_text.h"
#include "platform/sprite.h"
#include "platform/ui.h"
#include "state/classwide.h"

namespace castra {

namespace {

// JSON has no NaN or infinity, so such a value becomes null, in memory as well as in the written
// text.
nlohmann::json number(float v) {
    if (!std::isfinite(v)) return nullptr;
    return v;
}

// A reference is shown by its object's name, or as null when it leads to no object.
nlohmann::json refJson(const ObjRef& r) {
    if (GameObject* o = r.get()) return o->name;
    return nullptr;
}

// Builds one flat object keyed by the visited names. A name visited twice would keep the later
// value.
class JsonVisitor : public ClassWideVisitor {
public:
    nlohmann::json out = nlohmann::json::object();
    void field(std::string_view n, int32_t& v) override { out[std::string(n)] = v; }
    void field(std::string_view n, float& v) override { out[std::string(n)] = number(v); }
    void field(std::string_view n, bool& v) override { out[std::string(n)] = v; }
    void array(std::string_view n, std::span<int32_t> v) override {
        auto a = nlohmann::json::array();
        for (auto x : v) a.push_back(x);
        out[std::string(n)] = std::move(a);
    }
    void array(std::string_view n, std::span<float> v) override {
        auto a = nlohmann::json::array();
        for (auto x : v) a.push_back(number(x));
        out[std::string(n)] = std::move(a);
    }
    void refs(std::string_view n, std::span<ObjRef> v) override {
        auto a = nlohmann::json::array();
        for (auto& r : v) a.push_back(refJson(r));
        out[std::string(n)] = std::move(a);
    }
    void refList(std::string_view n, std::vector<ObjRef>& v) override {
        auto a = nlohmann::json::array();
        for (auto& r : v) a.push_back(refJson(r));
        out[std::string(n)] = std::move(a);
    }
    // Constants cannot differ between two dumps, so they are left out.
    void constant(std::string_view, int32_t) override {}
};

// Carries one assignment through the whole visit. Afterwards, found with an empty error means
// success, found with an error means that the name exists but the request was refused, and not
// found means that no visited name matched.
class SetVisitor : public ClassWideVisitor {
public:
    // A negative index means that none was given. With apply false all the checks run but nothing
    // is stored.
    SetVisitor(std::string name, long index, std::string value, bool apply)
        : name_(std::move(name)), index_(index), value_(std::move(value)), apply_(apply) {}
    bool found = false;
    std::string error;

    void field(std::string_view n, int32_t& v) override { scalar(n, v); }
    void field(std::string_view n, float& v) override { scalar(n, v); }
    void field(std::string_view n, bool& v) override { scalar(n, v); }
    void array(std::string_view n, std::span<int32_t> v) override { element(n, v); }
    void array(std::string_view n, std::span<float> v) override { element(n, v); }
    void refs(std::string_view n, std::span<ObjRef>) override { refuse(n); }
    void refList(std::string_view n, std::vector<ObjRef>&) override { refuse(n); }
    void constant(std::string_view n, int32_t) override {
        // Marked as found so that the caller reports a constant rather than an unknown field.
        if (n == name_) {
            found = true;
            error = name_ + " is a constant";
        }
    }

private:
    // The field's type picks the overload, and with it the texts that are accepted.
    bool parse(int32_t& v) { return readInt(value_, v); }
    bool parse(float& v) { return readFloat(value_, v); }
    bool parse(bool& v) {
        // The result tells whether the text was understood, not the value read: "0" puts false in
        // v and still returns true.
        if (value_ == "true" || value_ == "1") return v = true, true;
        if (value_ == "false" || value_ == "0") return v = false, true;
        return false;
    }
    // Parses into a local first, so a bad value leaves the field as it was.
    template <class T> void assign(T& target) {
        T v{};
        if (!parse(v)) {
            error = "bad value \"" + value_ + "\" for " + name_;
            return;
        }
        if (apply_) target = v;
    }
    // Any index is refused here, even [0], since a single field has no elements.
    template <class T> void scalar(std::string_view n, T& v) {
        if (n != name_) return;
        found = true;
        if (index_ >= 0) {
            error = name_ + " is not an array";
            return;
        }
        assign(v);
    }
    template <class T> void element(std::string_view n, std::span<T> v) {
        if (n != name_) return;
        found = true;
        if (index_ < 0) {
            error = name_ + " is an array: give an element, " + name_ + "[i]";
            return;
        }
        // The index is known to be 0 or more here, so the cast cannot wrap. An array of 4 takes 0
        // to 3 and refuses 4.
        if (static_cast<size_t>(index_) >= v.size()) {
            error = "index " + std::to_string(index_) + " is outside " + name_ + " (" + std::to_string(v.size()) + ")";
            return;
        }
        assign(v[static_cast<size_t>(index_)]);
    }
    void refuse(std::string_view n) {
        if (n != name_) return;
        found = true;
        error = name_ + " holds scene objects and cannot be set";
    }

    std::string name_;
    long index_;
    std::string value_;
    bool apply_;
};

// A battle figure: its kind and state, whom it hunts and who hunts it, the frame it was made in.
nlohmann::json figureJson(const BaseSprite& f) {
    // Both branches are spelled out as json because the conditional needs one common type. A
    // figure with no prey or hunter gets null.
    auto name = [](const BaseSprite* s) { return s ? nlohmann::json(s->gameObject()->name) : nlohmann::json(nullptr); };
    return {{"type", f.type},       {"health", number(f.health)},         {"action", f.action},
            {"direction", f.direction}, {"nkilled", f.nkilled},           {"nfight", f.nfight},
            {"prey", name(f.aimSoldierGO.get())}, {"hunter", name(f.aimingSoldierGO.get())},
            {"born", f.spawnFrame()}};
}

} // namespace

nlohmann::json classWideJson() {
    JsonVisitor v;
    visitClassWide(v);
    return v.out;
}

// Works without a scene too: the scene name is then empty and the object list is an empty array.
// Nothing here runs a frame, so the parts describe the same moment.
nlohmann::json stateDump(Engine& engine) {
    nlohmann::json d;
    Scene* scene = engine.scene();
    d["scene"] = scene ? scene->name() : "";
    d["frame"] = engine.time().frameCount;
    d["realtime"] = engine.time().realtimeSinceStartup;
    // The real screen size in pixels. The same pair goes to screenRect and textPixels below, so
    // the widget figures are in the units of "screen".
    const float sw = static_cast<float>(engine.backend().screenWidth());
    const float sh = static_cast<float>(engine.backend().screenHeight());
    d["screen"] = {{"w", number(sw)}, {"h", number(sh)}, {"density", number(engine.backend().pixelsPerPoint())}};
    d["classWide"] = classWideJson();
    auto objects = nlohmann::json::array();
    if (scene) {
        // Inactive objects are listed as well; a reader has to check "active" to tell them apart.
        for (auto& o : scene->objects()) {
            nlohmann::json j;
            j["name"] = o->name;
            j["tag"] = o->tag;
            j["active"] = o->activeInHierarchy();
            j["activeSelf"] = o->activeSelf();
            Vec3 p = o->position();
            j["x"] = number(p.x);
            j["y"] = number(p.y);
            j["z"] = number(p.z);
            // The first match wins: a Label, then a TextMesh, then a Button that has text. An
            // empty label still gives an empty "text", while an empty button gives no key at all.
            if (auto* l = o->GetComponent<Label>())
                j["text"] = l->text;
            else if (auto* t = o->GetComponent<TextMesh>())
                j["text"] = t->text;
            else if (auto* b = o->GetComponent<Button>(); b && !b->text.empty())
                j["text"] = b->text;
            // A button drawn as disabled (pressed, it says why nothing happens).
            if (auto* b = o->GetComponent<Button>(); b && b->dimmed) j["dimmed"] = true;
            // Where a widget is on the screen (pixels), and a camera's zoom, for outside checks.
            if (auto* w = o->GetComponent<Widget>()) {
                Rect r = w->screenRect(sw, sh);
                j["rect"] = {number(r.x), number(r.y), number(r.w), number(r.h)};
                // The size its text is drawn at (pixels), and whether a finger taps it.
                if (const float t = w->textPixels(sw, sh); t > 0) j["textPx"] = number(t);
                // The key is present only for buttons, so its absence means no. The same goes for
                // "dimmed" and "textPx".
                if (dynamic_cast<Button*>(w)) j["button"] = true;
            }
            if (auto* c = o->GetComponent<Camera2D>())
                j["zoom"] = number(c->zoom);
            // Objects at the top of the scene get null here.
            j["parent"] = o->parent() ? nlohmann::json(o->parent()->name) : nlohmann::json(nullptr);
            if (auto* f = o->GetComponent<BaseSprite>()) j["figure"] = figureJson(*f);
            objects.push_back(std::move(j));
        }
    }
    d["objects"] = std::move(objects);
    d["log"] = engine.log().lines();
    d["hash"] = hashText(stateHash(engine));
    return d;
}

bool writeStateDump(Engine& engine, const std::string& path, std::string& error) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    // Tested before the dump is built, so a bad path costs no work. The second test, after close,
    // catches errors that show only when the last bytes are flushed.
    if (!out) {
        error = "cannot write the state dump to " + path;
        return false;
    }
    // Names, texts and log lines may hold bytes that are not valid UTF-8. With the replace handler
    // they become a replacement character, where the default would throw.
    out << stateDump(engine).dump(1, ' ', false, nlohmann::json::error_handler_t::replace) << "\n";
    out.close();
    if (!out) {
        error = "cannot write the state dump to " + path;
        return false;
    }
    return true;
}

// Splits off an optional index, then lets SetVisitor do the rest. For "Army.size[12]" the bracket
// is at 9 and the length is 13, so the index text is the 2 characters from 10, "12", and the name
// is "Army.size".
bool setClassWide(const std::string& full, const std::string& value, std::string& error, bool apply) {
    std::string name = full;
    long index = -1;
    auto br = full.find('[');
    if (br != std::string::npos) {
        // A bracket was found, so the text is not empty and back() is valid.
        if (full.back() != ']') {
            error = "bad element \"" + full + "\"";
            return false;
        }
        int32_t i = 0;
        // A negative index must stop here, because SetVisitor would read it as no index given.
        if (!readInt(full.substr(br + 1, full.size() - br - 2), i) || i < 0) {
            error = "bad index in \"" + full + "\"";
            return false;
        }
        index = i;
        name = full.substr(0, br);
    }
    SetVisitor v(name, index, value, apply);
    visitClassWide(v);
    // Tested before the error text, which stays empty when no name matched and would otherwise
    // pass for success.
    if (!v.found) {
        error = "unknown field " + name;
        return false;
    }
    if (!v.error.empty()) {
        error = v.error;
        return false;
    }
    return true;
}

} // namespace castra
