/*
 * Turns XML text into live scene objects. The text is parsed into a Source, then a Builder walks
 * it, creating objects and components as it goes, and connects references by name in a second
 * step, once the objects exist. Parsed templates and parts stay cached in Impl for later builds.
 * Waking is suspended while a Builder works, so the order is build, resolve, onLoaded, resume,
 * then wake from the roots down. The first error ends the build and comes back as text, with file
 * and line where a node is to blame.
 */
#include "platform/scene_file.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstdlib>
#include <fstream>
#include <pugixml.hpp>
#include <sstream>

#include "platform/behaviour.h"
#include "platform/engine.h"
#include "platform/number_text.h"
#include "platform/registry.h"
#include "platform/scene.h"
#include "platform/ui.h"
#include "platform/whole_file.h"

namespace castra {

namespace {

// A parsed file together with its text. The document is loaded from a copy of the text, which
// therefore stays unchanged and can be used to turn node offsets into line numbers.
struct Source {
    std::string file;
    std::string text;
    pugi::xml_document doc;
    int lineOf(ptrdiff_t offset) const {
        if (offset < 0) return 0;
        size_t end = std::min(static_cast<size_t>(offset), text.size());
        return 1 + static_cast<int>(std::count(text.begin(), text.begin() + static_cast<ptrdiff_t>(end), '\n'));
    }
    int lineOf(const pugi::xml_node& n) const { return lineOf(n.offset_debug()); }
};

bool parseSource(Source& s, std::string& error) {
    pugi::xml_parse_result r = s.doc.load_buffer(s.text.data(), s.text.size(), pugi::parse_default);
    if (!r) {
        error = s.file + ":" + std::to_string(s.lineOf(r.offset)) + ": malformed XML: " + r.description();
        return false;
    }
    return true;
}

// Scenes, parts and templates are a few kilobytes; a file past this is not one of ours.
constexpr std::size_t kSceneFileMaxBytes = 8u << 20;
// Objects inside objects: our scenes go a few levels deep; far past that a file is damaged,
// and building it would only run the stack out.
constexpr int kMaxObjectDepth = 64;

// The reader's own error text is dropped; callers word their message with the content path. A file
// over the size limit counts as unreadable.
bool readFile(const std::string& path, std::string& out) {
    std::string error;
    return readWholeFile(path, kSceneFileMaxBytes, "cannot read", out, error);
}

// A template or scene name becomes part of a path: letters, digits, '_' and '-' only.
bool safeName(const std::string& n) {
    // With no dot or slash allowed, the name cannot lead to another folder. The lambda takes
    // unsigned char because isalnum is undefined for negative values.
    if (n.empty() || n.size() > 64) return false;
    return std::all_of(n.begin(), n.end(), [](unsigned char c) { return std::isalnum(c) || c == '_' || c == '-'; });
}

// Only the two exact words count; for anything else the output keeps its value. The comma form
// assigns first and then returns true.
bool parseBool(const std::string& s, bool& out) {
    if (s == "true") return out = true, true;
    if (s == "false") return out = false, true;
    return false;
}

// "#rrggbb", "#rrggbbaa" or "r,g,b" / "r,g,b,a" with components 0..1.
bool parseColour(const std::string& s, Colour& out) {
    if (!s.empty() && s[0] == '#' && (s.size() == 7 || s.size() == 9)) {
        // Alpha starts at 255, so the six-digit form is opaque. The loop reads three pairs for 7
        // characters and four for 9: "#ff8000" gives 255, 128, 0, 255, that is about 1, 0.5, 0, 1.
        unsigned v[4] = {0, 0, 0, 255};
        for (size_t i = 0; i * 2 + 1 < s.size(); ++i) {
            auto [p, ec] = std::from_chars(s.data() + 1 + i * 2, s.data() + 3 + i * 2, v[i], 16);
            // Both digits of a pair must be used up; from_chars alone would accept "1g" as 1.
            if (ec != std::errc() || p != s.data() + 3 + i * 2) return false;
        }
        out = {v[0] / 255.0f, v[1] / 255.0f, v[2] / 255.0f, v[3] / 255.0f};
        return true;
    }
    std::vector<float> parts;
    std::stringstream ss(s);
    for (std::string t; std::getline(ss, t, ',');) {
        float f;
        if (!readFloat(t, f) || f < 0 || f > 1) return false;
        parts.push_back(f);
    }
    // Three parts leave alpha at 1, so "1,0.5,0" is an opaque orange.
    if (parts.size() != 3 && parts.size() != 4) return false;
    out = {parts[0], parts[1], parts[2], parts.size() == 4 ? parts[3] : 1};
    return true;
}

std::vector<std::string> splitWords(const std::string& s) {
    std::vector<std::string> out;
    std::istringstream in(s);
    for (std::string t; in >> t;) out.push_back(t);
    return out;
}

} // namespace

// State shared by all builds. Each Source is held by a unique_ptr, so the plain pointers handed
// out stay good while the maps grow.
struct SceneFiles::Impl {
    Engine& engine;
    std::map<std::string, std::unique_ptr<Source>> prefabs;
    std::map<std::string, std::unique_ptr<Source>> parts;
    std::set<std::string> tags;
    bool tagsRead = false;
    bool tagsMissing = false; // tags.txt could not be read: every tag is unknown, and says why

