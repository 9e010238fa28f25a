/*
 * Checks which content paths are accepted and how registered templates become objects. A path is
 * relative, uses forward slashes and has no empty, "." or ".." segment; a template's builder fills
 * in the root object before its behaviours wake.
 */
#include "engine/core/World.h"

#include <gtest/gtest.h>

using namespace engine;

TEST(Resources, PathsMustStayInsideTheContentFolder) {
    struct Case {
        const char* path;
        bool valid;
    } cases[] = {{"GameItem/Coin", true},
                 {"courses/CLASSIC/1.json", true},
                 {"", false},
                 {"/etc/passwd", false},
                 {"../secret", false},
                 {"a/../../b", false},
                 {"a//b", false},
                 {"a\\b", false},
                 {"a/./b", false},
                 {"C:/x", false},
                 {"trailing/", false}};
    for (auto& c : cases)
        EXPECT_EQ(IsValidResourcePath(c.path), c.valid) << c.path;
    // The loader itself has to turn such a path away, not just the predicate.
    EXPECT_FALSE(Resources::LoadText("../CMakeLists.txt"));
}

namespace {
struct Spin : Behaviour {
    bool sawChild = false;
    void Awake() override { sawChild = GetObject().FindChild("Mesh") != nullptr; }
};
} // namespace

TEST(Resources, TemplatesBuildAWholeTreeBeforeItWakes) {
    World world;
    world.GetResources().RegisterTemplate("GameItem/Coin", [](Object& root) {
        // Added before the child exists on purpose: if Awake ran right here, Spin would not find
        // "Mesh".
        root.AddComponent<Spin>();
        root.GetWorld().CreateObject("Mesh", &root);
    });
    Object* coin = world.GetResources().Instantiate("GameItem/Coin", nullptr, {3, 4, 0});
    ASSERT_TRUE(coin);
    // The name is the last segment of the template path.
    EXPECT_EQ(coin->Name(), "Coin");
    EXPECT_EQ(coin->Position(), Vec3(3, 4, 0));
    EXPECT_TRUE(coin->GetComponent<Spin>()->sawChild);
    EXPECT_EQ(world.GetResources().Instantiate("GameItem/Nope"), nullptr);
}
