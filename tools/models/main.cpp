// Renders every bike, rider, helmet and wheel model into one sheet PNG, from several sides, to judge
// them by eye. Offscreen, no display needed: crestline-models --out models.png
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/Video.h"
#include "models/BikeTemplate.h"
#include "models/ModelThumbnails.h"

#include <cstdlib>
#include <cstring>
#include <iostream>
#include <string>
#include <vector>

namespace {

void Usage() {
    std::cout
        << "crestline-models [--out sheet.png] [--size N] [--yaw A,B,...] [--only KIND] [--columns N]\n"
           "  Renders every model of the catalogues into one sheet: whole bikes with their riders,\n"
           "  then bikes, riders, helmets and wheels alone, each row from the yaw angles given\n"
           "  (degrees, 0 is the left side as the level shows it; default 0,35,150). KIND: whole, bike,\n"
           "  character, helmet or wheel; --columns wraps the rows.\n";
}

// Lays the picture over the sheet by its alpha and writes an opaque pixel. For example, a channel
// of 200 at alpha 128 over 70 gives 200 * 0.502 + 70 * 0.498, stored as 135. The loop does no
// clipping of its own, so the picture has to fit in the sheet at x0, y0.
void Blit(engine::Image& sheet, const engine::Image& picture, int x0, int y0) {
    for (int y = 0; y < picture.height; ++y)
        for (int x = 0; x < picture.width; ++x) {
            glm::u8vec4 p = picture.At(x, y);
            glm::u8vec4 b = sheet.At(x0 + x, y0 + y);
            float a = p.w / 255.0f;
            sheet.Set(x0 + x, y0 + y, glm::u8vec4(glm::vec3(p) * a + glm::vec3(b) * (1.0f - a), 255));
        }
}

} // namespace

// Works in stages: read the options, render the pictures into rows, split long rows if asked, then
// size the sheet from the rows and paint it. The sheet can't be made earlier, because its size
// depends on the finished rows. The exit code is 2 for bad arguments and 1 when video or the file
// fails.
int main(int argc, char** argv) {
    std::string out = "models.png";
    int size = 200;
    std::vector<float> yaws = {0.0f, 35.0f, 150.0f};
    std::string only;
    size_t wrap = 0;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        // Looks at the next argument without taking it; a branch that uses it steps i itself. An
        // option left without its value matches no branch and ends in the usage text with code 2.
        const char* v = i + 1 < argc ? argv[i + 1] : nullptr;
        if (a == "--out" && v) {
            out = v;
            ++i;
        } else if (a == "--size" && v) {
            size = std::atoi(v);
            ++i;
            // Text that isn't a number becomes 0 in atoi, so this range test refuses it too.
            if (size < 32 || size > 1024) {
                Usage();
                return 2;
            }
        } else if (a == "--only" && v) {
            only = v;
            ++i;
        } else if (a == "--columns" && v) {
            // At least 1, because 0 is kept to mean that rows aren't wrapped.
            wrap = static_cast<size_t>(std::max(1, std::atoi(v)));
            ++i;
        } else if (a == "--yaw" && v) {
            // The given angles replace the default three and aren't added to them.
            yaws.clear();
            std::string list = v;
            ++i;
            size_t start = 0;
            // Splits at commas and skips empty items: "0,,90" gives 0, then nothing, then 90. A
            // trailing comma leaves start equal to the length, which yields one last empty item
            // and ends the loop.
            while (start <= list.size()) {
                size_t comma = list.find(',', start);
                std::string item =
                    list.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
                if (!item.empty())
                    yaws.push_back(std::strtof(item.c_str(), nullptr));
                if (comma == std::string::npos)
                    break;
                start = comma + 1;
            }
        } else {
            Usage();
            return a == "--help" ? 0 : 2;
        }
    }
    // The final 0 keeps a driver already set in the environment. This has to come before the video
    // is created, as SDL reads the variable when it starts up.
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    engine::VideoDef def;
    def.backend = engine::VideoBackend::Offscreen;
    def.width = 64;
    def.height = 64;
    auto video = engine::CreateVideo(def);
    if (!video.video) {
        std::cerr << "no offscreen video: " << video.error << "\n";
        return 1;
    }
    // Declared after the video, so it is destroyed first and its render system never outlives the
    // video it was given.
    engine::World world;
    world.AddSystem<engine::RenderSystem>(*video.video);

    struct Row {
        std::vector<engine::Image> pictures;
    };
    std::vector<Row> rows;
    // When --only names a single kind, the loop gets an empty list and no whole-bike rows are
    // made.
    for (float yaw : only.empty() || only == "whole" ? yaws : std::vector<float>{}) {
        game::PictureView view{yaw, 12.0f, size};
        Row whole;
        for (int id : game::ModelIds(game::ModelKind::Bike)) {
            game::BikeLook look;
            look.bike = id;
            // Riders repeat in a cycle of six: bike 6 gets rider 6 and bike 7 gets 1 + 6 % 6,
            // which is rider 1. The helmet and wheel take the bike's own id.
            look.character = 1 + (id - 1) % 6;
            look.helmet = id;
            look.wheel = id;
            whole.pictures.push_back(game::RenderBikeLookPicture(world, look, view));
        }
        rows.push_back(std::move(whole));
    }
    // The angle is the outer loop, so the kinds seen from one side stay together on the sheet.
    for (float yaw : yaws)
        for (int k = 0; k < game::ModelKindCount; ++k) {
            if (!only.empty() && only != game::ModelKindName(static_cast<game::ModelKind>(k)))
                continue;
            Row row;
            for (int id : game::ModelIds(static_cast<game::ModelKind>(k)))
                row.pictures.push_back(game::RenderModelPicture(world, static_cast<game::ModelKind>(k), id,
                                                                game::PictureView{yaw, 12.0f, size}));
            rows.push_back(std::move(row));
        }
    // Cuts long rows into pieces: 14 pictures at --columns 6 become rows of 6, 6 and 2. Pictures
    // are moved, not copied, since the old rows are replaced right after.
    if (wrap > 0) {
        std::vector<Row> wrapped;
        for (Row& r : rows)
            for (size_t i = 0; i < r.pictures.size(); i += wrap) {
                Row part;
                for (size_t j = i; j < std::min(r.pictures.size(), i + wrap); ++j)
                    part.pictures.push_back(std::move(r.pictures[j]));
                wrapped.push_back(std::move(part));
            }
        rows = std::move(wrapped);
    }
    // The widest row sets the sheet's width, and shorter rows show plain background at their end.
    size_t columns = 0;
    for (const Row& r : rows)
        columns = std::max(columns, r.pictures.size());
    engine::Image sheet(static_cast<int>(columns) * size, static_cast<int>(rows.size()) * size);
    for (int y = 0; y < sheet.height; ++y)
        for (int x = 0; x < sheet.width; ++x) {
            float t = float(y % size) / size;
            sheet.Set(x, y, glm::u8vec4(glm::mix(glm::vec3(70, 78, 92), glm::vec3(30, 33, 40), t), 255));
        }
    for (size_t r = 0; r < rows.size(); ++r)
        for (size_t c = 0; c < rows[r].pictures.size(); ++c)
            if (!rows[r].pictures[c].Empty())
                Blit(sheet, rows[r].pictures[c], static_cast<int>(c) * size, static_cast<int>(r) * size);
    std::string error = engine::SavePng(sheet, out);
    if (!error.empty()) {
        std::cerr << error << "\n";
        return 1;
    }
    std::cout << "wrote " << out << " (" << rows.size() << " rows)\n";
    return 0;
}