    explicit Impl(Engine& e) : engine(e) {}

    // Returns the cached template or reads it from the content folder. Only a file that parses and
    // has the right outline is cached, so a failed name is tried again at the next call. What the
    // template's objects contain is checked only when it is built.
    const Source* prefab(const std::string& name, std::string& error) {
        auto it = prefabs.find(name);
        if (it != prefabs.end()) return it->second.get();
        if (!safeName(name)) {
            error = "bad template name \"" + name + "\"";
            return nullptr;
        }
        auto src = std::make_unique<Source>();
        src->file = "prefabs/" + name + ".xml";
        if (!readFile(engine.contentPath(src->file), src->text)) {
            error = src->file + ": template not found";
            return nullptr;
        }
        if (!parseSource(*src, error)) return nullptr;
        pugi::xml_node root = src->doc.document_element();
        if (std::string(root.name()) != "prefab" || !root.child("object")) {
            error = src->file + ":" + std::to_string(src->lineOf(root)) + ": a template is <prefab> with one <object>";
            return nullptr;
        }
        // The plain pointer is taken before the move empties src.
        const Source* raw = src.get();
        prefabs[name] = std::move(src);
        return raw;
    }

    // Works like prefab(), with its own cache and the root element <part>. An empty part is
    // accepted.
    const Source* part(const std::string& name, std::string& error) {
        auto it = parts.find(name);
        if (it != parts.end()) return it->second.get();
        if (!safeName(name)) {
            error = "bad part name \"" + name + "\"";
            return nullptr;
        }
        auto src = std::make_unique<Source>();
        src->file = "scenes/parts/" + name + ".xml";
        if (!readFile(engine.contentPath(src->file), src->text)) {
            error = src->file + ": part not found";
            return nullptr;
        }
        if (!parseSource(*src, error)) return nullptr;
        if (std::string(src->doc.document_element().name()) != "part") {
            error = src->file + ":" + std::to_string(src->lineOf(src->doc.document_element())) + ": a part file is <part>";
            return nullptr;
        }
        const Source* raw = src.get();
        parts[name] = std::move(src);
        return raw;
    }

    void readTags() {
        if (tagsRead) return;
        // Set before reading, so a missing tag list is looked for once and not at every lookup.
        tagsRead = true;
        std::string text;
        if (!readFile(engine.contentPath("tags.txt"), text)) {
            tagsMissing = true;
            return;
        }
        std::istringstream in(text);
        for (std::string line; std::getline(in, line);) {
            // The rest of a line after '#' is a comment, and a line may hold several tags: "Enemy
            // Boss # big ones" adds Enemy and Boss.
            auto hash = line.find('#');
            if (hash != std::string::npos) line.resize(hash);
            for (auto& w : splitWords(line)) tags.insert(w);
        }
    }
};

// Builds objects from one file, then resolves the references by name.
class Builder {
public:
    Builder(SceneFiles::Impl& impl, SceneFiles& files, Scene& scene, const Source& src)
        : impl_(impl), files_(files), scene_(scene), src_(&src) {}

