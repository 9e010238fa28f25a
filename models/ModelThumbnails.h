#pragma once

#include "engine/core/System.h"
#include "engine/platform/BackgroundWriter.h"
#include "engine/render/Batch2D.h"
#include "engine/render/Image.h"
#include "engine/render/RenderTarget.h"
#include "engine/render/Texture.h"
#include "models/ModelTemplates.h"

#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <utility>

namespace engine {
class World;
}

namespace game {

struct BikeLook;

// How a model is pictured: turned by yaw about the vertical (0: its left side, the level's view),
// seen from pitch degrees above, on a square of size pixels with a transparent background.
struct PictureView {
    float yawDegrees = 35.0f;
    float pitchDegrees = 12.0f;
    int size = 256;
};

// Renders one model (a bike without its rider, a rider in the seated pose, a helmet, a wheel) with
// the world's renderer: straight alpha, rows top to bottom. Empty when the world cannot draw.
// A target of the picture's size may be given to draw in (one for many pictures saves making each).
engine::Image RenderModelPicture(engine::World& world, ModelKind kind, int id, const PictureView& view = {},
                                 engine::RenderTarget* target = nullptr);
// A whole dressed bike as look says, pictured the same way.
engine::Image RenderBikeLookPicture(engine::World& world, const BikeLook& look, const PictureView& view = {});
// The digest of what the picture shows: the model's geometry and colours and how it is pictured.
std::uint64_t ModelContentHash(ModelKind kind, int id, const PictureView& view = {});

// The thumbnails every list and popup shows, rendered from the models once and cached on disk as
// PNGs named by kind, id and content hash, so later starts load them instead. A model that changes
// gets a new name; its old picture is removed, and a cache file that cannot be read is rendered
// again.
class ModelThumbnails : public engine::System {
public:
    struct Stats {
        int rendered = 0;
        int loaded = 0;
        int failed = 0;
    };

    static ModelThumbnails& Of(engine::World& world);

    // The cache folder; by default "thumbnails" beside the save (in the data folder).
    void SetCacheFolder(std::filesystem::path folder) { cacheFolder = std::move(folder); }
    std::filesystem::path CacheFolder() const;
    // Renders or loads every thumbnail of the catalogues (again, when called again).
    Stats BuildAll();
    bool Built() const { return built; }
    // Waits until every picture on its way to the cache is on disk.
    void Flush();
    void OnEndFrame() override;
    const Stats& LastStats() const { return stats; }

    // A thumbnail's texture (every thumbnail is made on the first ask); null without GL or id.
    engine::TexturePtr Texture(ModelKind kind, int id);
    engine::Sprite Sprite(ModelKind kind, int id);
    // The cache file a thumbnail is kept in.
    std::filesystem::path CacheFile(ModelKind kind, int id) const;

private:
    // The texture of a cached picture, or the picture rendered afresh and queued for the cache.
    engine::TexturePtr Make(ModelKind kind, int id, const std::filesystem::path& file,
                            const engine::ImageResult& cached);

    std::filesystem::path cacheFolder;
    std::unique_ptr<engine::BackgroundWriter> writer;
    std::unique_ptr<engine::RenderTarget> target; // while building
    std::map<std::pair<int, int>, engine::TexturePtr> textures;
    bool built = false;
    Stats stats;
};

} // namespace game
