// Thumbnails rendered from the models with real OpenGL (offscreen), cached in a real folder.
#include "engine/core/World.h"
#include "engine/render/RenderSystem.h"
#include "models/ModelThumbnails.h"
#include "tests/engine/platform/TempFolder.h"
#include "tests/engine/render/GlTestContext.h"

#include <fstream>
#include <gtest/gtest.h>

namespace game {
namespace {

// A world that can draw offscreen, with its thumbnails. The cache folder is set in the
// constructor, before a picture can be asked for, so a test reads and writes only its own folder.
struct ThumbWorld {
    engine::World world;
    ModelThumbnails& thumbnails = ModelThumbnails::Of(world);
    explicit ThumbWorld(const std::filesystem::path& cache) {
        world.AddSystem<engine::RenderSystem>(*engine::testing::OffscreenVideo());
        thumbnails.SetCacheFolder(cache);
    }
};

// Counts over the catalogue so that a new model does not break the expected numbers. The cast
// needs the kinds to run without gaps from 0 to ModelKindCount - 1.
int ModelCount() {
    int n = 0;
    for (int k = 0; k < ModelKindCount; ++k)
        n += static_cast<int>(ModelIds(static_cast<ModelKind>(k)).size());
    return n;
}

TEST(Thumbnails, ARenderedSetIsLoadedFromTheCacheOnTheNextStart) {
    test::TempFolder folder;
    const std::filesystem::path cache = folder / "thumbnails";
    {
        // The inner scope destroys this world before the second one starts. Nothing held in memory
        // carries over, so what the warm world loads must come from the files.
        ThumbWorld cold(cache);
        ModelThumbnails::Stats s = cold.thumbnails.BuildAll();
        EXPECT_EQ(s.rendered, ModelCount());
        EXPECT_EQ(s.loaded, 0);
        EXPECT_EQ(s.failed, 0);
        // The files are complete only after Flush, so it has to come before the checks on disk.
        cold.thumbnails.Flush();
        for (int k = 0; k < ModelKindCount; ++k)
            for (int id : ModelIds(static_cast<ModelKind>(k))) {
                auto kind = static_cast<ModelKind>(k);
                EXPECT_TRUE(std::filesystem::is_regular_file(cold.thumbnails.CacheFile(kind, id)));
                engine::TexturePtr t = cold.thumbnails.Texture(kind, id);
                ASSERT_NE(t, nullptr);
                EXPECT_EQ(t->Width(), 256);
            }
    }
    ThumbWorld warm(cache);
    // The first ask makes them all.
    ASSERT_NE(warm.thumbnails.Sprite(ModelKind::Helmet, 3).texture, nullptr);
    // One sprite was asked for, yet the count covers the whole catalogue: the first request loads
    // the full set.
    EXPECT_EQ(warm.thumbnails.LastStats().loaded, ModelCount());
    EXPECT_EQ(warm.thumbnails.LastStats().rendered, 0);
    EXPECT_EQ(warm.thumbnails.Texture(ModelKind::Bike, 99), nullptr);
}

TEST(Thumbnails, UnreadableAndOutdatedCacheFilesAreRenderedAgain) {
    test::TempFolder folder;
    const std::filesystem::path cache = folder / "thumbnails";
    ThumbWorld game(cache);
    game.thumbnails.BuildAll();
    game.thumbnails.Flush();
    const std::filesystem::path garbage = game.thumbnails.CacheFile(ModelKind::Helmet, 2);
    const std::filesystem::path cut = game.thumbnails.CacheFile(ModelKind::Wheel, 4);
    const std::filesystem::path small = game.thumbnails.CacheFile(ModelKind::Character, 1);
    // Three kinds of damage follow: a file that is no picture, a picture cut to half its bytes,
    // and a readable PNG of the wrong size, 16 instead of 256 pixels.
    std::ofstream(garbage, std::ios::trunc) << "not a picture";
    std::filesystem::resize_file(cut, std::filesystem::file_size(cut) / 2);
    ASSERT_TRUE(engine::SavePng(engine::Image(16, 16, {255, 0, 0, 255}), small.string()).empty());
    // A picture of an older look of bike 1.
    const std::filesystem::path stale = cache / "bike-1-0123456789abcdef.png";
    std::filesystem::copy_file(game.thumbnails.CacheFile(ModelKind::Bike, 2), stale);

    ModelThumbnails::Stats s = game.thumbnails.BuildAll();
    // Only the three damaged files are rendered. The stale one adds nothing to the count, since
    // bike 1 still has its current file.
    EXPECT_EQ(s.rendered, 3);
    EXPECT_EQ(s.loaded, ModelCount() - 3);
    game.thumbnails.Flush();
    EXPECT_FALSE(std::filesystem::exists(stale))
        << "bike 1's current picture was loaded, the old one is kept";
    for (const auto& file : {garbage, cut, small}) {
        engine::ImageResult again = engine::LoadPng(file.string());
        ASSERT_TRUE(again.Ok()) << again.error;
        EXPECT_EQ(again.image.width, 256);
    }
}

TEST(Thumbnails, AFolderThatCannotBeWrittenStillGivesThumbnails) {
    test::TempFolder folder;
    std::ofstream(folder / "file") << "x";
    // The cache path leads through a regular file, so the folder cannot be created whatever rights
    // the user running the test has.
    ThumbWorld game(folder / "file" / "thumbnails");
    ModelThumbnails::Stats s = game.thumbnails.BuildAll();
    game.thumbnails.Flush();
    EXPECT_EQ(s.rendered, ModelCount());
    EXPECT_NE(game.thumbnails.Texture(ModelKind::Wheel, 1), nullptr);
}

TEST(Thumbnails, APictureShowsTheModelWholeOnATransparentBackground) {
    test::TempFolder folder;
    ThumbWorld game(folder.Path());
    for (ModelKind kind : {ModelKind::Bike, ModelKind::Character, ModelKind::Helmet, ModelKind::Wheel}) {
        SCOPED_TRACE(ModelKindName(kind));
        engine::Image picture = RenderModelPicture(game.world, kind, 2);
        ASSERT_EQ(picture.width, 256);
        int covered = 0, rim = 0;
        for (int y = 0; y < picture.height; ++y)
            for (int x = 0; x < picture.width; ++x) {
                // The fourth component is the alpha from 0 to 255; more than half opaque counts as
                // the model, which leaves faint edge pixels out.
                const bool solid = picture.At(x, y).w > 128;
                covered += solid;
                // The rim is three pixels wide: columns and rows 0 to 2 and 253 to 255 of a 256
                // pixel picture.
                rim += solid && (x < 3 || y < 3 || x >= picture.width - 3 || y >= picture.height - 3);
            }
        // A tenth of 256 x 256 is 6553 in whole numbers, so an empty or tiny picture fails.
        EXPECT_GT(covered, picture.width * picture.height / 10);
        EXPECT_EQ(rim, 0) << "the model is cut off at the edge";
    }
    // The models' own scene objects are gone again at the end of the frame.
    game.world.Step(0.02);
    EXPECT_EQ(game.world.FindObject("PictureStage"), nullptr);
}

} // namespace
} // namespace game