    // "file:line" of a node of the file being read.
    std::string where(const pugi::xml_node& n) const { return src_->file + ":" + std::to_string(src_->lineOf(n)); }
    // Keeps only the first error, which is the one closest to the cause; callers further out may
    // call it again without harm. It returns false so that callers can fail in one statement, and
    // those that return a pointer add ", nullptr".
    bool fail(const pugi::xml_node& n, const std::string& what) {
        if (error_.empty()) error_ = where(n) + ": " + what;
        return false;
    }
    const std::string& error() const { return error_; }

    // Creates one object, then its children and components in file order. It returns null on the
    // first error and leaves what was already made in the scene, listed in built_. The offset is
    // used for the root of a template; nested objects get zero and take their base from the
    // parent.
    GameObject* buildObject(const pugi::xml_node& n, GameObject* parent, Vec3 offset) {
        // Counts the depth down again on every way out, including the early returns.
        struct Deeper {
            int& d;
            explicit Deeper(int& depth) : d(++depth) {}
            ~Deeper() { --d; }
        } deeper(objectDepth_);
        if (objectDepth_ > kMaxObjectDepth)
            return fail(n, "objects nested deeper than " + std::to_string(kMaxObjectDepth)), nullptr;
        for (auto a : n.attributes()) {
            std::string k = a.name();
            if (k != "name" && k != "tag" && k != "active" && k != "x" && k != "y" && k != "z")
                return fail(n, "unknown object attribute \"" + k + "\""), nullptr;
        }
        std::string name = n.attribute("name").value();
        if (name.empty()) return fail(n, "an object needs a name"), nullptr;
        GameObject* o = scene_.CreateObject(name, parent);
        // Listed before the checks that follow, so that an object whose tag or position is bad can
        // still be cleaned up by instantiate.
        built_.push_back(o);
        std::string tag = n.attribute("tag").value();
        if (!tag.empty() && !files_.knownTag(tag))
            return fail(n, "unknown tag \"" + tag + "\"" +
                               (impl_.tagsMissing ? std::string(" (the tag list tags.txt cannot be read)") : std::string())),
                   nullptr;
        o->tag = tag;
        Vec3 p = offset;
        // A coordinate that is absent keeps the offset's value and one that is present replaces
        // it. The parent's position is then added: x="3" under a parent at x 10 puts the object at
        // 13.
        if (!readCoord(n, "x", p.x) || !readCoord(n, "y", p.y) || !readCoord(n, "z", p.z)) return nullptr;
        if (parent) p = p + parent->position();
        o->setPosition(p);
        bool active = true;
        if (auto a = n.attribute("active"); a && !parseBool(a.value(), active))
            return fail(n, "active must be true or false"), nullptr;
        o->SetActive(active);
        names_.push_back({name, o});

        for (auto child : n.children()) {
            if (child.type() != pugi::node_element) continue;
            std::string el = child.name();
            if (el == "object") {
                if (!buildObject(child, o, {})) return nullptr;
            } else if (el == "instance") {
                if (!buildInstance(child, o)) return nullptr;
            } else if (el == "include") {
                if (!buildInclude(child, o)) return nullptr;
            } else if (!buildComponent(child, o)) {
                return nullptr;
            }
        }
        return o;
    }

