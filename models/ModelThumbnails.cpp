/*
 * Draws models into small square pictures and keeps them as textures and as PNG files named by a
 * digest of the model. RenderOnStage does the drawing for both picture functions, while BuildAll
 * names a file for each id, decodes the files already present on several threads and passes every
 * entry to Make. Make turns a good cached image into a texture, or renders the model and queues
 * the file for the writer. Texture and Sprite only look up the resulting map, and the first ask
 * triggers the build.
 */
#include "models/ModelThumbnails.h"

#include "data/DataManager.h"
#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/core/World.h"
#include "engine/platform/DataFolder.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/RenderTarget.h"
#include "garage/CarColor.h"
#include "models/BikeModels.h"
#include "models/BikeTemplate.h"
#include "models/ItemModels.h"
#include "models/ModelKit.h"
#include "packages/bike/BikeConfig.h"

#include <algorithm>
#include <atomic>
#include <cinttypes>
#include <cstdio>
#include <set>
#include <system_error>
#include <thread>

namespace game {

namespace {

// Raised whenever the way pictures are taken changes, so older cache files are not reused.
constexpr std::uint32_t PictureVersion = 1;
// Applies to targets made in this file; a caller's own target is checked for size alone and keeps
// its own sample count.
constexpr int PictureSamples = 4;

// Fixed lights, so a picture does not depend on the level's lighting. They are not part of
// ModelContentHash: after a change here, cached files stay in use until PictureVersion is raised.
engine::Lighting PictureLighting() {
    engine::Lighting light;
    light.direction = glm::normalize(engine::Vec3(0.35f, 0.8f, 0.55f));
    light.color = {1.0f, 0.97f, 0.92f};
    light.fillDirection = glm::normalize(engine::Vec3(-0.7f, 0.25f, -0.4f));
    light.fillColor = {0.35f, 0.42f, 0.55f};
    light.skyAmbient = {0.42f, 0.45f, 0.52f};
    light.groundAmbient = {0.2f, 0.18f, 0.16f};
    return light;
}

// A bike is assembled from a look with the rider left out; the other kinds are instantiated from a
// template path. RenderOnStage accepts a null result and returns an empty picture for it.
engine::Object* SpawnForPicture(engine::World& world, engine::Object& stage, ModelKind kind, int id) {
    if (kind == ModelKind::Bike) {
        BikeLook look;
        look.bike = id;
        look.rider = false;
        return SpawnBikeTemplate(world, &stage, look);
    }
    // Comes before Instantiate, which looks the template up by its path.
    RegisterModelTemplates(world);
    return world.GetResources().Instantiate(ModelPath(kind, id), &stage);
}

// Drawing over transparent black leaves colours scaled by alpha, while the PNGs and textures hold
// straight alpha. With alpha 128, a channel of 64 becomes 64 * 255 / 128 = 127. The cap matters
// when a channel exceeds its alpha: 130 would give 258, which does not fit a byte. Alpha 0 is
// skipped to avoid dividing by zero, and 255 would change nothing.
void Unpremultiply(engine::Image& image) {
    for (size_t i = 0; i + 3 < image.pixels.size(); i += 4) {
        const int a = image.pixels[i + 3];
        if (a == 0 || a == 255)
            continue;
        for (int c = 0; c < 3; ++c)
            image.pixels[i + c] = static_cast<std::uint8_t>(std::min(255, image.pixels[i + c] * 255 / a));
    }
}

// Sixteen digits and the terminator fill the buffer exactly. Zero padding keeps the width fixed,
// so 255 gives 00000000000000ff.
std::string Hex(std::uint64_t v) {
    char text[17];
    std::snprintf(text, sizeof text, "%016" PRIx64, v);
    return text;
}

// BuildAll's cleanup recognises pictures by the kind name and first dash, so a change to this form
// must be made there too.
std::string FilePrefix(ModelKind kind, int id) {
    return std::string(ModelKindName(kind)) + "-" + std::to_string(id) + "-";
}

} // namespace

namespace {

// Pictures the models a spawn function puts on an inactive stage (built out of sight: an
// inactive stage never wakes its behaviours nor reaches a camera), framed to their bounds.
template <class SpawnFn>
engine::Image RenderOnStage(engine::World& world, const PictureView& view, engine::RenderTarget* target,
                            SpawnFn spawn) {
    auto* render = world.GetSystem<engine::RenderSystem>();
    engine::Renderer* renderer = render ? render->GetRenderer() : nullptr;
    // An empty image is the one failure signal: Make returns null for it and BuildAll counts it as
    // failed.
    if (!renderer || !WorldDraws(world) || view.size < 8 || view.size > 2048)
        return {};
    engine::Object* stage = world.CreateObject("PictureStage");
    // Switched off before spawn runs, so the model is never under an active stage.
    stage->SetActive(false);
    engine::Object* model = spawn(*stage);
    engine::Image picture;
    engine::RenderList list;
    // Starts inverted, so the first corner replaces both ends.
    engine::Vec3 lo(1e9f), hi(-1e9f);
    if (model)
        for (engine::MeshRenderer* r : model->GetComponentsInChildren<engine::MeshRenderer>(true)) {
            // Parts that cannot be drawn are left out of the bounds as well, so they do not affect
            // the framing.
            if (!r->GetMesh() || !r->GetMaterial())
                continue;
            const engine::Mat4 at = r->GetObject().LocalToWorld();
            list.Add(*r->GetMesh(), *r->GetMaterial(), at);
            const engine::Vec3 a = r->GetMesh()->BoundsMin(), b = r->GetMesh()->BoundsMax();
            // Each bit of corner picks the low or high end of one axis: 5 is binary 101, giving
            // b.x, a.y, b.z. All eight corners are transformed because after a rotation any of
            // them may be the outermost.
            for (int corner = 0; corner < 8; ++corner) {
                engine::Vec3 p(corner & 1 ? b.x : a.x, corner & 2 ? b.y : a.y, corner & 4 ? b.z : a.z);
                p = engine::Vec3(at * engine::Vec4(p, 1.0f));
                lo = glm::min(lo, p);
                hi = glm::max(hi, p);
            }
        }
    // With nothing to draw the bounds are still inverted, so the camera sums would be meaningless.
    if (!list.items.empty()) {
        const engine::Vec3 centre = 0.5f * (lo + hi);
        // Half the box's diagonal, the sphere around it: a 2 by 1 by 2 box has diagonal 3 and
        // radius 1.5. A sphere keeps the model in frame from any yaw or pitch.
        const float radius = 0.5f * glm::length(hi - lo);
        engine::CameraView camera;
        camera.fieldOfView = 26.0f;
        camera.clearColor = {0, 0, 0, 0};
        const float yaw = glm::radians(view.yawDegrees), pitch = glm::radians(view.pitchDegrees);
        // Unit vector from the model to the camera. Yaw 0 with pitch 0 gives (0, 0, 1), and yaw 90
        // gives (1, 0, 0).
        const engine::Vec3 dir(std::sin(yaw) * std::cos(pitch), std::sin(pitch),
                               std::cos(yaw) * std::cos(pitch));
        // Radius over the sine of the half angle is where the sphere just touches the view's
        // edges; 0.92 moves a little closer. For radius 1 that is 1 / sin(13 degrees) = 4.45, then
        // about 4.09.
        const float distance = radius / std::sin(glm::radians(0.5f * camera.fieldOfView)) * 0.92f;
        // The planes lie two radii either side of the centre, twice what the model needs. The
        // floor keeps the near plane above zero for tiny models.
        camera.nearPlane = std::max(0.01f, distance - 2.0f * radius);
        camera.farPlane = distance + 2.0f * radius;
        camera.LookAt(centre + dir * distance, centre);
        // Declared outside the test below so that a target made here outlives the drawing.
        std::unique_ptr<engine::RenderTarget> own;
        if (!target || target->Width() != view.size || target->Height() != view.size) {
            own = std::make_unique<engine::RenderTarget>(view.size, view.size, PictureSamples);
            target = own.get();
        }
        if (target->Valid()) {
            renderer->Render(camera, list, PictureLighting(), target);
            // The order matters: the samples are resolved before the pixels are read, and the
            // alpha is divided out of the copy that was read.
            target->Resolve();
            picture = target->ReadPixels();
            Unpremultiply(picture);
        }
    }
    // Runs only after drawing, as the list refers to meshes and materials of the spawned model. A
    // failed spawn or an invalid target reaches this too, so no stage is left behind.
    engine::World::Destroy(stage);
    return picture;
}

} // namespace

engine::Image RenderModelPicture(engine::World& world, ModelKind kind, int id, const PictureView& view,
                                 engine::RenderTarget* target) {
    return RenderOnStage(world, view, target,
                         [&](engine::Object& stage) { return SpawnForPicture(world, stage, kind, id); });
}

// The look is passed on as given, so its rider setting is kept, unlike in RenderModelPicture. No
// target is offered, so each picture drawn makes its own.
engine::Image RenderBikeLookPicture(engine::World& world, const BikeLook& look, const PictureView& view) {
    return RenderOnStage(world, view, nullptr,
                         [&](engine::Object& stage) { return SpawnBikeTemplate(world, &stage, look); });
}

// Works from the model builders without a world, so a file name can be found without drawing. The
// kind goes in as its enum number, so reordering ModelKind renames the cache files. The id is not
// added by itself; FilePrefix carries it.
std::uint64_t ModelContentHash(ModelKind kind, int id, const PictureView& view) {
    ContentHash hash;
    hash.AddValue(PictureVersion);
    hash.AddValue(static_cast<int>(kind));
    hash.AddValue(view.yawDegrees);
    hash.AddValue(view.pitchDegrees);
    hash.AddValue(view.size);
    switch (kind) {
    case ModelKind::Bike: {
        const packages::bike::BikeConfig config =
            packages::bike::LoadBikeConfig(id, engine::Resources::ContentRoot().string());
        const BikeModel model = BuildBikeModel(id, config);
        hash.Add(model.body);
        hash.Add(model.decal);
        // Wheel 1 is added whatever the bike's id, so a change to that wheel renews every bike
        // picture.
        hash.Add(BuildWheelModel(1));
        const BikeLook look = CurrentBikeLook(id);
        // A repainted bike gets a new digest and so a new file at the next build. Every colour
        // number of zero or less hashes as the same zero vector.
        hash.AddValue(look.color > 0 ? PaintColour(look.color) : engine::Vec4(0.0f));
        break;
    }
    case ModelKind::Character:
        for (const ModelMesh& bone : BuildCharacterModel(id))
            hash.Add(bone);
        break;
    case ModelKind::Helmet:
        hash.Add(BuildHelmetModel(id));
        break;
    case ModelKind::Wheel:
        hash.Add(BuildWheelModel(id));
        break;
    }
    return hash.Value();
}

ModelThumbnails& ModelThumbnails::Of(engine::World& world) {
    if (ModelThumbnails* thumbnails = world.GetSystem<ModelThumbnails>())
        return *thumbnails;
    return *world.AddSystem<ModelThumbnails>();
}

// A folder set by the caller wins, then the save's folder, then the platform's data folder.
std::filesystem::path ModelThumbnails::CacheFolder() const {
    if (!cacheFolder.empty())
        return cacheFolder;
    // Beside the save: the data folder the game was given.
    if (DataManager* data = DataManager::Instance())
        return data->SavePath().parent_path() / "thumbnails";
    return engine::DataFolder::Path() / "thumbnails";
}

// Hashes the model on every call, and the file may not exist yet. The name must be put together as
// in BuildAll, or the two would disagree.
std::filesystem::path ModelThumbnails::CacheFile(ModelKind kind, int id) const {
    return CacheFolder() / (FilePrefix(kind, id) + Hex(ModelContentHash(kind, id)) + ".png");
}

ModelThumbnails::Stats ModelThumbnails::BuildAll() {
    stats = {};
    textures.clear();
    // Set before the early return, so a world that cannot draw is not tried again at each Texture
    // call.
    built = true;
    if (!WorldDraws(GetWorld()))
        return stats;
    // Writes queued by an earlier build must land first, or their files would be missed and
    // rendered again.
    Flush();
    const std::filesystem::path folder = CacheFolder();
    std::error_code ec;
    // A failure does not throw; the pictures are then rendered and only keeping them fails.
    std::filesystem::create_directories(folder, ec);
    struct Entry {
        ModelKind kind;
        int id;
        std::filesystem::path file;
        engine::ImageResult cached;
    };
    std::vector<Entry> entries;
    std::set<std::string> current;
    for (int k = 0; k < ModelKindCount; ++k) {
        const auto kind = static_cast<ModelKind>(k);
        for (int id : ModelIds(kind)) {
            const std::string name = FilePrefix(kind, id) + Hex(ModelContentHash(kind, id)) + ".png";
            current.insert(name);
            entries.push_back({kind, id, folder / name, {}});
        }
    }
    // The cached pictures are decoded side by side; the textures are made here, on the GL thread.
    std::atomic<size_t> next{0};
    // Each next++ hands an index to exactly one thread, so no two write the same entry and no lock
    // is needed. The entries vector must not change size while this runs.
    auto decode = [&entries, &next] {
        for (size_t i = next++; i < entries.size(); i = next++) {
            std::error_code missing;
            if (std::filesystem::is_regular_file(entries[i].file, missing))
                entries[i].cached = engine::LoadPng(entries[i].file.string());
            else
                entries[i].cached.error = "none";
        }
    };
    {
        // At most three helpers beside this thread: 8 cores give 3, 2 give 1. An unknown count is
        // reported as 0 and gives none, leaving the decoding to this thread alone.
        const unsigned helpers = std::min(3u, std::max(1u, std::thread::hardware_concurrency()) - 1);
        // The threads are joined where this block ends, so every entry is decoded before the loop
        // that makes textures.
        std::vector<std::jthread> threads;
        for (unsigned t = 0; t < helpers; ++t)
            threads.emplace_back(decode);
        decode();
    }
    for (Entry& e : entries) {
        engine::TexturePtr texture = Make(e.kind, e.id, e.file, e.cached);
        if (texture)
            textures[{static_cast<int>(e.kind), e.id}] = std::move(texture);
        else
            ++stats.failed;
    }
    // Pictures of older looks (and writes cut short) go; nothing else in the folder is touched.
    for (const auto& entry : std::filesystem::directory_iterator(folder, ec)) {
        const std::string name = entry.path().filename().string();
        // For a temp name, the test further down strips the leading dot and the closing .tmp
        // before looking it up: 14 characters become the 9 from position 1.
        bool ours = name.size() > 4 && name.ends_with(".png") && !current.count(name);
        // A temp file is a write cut short, unless it is one of this build's, still on its way.
        ours = ours || (name.starts_with(".") && name.ends_with(".png.tmp") &&
                        !current.count(name.substr(1, name.size() - 5)));
        bool named = false;
        for (int k = 0; k < ModelKindCount; ++k)
            named = named || name.starts_with(std::string(ModelKindName(static_cast<ModelKind>(k))) + "-") ||
                    name.starts_with(std::string(".") + ModelKindName(static_cast<ModelKind>(k)) + "-");
        // A folder with a matching name stays, and a file that cannot be removed is left for the
        // next build.
        if (ours && named && entry.is_regular_file(ec))
            std::filesystem::remove(entry.path(), ec);
    }
    // One target served the whole build; the next build makes another if it has to render.
    target.reset();
    return stats;
}

engine::TexturePtr ModelThumbnails::Make(ModelKind kind, int id, const std::filesystem::path& file,
                                         const engine::ImageResult& cached) {
    const std::filesystem::path folder = file.parent_path();
    // The default view, the same one the hash in the file name was taken with. The two must stay
    // alike, or a name would not describe its picture.
    const PictureView view;
    if (cached.Ok() && cached.image.width == view.size && cached.image.height == view.size) {
        ++stats.loaded;
        return engine::Texture::FromImage(cached.image,
                                          {engine::TextureFilter::Linear, engine::TextureWrap::Clamp});
    }
    // "none" is decode's mark for a file that was not there, which is ordinary and gets no
    // warning.
    if (cached.error != "none")
        engine::Log::Warning("[Thumbnails] " + file.filename().string() + " is unreadable (" +
                             (cached.Ok() ? std::string("wrong size") : cached.error) +
                             "); rendering it again");
    if (!target || target->Width() != view.size)
        target = std::make_unique<engine::RenderTarget>(view.size, view.size, PictureSamples);
    engine::Image picture = RenderModelPicture(GetWorld(), kind, id, view, target.get());
    if (picture.Empty())
        return nullptr;
    ++stats.rendered;
    // Encoded and written on the writer's thread; beside the final name first and renamed in, so a
    // write cut short never leaves a half picture under the name.
    if (!writer)
        writer = std::make_unique<engine::BackgroundWriter>();
    const std::string name = file.filename().string();
    // The tasks hold copies of the picture, paths and name because they may run after this call
    // has returned. The temp file sits in the same folder, so the rename stays within one file
    // system.
    writer->Queue(
        file.string(),
        [picture, file, temp = folder / ("." + name + ".tmp")]() {
            std::string error = engine::SavePng(picture, temp.string());
            std::error_code ec;
            if (error.empty()) {
                std::filesystem::rename(temp, file, ec);
                if (!ec)
                    return engine::FileResult::Success();
                error = ec.message();
            }
            // The message is already in error, so ec can be reused here.
            std::filesystem::remove(temp, ec);
            engine::FileResult failed;
            failed.error = engine::FileError::Io;
            failed.stage = engine::FileStage::Write;
            failed.message = error;
            return failed;
        },
        [name](const engine::FileResult& result) {
            // A failed write costs only another rendering at a later start; the texture is already
            // made.
            if (!result.Ok())
                engine::Log::Warning("[Thumbnails] Could not keep " + name + ": " + result.message);
        });
    return engine::Texture::FromImage(picture, {engine::TextureFilter::Linear, engine::TextureWrap::Clamp});
}

// The writer is made with the first rendered picture, so with none there is nothing to wait for.
void ModelThumbnails::Flush() {
    if (writer)
        writer->Flush();
}

void ModelThumbnails::OnEndFrame() {
    if (writer)
        writer->Deliver();
}

// The first call may be slow, as it builds every thumbnail. Later calls only search the map, so a
// repainted bike or a new id shows up only after BuildAll is called again.
engine::TexturePtr ModelThumbnails::Texture(ModelKind kind, int id) {
    if (!built)
        BuildAll();
    auto it = textures.find({static_cast<int>(kind), id});
    return it == textures.end() ? nullptr : it->second;
}

engine::Sprite ModelThumbnails::Sprite(ModelKind kind, int id) {
    engine::Sprite sprite;
    sprite.texture = Texture(kind, id);
    return sprite;
}

} // namespace game
