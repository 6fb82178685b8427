#pragma once
// Scene and template files: XML read with pugixml, validated as they are read. Every error
// names the file and the line.
//
//   <scene name="sc1">
//     <object name="Stats" tag="stats" active="true" x="0" y="0" z="0">
//       <Stats gold="..."/>                      a component and its fields
//       <Button onClick="TopManager.CloseAll"/>   a button wired to a handler
//       <SomeBehaviour Target="OtherObject"/>     a reference to another object, by name
//       <object name="child"> ... </object>       children
//     </object>
//     <instance prefab="fire" name="Fire1" x="10" y="20"/>   a template placed in the scene
//     <include part="shop"/>                    objects kept in content/scenes/parts/shop.xml
//   </scene>
//
// A part (<part> holding objects) is built as if it were written where it is included, so
// references cross freely between a scene's parts.
//
// A template (content/prefabs/NAME.xml) is <prefab><object ...>...</object></prefab>; its
// references may only name objects inside it.

#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "platform/math.h"

namespace castra {

class Engine;
class GameObject;
class Scene;

class SceneFiles {
public:
    explicit SceneFiles(Engine& engine);
    ~SceneFiles();

    // Builds the scene from content/scenes/NAME.xml into an empty scene.
    bool loadScene(Scene& scene, const std::string& name, std::string& error);
    // Builds from an XML text (the name is used in errors as the file's).
    bool loadSceneText(Scene& scene, const std::string& text, const std::string& fileName, std::string& error);
    // Builds a template at a position. Null with an error when it cannot be read.
    GameObject* instantiate(Scene& scene, const std::string& prefab, Vec3 position, std::string& error);
    // Reads and checks a template without building it into a scene.
    bool checkPrefab(const std::string& prefab, std::string& error);
    // Registers a template from a text (tests).
    bool addPrefabText(const std::string& name, const std::string& text, std::string& error);

    // The tags a scene may use (content/tags.txt).
    const std::set<std::string>& tags();
    bool knownTag(const std::string& tag);

    struct Impl; // the template cache and the tag list

private:
    std::unique_ptr<Impl> impl_;
};

} // namespace castra
