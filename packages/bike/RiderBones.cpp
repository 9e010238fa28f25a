/*
 * Stores the local rotation of each bone object in All() order, with the identity rotation for an
 * empty slot.
 */
#include "packages/bike/RiderBones.h"

#include "engine/core/Object.h"

namespace packages::bike {

void RiderBones::RecordRestPose() {
    auto all = All();
    for (size_t i = 0; i < all.size(); ++i)
        restPose[i] = *all[i] ? (*all[i])->LocalRotation() : glm::identity<engine::Quat>();
}

} // namespace packages::bike