    // Builds a template with a Builder of its own, so names inside the template neither clash with
    // nor are visible to the names of this file. The attributes of the instance are applied to the
    // finished root.
    GameObject* buildInstance(const pugi::xml_node& n, GameObject* parent) {
        std::string prefab = n.attribute("prefab").value();
        if (prefab.empty()) return fail(n, "an instance needs a prefab"), nullptr;
        Vec3 p;
        if (!readCoord(n, "x", p.x) || !readCoord(n, "y", p.y) || !readCoord(n, "z", p.z)) return nullptr;
        if (parent) p = p + parent->position();
        std::string err;
        const Source* src = impl_.prefab(prefab, err);
        if (!src) return fail(n, err), nullptr;
        // Sixteen levels of templates are allowed. This also ends a template that contains itself,
        // which would otherwise recurse without end.
        if (++depth_ > 16) return fail(n, "templates nested too deep"), nullptr;
        Builder inner(impl_, files_, scene_, *src);
        // The inner Builder starts from this depth, otherwise each level would begin counting at
        // zero.
        inner.depth_ = depth_;
        GameObject* o = inner.buildObject(src->doc.document_element().child("object"), nullptr, p);
        // Taken over before the result is checked, so that the objects of a template that failed
        // halfway are cleaned up as well.
        built_.insert(built_.end(), inner.built_.begin(), inner.built_.end());
        // The inner message already carries its own place, so the outer one is put in front of it:
        // the line of the instance, then the line inside the template.
        if (!o || !inner.resolve()) return fail(n, inner.error()), nullptr;
        // onLoaded is left to the outermost Builder, so it runs only after the references of the
        // outer file are set too.
        for (auto& l : inner.loaded_) loaded_.push_back(l);
        --depth_;
        if (parent) o->setParent(parent);
        for (auto a : n.attributes()) {
            std::string k = a.name();
            if (k == "name") o->name = a.value();
            else if (k == "tag") {
                if (!files_.knownTag(a.value())) return fail(n, "unknown tag \"" + std::string(a.value()) + "\""), nullptr;
                o->tag = a.value();
            } else if (k == "active") {
                bool act;
                if (!parseBool(a.value(), act)) return fail(n, "active must be true or false"), nullptr;
                o->SetActive(act);
            } else if (k != "prefab" && k != "x" && k != "y" && k != "z")
                return fail(n, "unknown instance attribute \"" + k + "\""), nullptr;
        }
        // Added after the attributes, so references find the instance under its overriding name if
        // it has one.
        names_.push_back({o->name, o});
        return o;
    }

    // A part of a scene kept in its own file (content/scenes/parts/NAME.xml, <part> holding
    // objects): built as if written here, so references cross freely between the parts.
    bool buildInclude(const pugi::xml_node& n, GameObject* parent, std::vector<GameObject*>* roots = nullptr) {
        for (auto a : n.attributes())
            if (std::string(a.name()) != "part") return fail(n, "unknown include attribute \"" + std::string(a.name()) + "\"");
        std::string part = n.attribute("part").value();
        std::string err;
        const Source* src = impl_.part(part, err);
        if (!src) return fail(n, err);
        // Eight levels are allowed, which also stops a part that includes itself.
        if (++includeDepth_ > 8) return fail(n, "parts included too deep");
        const Source* outer = src_;
        // From here on error places refer to the part's file, while names_ and refs_ stay those of
        // this Builder. The old source must be back before returning, or later lines would be
        // counted in the wrong text.
        src_ = src;
        bool ok = true;
        for (auto child : src->doc.document_element().children()) {
            if (child.type() != pugi::node_element) continue;
            std::string el = child.name();
            GameObject* o = nullptr;
            if (el == "object")
                o = buildObject(child, parent, {});
            else if (el == "instance")
                o = buildInstance(child, parent);
            else if (el == "include")
                ok = buildInclude(child, parent, roots);
            else
                ok = fail(child, "unexpected element <" + el + "> in a part");
            if (el == "object" || el == "instance") {
                ok = o != nullptr;
                // Roots are gathered only for an include at the top of a scene. Objects included
                // under a parent are woken through that parent.
                if (o && roots) roots->push_back(o);
            }
            if (!ok) break;
        }
        src_ = outer;
        --includeDepth_;
        return ok;
    }

    // A missing attribute is fine and leaves the value alone; only text that is not a number
    // fails.
    bool readCoord(const pugi::xml_node& n, const char* k, float& v) {
        auto a = n.attribute(k);
        if (!a) return true;
        if (!readFloat(a.value(), v)) return fail(n, std::string(k) + " must be a number");
        return true;
    }

