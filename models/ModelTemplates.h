#pragma once

#include <string>
#include <vector>

namespace engine {
class World;
}

namespace game {

enum class ModelKind { Bike, Character, Helmet, Wheel };
constexpr int ModelKindCount = 4;
const char* ModelKindName(ModelKind kind);

// The ids of a kind: the catalogue's (from the data manager), else one per built-in design.
std::vector<int> ModelIds(ModelKind kind);
// The template path of a rider, helmet or wheel: its catalogue record's Source, else
// "models/<kind>s/<id>.json" (the catalogue's own naming).
std::string ModelPath(ModelKind kind, int id);
// Registers the rider, helmet and wheel templates of every id under ModelPath, once per world
// (later calls add what a grown catalogue lacks).
void RegisterModelTemplates(engine::World& world);

} // namespace game
