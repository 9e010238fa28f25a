#pragma once

#include <string>
#include <vector>

namespace engine {
class World;
}

namespace game {

class CarRiderRef;

enum class ModelKind { Bike, Character, Helmet, Wheel };
constexpr int ModelKindCount = 4;
const char* ModelKindName(ModelKind kind);

// The ids of a kind: the catalogue's (from the data manager), else one per built-in design.
std::vector<int> ModelIds(ModelKind kind);
// The template path of a rider, helmet or wheel: its catalogue record's Source, else
// "models/<kind>s/<id>.json" (the catalogue's own naming).
std::string ModelPath(ModelKind kind, int id);
// Places a rider model's ten bones in the seated pose with the upper body leaned forward at the
// hip by leanDegrees (negative: back): the hands stay on the bars and the feet on the pegs, the
// elbows bend to take the lean. 0 is the pose the physics rider rests in.
void PoseRider(CarRiderRef& rider, float leanDegrees);

// Registers the rider, helmet and wheel templates of every id under ModelPath, once per world
// (later calls add what a grown catalogue lacks).
void RegisterModelTemplates(engine::World& world);

} // namespace game