    // Creates the component, fills its fields through the pointers that describe() recorded, hands
    // it the child elements, and only then adds it to the object. References are merely noted
    // here, as their targets may come later in the file.
    bool buildComponent(const pugi::xml_node& n, GameObject* o) {
        std::string type = n.name();
        auto c = ComponentRegistry::create(type);
        if (!c) return fail(n, "unknown component <" + type + ">");
        Fields f;
        c->describe(f);
        for (auto a : n.attributes()) {
            std::string k = a.name();
            std::string v = a.value();
            const FieldEntry* e = f.findField(k);
            if (!e) return fail(n, "unknown field \"" + k + "\" of " + type);
            if (!setField(n, *e, type, v)) return false;
        }
        // Checked after all attributes are set, so the order in which they are written does not
        // matter.
        if (auto* b = dynamic_cast<Button*>(c.get()); b && !b->onClick.empty())
            if (!checkHandler(n, b->onClick)) return false;
        for (auto child : n.children()) {
            if (child.type() != pugi::node_element) continue;
            XmlElement e;
            e.name = child.name();
            e.line = src_->lineOf(child);
            for (auto a : child.attributes()) e.attributes.push_back({a.name(), a.value()});
            std::string err = c->readElement(e);
            if (!err.empty()) return fail(child, err);
        }
        // The component lives on the heap, so the field table stays good once it is added.
        Component* raw = o->addComponent(std::move(c));
        // References wait in pendingFields_ until their component belongs to an object; only then
        // do they join the list that resolve() works through.
        for (auto& p : pendingFields_) refs_.push_back(std::move(p));
        pendingFields_.clear();
        loaded_.push_back(raw);
        return true;
    }

    // Makes a throwaway component of the named class to ask whether it declares the handler. The
    // object's name is kept for resolve(), because that object may not be built yet.
    bool checkHandler(const pugi::xml_node& n, const std::string& binding) {
        std::string obj, cls, handler;
        if (!parseHandlerBinding(binding, obj, cls, handler)) return fail(n, "bad handler \"" + binding + "\"");
        auto probe = ComponentRegistry::create(cls);
        if (!probe) return fail(n, "unknown handler \"" + binding + "\": no class " + cls);
        Fields f;
        probe->describe(f);
        if (!f.findHandler(handler)) return fail(n, "unknown handler \"" + binding + "\"");
        if (!obj.empty()) handlerObjects_.push_back({obj, where(n)});
        return true;
    }

    // Writes the text into the field through its untyped pointer. The cast in each case relies on
    // describe() having recorded the kind that matches the member's real type.
    bool setField(const pugi::xml_node& n, const FieldEntry& e, const std::string& type, const std::string& v) {
        std::string what = "field \"" + e.name + "\" of " + type;
        switch (e.kind) {
        case FieldKind::Int:
            if (!readInt(v, *static_cast<int32_t*>(e.ptr))) return fail(n, what + " must be a whole number");
            return true;
        case FieldKind::Float:
            if (!readFloat(v, *static_cast<float*>(e.ptr))) return fail(n, what + " must be a number");
            return true;
        case FieldKind::Bool:
            if (!parseBool(v, *static_cast<bool*>(e.ptr))) return fail(n, what + " must be true or false");
            return true;
        case FieldKind::String:
            *static_cast<std::string*>(e.ptr) = v;
            return true;
        case FieldKind::Colour:
            if (!parseColour(v, *static_cast<Colour*>(e.ptr))) return fail(n, what + " must be a colour");
            return true;
        case FieldKind::Prefab:
        case FieldKind::PrefabList: {
            auto names = splitWords(v);
            if (e.kind == FieldKind::Prefab && names.size() > 1) return fail(n, what + " names one template");
            // Each named template is read and parsed now, so a misspelt name fails while the file
            // loads and not when the template is first used. The parsed result stays in the cache.
            for (auto& p : names) {
                std::string err;
                if (!impl_.prefab(p, err)) return fail(n, what + ": " + err);
            }
            if (e.kind == FieldKind::Prefab)
                *static_cast<PrefabRef*>(e.ptr) = PrefabRef{names.empty() ? "" : names[0]};
            else {
                auto& list = *static_cast<std::vector<PrefabRef>*>(e.ptr);
                list.clear();
                for (auto& p : names) list.push_back({p});
            }
            return true;
        }
        case FieldKind::Object:
        case FieldKind::Component:
        case FieldKind::ObjectList: {
            auto names = splitWords(v);
            if (e.kind != FieldKind::ObjectList && names.size() > 1) return fail(n, what + " names one object");
            // The place is stored as text because src_ may point at another file by the time the
            // reference is resolved. An empty attribute gives no names and later sets the
            // reference to null.
            pendingFields_.push_back({e, names, where(n), type});
            return true;
        }
        }
        return true;
    }

