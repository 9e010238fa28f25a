#pragma once

#include "engine/core/Math.h"

#include <string>
#include <vector>

namespace packages::terrain {

using engine::Vec2;
using engine::Vec3;

enum class HandleType : int { Mirrored = 0, Broken = 1, None = 2 };
enum class BooleanOp : int { Add = 0, Subtract = 1 };

// One control point of a ground curve, or one placed object of a course.
struct SplinePoint {
    int ID = 0;
    std::string Name;
    Vec3 Position{0.0f};
    Vec3 Rotation{0.0f};
    int HandleType = 0;
    Vec3 Handle1Pos{0.0f}; // incoming handle, an offset from Position
    Vec3 Handle2Pos{0.0f}; // outgoing handle, an offset from Position
};

struct SplineShape {
    bool Mode2D = true;
    int CombinationType = 0;
    Vec3 Position{0.0f};
    Vec3 Rotation{0.0f};
    std::vector<SplinePoint> Points;
};

struct FolliagePos {
    std::vector<Vec3> Position;
};

// Handle2 is the outgoing handle of Pos1 and Handle1 the incoming handle of Pos2.
struct BridgePoint {
    Vec3 Position{0.0f};
    Vec3 Rotation{0.0f};
    Vec3 Scale{1.0f};
    Vec3 Pos1{0.0f};
    Vec3 Handle1{0.0f};
    Vec3 Pos2{0.0f};
    Vec3 Handle2{0.0f};
};

struct TerrainLevelData {
    Vec3 CameraZoom{0.0f};
    std::vector<SplineShape> Shapes;
    std::vector<SplinePoint> Objects;
    std::vector<FolliagePos> foliagePos;
    std::vector<BridgePoint> Bridges;
};

} // namespace packages::terrain
