#pragma once

// Small catalogues and profiles shared by the data tests: just enough items to show each rule.

#include "data/Catalogues.h"
#include "data/Model.h"

namespace game::testing {

inline CustomData Items(CUSTOM_TYPE type, int count, int unlocked = 1) {
    CustomData data;
    data.type = type;
    for (int id = 1; id <= count; ++id) {
        CustomModel item;
        item.ID = id;
        item.Type = type;
        item.Name = "item " + std::to_string(id);
        item.Unlock = id <= unlocked;
        item.UnlockType = id <= unlocked ? PRICE_TYPE::FREE : PRICE_TYPE::GOLD;
        item.Price = id <= unlocked ? 0 : 1000 * id;
        data.listItems.push_back(item);
    }
    return data;
}

inline LevelMode Mode(LEVEL_MODE kind, int levelCount, bool open, PRICE_TYPE unlockType = PRICE_TYPE::LEVEL,
                      int price = 0) {
    LevelMode mode;
    mode.ID = static_cast<int>(kind);
    mode.Mode = kind;
    mode.Name = ToString(kind);
    mode.Unlock = open;
    mode.UnlockType = open ? PRICE_TYPE::FREE : unlockType;
    mode.Price = price;
    for (int id = 1; id <= levelCount; ++id) {
        LevelModel level;
        level.ID = id;
        level.Mode = kind;
        level.Name = mode.Name + " " + std::to_string(id);
        level.BaseGold = 150;
        level.BaseTime = 40;
        level.Unlock = open && id == 1;
        mode.levels.push_back(level);
    }
    return mode;
}

// Three bikes (1 free), five wheels, two characters, three helmets, four colours, one decal and
// one handlebar; CLASSIC with 10 levels (open), CANDY with 3 (opened in turn) and VILLAGE with 2
// (opens on reaching any level 10).
inline Catalogues SmallCatalogues() {
    Catalogues c;
    for (int id = 1; id <= 3; ++id) {
        CarModel car;
        car.ID = id;
        car.Name = "bike " + std::to_string(id);
        car.Unlock = id == 1;
        car.UnlockType = id == 1 ? PRICE_TYPE::FREE : id == 2 ? PRICE_TYPE::GOLD : PRICE_TYPE::CARD;
        car.Price = id == 2 ? 2000 : 0;
        car.UnlockByCard = id == 3;
        car.PriceCard = id == 3 ? 10 : 0;
        car.BaseColor = id + 1;
        c.bikes.listCars.push_back(car);
    }
    c.wheels = Items(CUSTOM_TYPE::WHEEL, 5);
    c.characters = Items(CUSTOM_TYPE::CHARACTER, 2);
    c.helmets = Items(CUSTOM_TYPE::HELMET, 3);
    c.colors = Items(CUSTOM_TYPE::COLOR, 4, 4);
    c.decals = Items(CUSTOM_TYPE::DECAL, 1);
    c.volants = Items(CUSTOM_TYPE::VOLANT, 1);
    c.levels.Modes.push_back(Mode(LEVEL_MODE::CLASSIC, 10, true));
    c.levels.Modes.push_back(Mode(LEVEL_MODE::CANDY, 3, false));
    c.levels.Modes.push_back(Mode(LEVEL_MODE::VILLAGE, 2, false, PRICE_TYPE::LEVEL, 10));
    return c;
}

} // namespace game::testing