    // With duplicate names the first one entered wins. An object enters the list before its
    // children, an instance once it is complete.
    GameObject* byName(const std::string& name) const {
        for (auto& [n, o] : names_)
            if (n == name) return o;
        return nullptr;
    }

    // References name objects of the same file (a template's own objects).
    bool resolve() {
        // Must run after the whole file is built, since a reference may point forward or into
        // another part.
        if (!error_.empty()) return false;
        for (auto& r : refs_) {
            std::string at = r.at + ": ";
            std::vector<GameObject*> found;
            for (auto& name : r.names) {
                GameObject* o = byName(name);
                if (!o) {
                    error_ = at + "unknown reference \"" + name + "\" in field \"" + r.entry.name + "\" of " + r.type;
                    return false;
                }
                found.push_back(o);
            }
            switch (r.entry.kind) {
            case FieldKind::Object:
                static_cast<ObjRef*>(r.entry.ptr)->reset(found.empty() ? nullptr : found[0]);
                break;
            case FieldKind::Component:
                // Looks for a component of the field's type on the named object, and fails if
                // there is none.
                if (!r.entry.assignComponent(found.empty() ? nullptr : found[0])) {
                    error_ = at + "field \"" + r.entry.name + "\" of " + r.type + ": object \"" + r.names[0] +
                             "\" has no " + r.entry.componentType;
                    return false;
                }
                break;
            case FieldKind::ObjectList: {
                auto& list = *static_cast<std::vector<ObjRef>*>(r.entry.ptr);
                list.clear();
                for (auto* o : found) list.emplace_back(o);
                break;
            }
            default:
                break;
            }
        }
        // Handlers are bound by text, so only the existence of the named object is checked and
        // nothing is stored.
        for (auto& [name, at] : handlerObjects_)
            if (!byName(name)) {
                error_ = at + ": unknown object \"" + name + "\" in a handler";
                return false;
            }
        return true;
    }

    // Runs after resolve(), so onLoaded can follow references, and before anything wakes, so it
    // comes ahead of Awake.
    void finish() {
        for (auto* c : loaded_) c->onLoaded();
    }

