// Every scene and every template the game ships loads, and each template builds once.

#include <gtest/gtest.h>

#include <filesystem>

#include "support/test_world.h"

namespace castra {
namespace {

// Lists the .xml files directly inside the folder by stem; a folder that can't be opened gives an
// empty list, not an exception.
std::vector<std::string> stems(const std::string& folder) {
    std::vector<std::string> out;
    std::error_code ec;
    for (auto& e : std::filesystem::directory_iterator(std::string(CASTRA_CONTENT_DIR) + "/" + folder, ec))
        if (e.path().extension() == ".xml") out.push_back(e.path().stem().string());
    // Directory order is unspecified, so sorting keeps runs comparable.
    std::sort(out.begin(), out.end());
    return out;
}

TEST(Content, EverySceneLoadsAndRunsAFrame) {
    auto scenes = stems("scenes");
    // Without this, an empty list would skip the loop and pass.
    ASSERT_FALSE(scenes.empty());
    for (auto& name : scenes) {
        test::TestWorld world;
        std::string err;
        EXPECT_TRUE(world.e().loadSceneNow(name, &err)) << err;
        world.frames(1);
    }
}

TEST(Content, EveryTemplateBuilds) {
    for (auto& name : stems("prefabs")) {
        test::TestWorld world;
        Scene& s = world.empty();
        std::string err;
        GameObject* o = world.e().sceneFiles().instantiate(s, name, {0, 0, 0}, err);
        // EXPECT rather than ASSERT, so one failing template doesn't hide the results of those
        // after it.
        EXPECT_NE(o, nullptr) << name << ": " << err;
        world.frames(1);
    }
}

} // namespace
} // namespace castra
