#pragma once

#include "engine/render/Batch2D.h"
#include "ui/garage/ItemPurchase.h"

namespace engine {
class Label;
class Object;
class UIImage;
class UIBuilder;
class World;
} // namespace engine

namespace game {

// The customize screen, the claim popup and the free-item popup, in "0_MainScene"; fills the
// garage's openCustomize, openClaim and openFreeItem slots and adds the autopilot's rows.
void RegisterItemScreens(engine::World& world);

// The gold counter's chip at the top right of the garage and the shop: a coin and the amount.
struct GoldChip {
    engine::Object* chip = nullptr;
    engine::Object* coin = nullptr; // where won gold flies to
    engine::Label* value = nullptr;
};
GoldChip BuildGoldChip(engine::UIBuilder& b, engine::Object* root);

// An entry's picture; empty (no texture) where none can be made, and the kind's icon stands in.
engine::Sprite EntryThumbnail(engine::World& world, const ShopEntry& entry);
// Shows an entry's picture in image, or the kind's icon where there is none. Every thumbnail is a
// square with the model framed to fill it, so the picture keeps its box's size for every kind.
void ShowEntryPicture(engine::World& world, engine::UIImage* image, engine::Label* icon,
                      const ShopEntry& entry);
// The icon of an entry's kind.
const char* EntryIcon(const ShopEntry& entry);
// Drive from the customize screen and the popups: the classic career's level select (or, while
// there is none, the level the profile is on).
void DriveFromGarage(engine::World& world);
// A new list entry (UIListItem) under a list's content holder.
engine::Object* BuildListEntry(engine::World& world, engine::Object* content);

} // namespace game