    // Everything created so far, nested templates included; instantiate uses it to clean up after
    // a failure.
    std::vector<GameObject*> built_;

private:
    struct PendingRef {
        FieldEntry entry;
        std::vector<std::string> names;
        std::string at; // file:line
        std::string type;
    };
    SceneFiles::Impl& impl_;
    SceneFiles& files_;
    Scene& scene_;
    const Source* src_;
    std::string error_;
    std::vector<std::pair<std::string, GameObject*>> names_;
    std::vector<PendingRef> pendingFields_;
    std::vector<PendingRef> refs_;
    std::vector<std::pair<std::string, std::string>> handlerObjects_;
    std::vector<Component*> loaded_;
    int depth_ = 0;
    int includeDepth_ = 0;
    int objectDepth_ = 0;

public:
    bool includeAtTop(const pugi::xml_node& n, std::vector<GameObject*>& roots) { return buildInclude(n, nullptr, &roots); }
};

SceneFiles::SceneFiles(Engine& engine) : impl_(std::make_unique<Impl>(engine)) {}
// Defined here because deleting Impl needs its complete type.
SceneFiles::~SceneFiles() = default;

const std::set<std::string>& SceneFiles::tags() {
    impl_->readTags();
    return impl_->tags;
}

// No tag and the two names given here are known without reading the tag list.
bool SceneFiles::knownTag(const std::string& tag) {
    if (tag.empty() || tag == "Untagged" || tag == "MainCamera") return true;
    return tags().count(tag) != 0;
}

// Reads the scene's file and leaves the building to loadSceneText. Scene files are not cached:
// each load reads the file again.
bool SceneFiles::loadScene(Scene& scene, const std::string& name, std::string& error) {
    if (!safeName(name)) {
        error = "bad scene name \"" + name + "\"";
        return false;
    }
    std::string file = "scenes/" + name + ".xml";
    std::string text;
    if (!readFile(impl_->engine.contentPath(file), text)) {
        error = file + ": scene not found";
        return false;
    }
    return loadSceneText(scene, text, file, error);
}

// Builds a scene from text; fileName is used only in messages. Source outlives the Builder, which
// keeps a pointer to it.
bool SceneFiles::loadSceneText(Scene& scene, const std::string& text, const std::string& fileName, std::string& error) {
    Source src;
    src.file = fileName;
    src.text = text;
    if (!parseSource(src, error)) return false;
    pugi::xml_node root = src.doc.document_element();
    if (std::string(root.name()) != "scene") {
        error = fileName + ":" + std::to_string(src.lineOf(root)) + ": a scene file is <scene>";
        return false;
    }
    // Every way out below must call resumeWake once, since the scene counts the suspensions.
    scene.suspendWake();
    Builder b(*impl_, *this, scene, src);
    std::vector<GameObject*> roots;
    bool ok = true;
    for (auto n : root.children()) {
        if (n.type() != pugi::node_element) continue;
        std::string el = n.name();
        GameObject* o = nullptr;
        if (el == "object")
            o = b.buildObject(n, nullptr, {});
        else if (el == "instance")
            o = b.buildInstance(n, nullptr);
        else if (el == "include") {
            if (!b.includeAtTop(n, roots)) {
                ok = false;
                break;
            }
            // The include has already added its own objects to roots.
            continue;
        } else
            b.fail(n, "unexpected element <" + el + "> in a scene");
        if (!o) {
            ok = false;
            break;
        }
        roots.push_back(o);
    }
    ok = ok && b.resolve();
    if (!ok) {
        error = b.error();
        scene.resumeWake();
        return false;
    }
    b.finish();
    scene.resumeWake();
    // Waking starts only now, when all roots are complete, so an Awake in the first object can
    // already use the last one.
    for (auto* r : roots) scene.wakeTree(r);
    return true;
}

// Builds one template at a position and wakes it before returning, so Awake has run on its active
// objects when the caller gets the pointer. Start follows in a later frame phase.
GameObject* SceneFiles::instantiate(Scene& scene, const std::string& prefab, Vec3 position, std::string& error) {
    const Source* src = impl_->prefab(prefab, error);
    if (!src) return nullptr;
    scene.suspendWake();
    Builder b(*impl_, *this, scene, *src);
    GameObject* o = b.buildObject(src->doc.document_element().child("object"), nullptr, position);
    if (!o || !b.resolve()) {
        error = b.error();
        scene.resumeWake();
        // What was half built goes at the end of the frame, never woken.
        for (auto* made : b.built_) {
            made->SetActive(false);
            // Destroy takes the children along, so only objects without a parent are passed. There
            // can be several, as a nested template gets its parent only once it is complete.
            if (!made->parent()) scene.Destroy(made);
        }
        return nullptr;
    }
    b.finish();
    scene.resumeWake();
    scene.wakeTree(o);
    return o;
}

// A good template stays cached, so the check also loads it ahead of use.
bool SceneFiles::checkPrefab(const std::string& prefab, std::string& error) {
    return impl_->prefab(prefab, error) != nullptr;
}

// Adds a template from memory. Since prefab() asks the cache first, this text is used in place of
// a file of the same name.
bool SceneFiles::addPrefabText(const std::string& name, const std::string& text, std::string& error) {
    auto src = std::make_unique<Source>();
    src->file = "prefabs/" + name + ".xml";
    src->text = text;
    if (!parseSource(*src, error)) return false;
    pugi::xml_node root = src->doc.document_element();
    if (std::string(root.name()) != "prefab" || !root.child("object")) {
        error = src->file + ": a template is <prefab> with one <object>";
        return false;
    }
    // An earlier template of this name is freed here, so this must not run while a Builder is
    // still reading it.
    impl_->prefabs[name] = std::move(src);
    return true;
}

} // namespace castra
