/*
 * Checks how a package id becomes a store page address and when that address is opened.
 * ValidPackageId decides on the id, PercentEncode prepares text for the query, and StorePageUrl
 * joins the id to a base address or gives nothing. StoreLinks ties these together and, with
 * logOnly set, records the address in its opened list.
 */
#include "ui/startup/StoreLinks.h"

#include "engine/core/World.h"

#include <gtest/gtest.h>

namespace {

using game::PercentEncode;
using game::StorePageUrl;
using game::ValidPackageId;

TEST(StoreLinks, OnlyPackageIdentifiersAreAccepted) {
    struct Case {
        const char* id;
        bool valid;
    } cases[] = {
        {"com.crestline.moto", true},
        {"a.b", true},
        {"Com.Maker_2.Game_3", true},
        {"crestline", false},         // one part
        {"com..moto", false},         // an empty part
        {".com.moto", false},         // starts with a dot
        {"com.moto.", false},         // ends with a dot
        {"com.2moto", false},         // a part starting with a digit
        {"com._moto", false},         // a part starting with an underscore
        {"com.moto&rm -rf ~", false}, // shell characters
        {"com.moto;x=1", false},      // query characters
        {"com.mo to", false},         // a space
        {"com.moto\n", false},        // a control character
        {"com.m\xc3\xb6to", false},   // non-ASCII
        {"", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ValidPackageId(c.id), c.valid) << c.id;
    // 302 characters in an otherwise well-formed id, so only the length can refuse it.
    EXPECT_FALSE(ValidPackageId("a." + std::string(300, 'b'))) << "overlong";
}

TEST(StoreLinks, ThePageIsTheConfiguredAddressWithTheEncodedId) {
    EXPECT_EQ(PercentEncode("a b&c/d~e.f_g-h"), "a%20b%26c%2Fd~e.f_g-h");
    EXPECT_EQ(StorePageUrl("https://store.example/apps/details", "com.crestline.moto"),
              "https://store.example/apps/details?id=com.crestline.moto");
    EXPECT_EQ(StorePageUrl("http://127.0.0.1:8080/details", "com.a.b"),
              "http://127.0.0.1:8080/details?id=com.a.b");
    // The id is added as ?id=, so a base that already has a query or a fragment is refused, as are
    // other schemes, a space and a missing host.
    for (const char* base :
         {"file:///etc/passwd", "javascript:alert(1)", "ftp://store.example/details",
          "https://store.example/details?ref=1", "https://store.example/details#x",
          "https://store.example/de tails", "https://", "https:///details", "", "store.example"})
        EXPECT_FALSE(StorePageUrl(base, "com.crestline.moto")) << base;
    EXPECT_FALSE(StorePageUrl("https://store.example/details", "com.moto?x=1"));
}

TEST(StoreLinks, LogOnlyModeRecordsTheAddressAndRefusesBadIds) {
    engine::World world;
    game::StoreLinks& links = game::StoreLinks::Of(world);
    ASSERT_TRUE(links.logOnly) << "tests never start a browser";
    links.storeUrl = "https://store.example/details";
    EXPECT_TRUE(links.OpenStorePage("com.crestline.rally"));
    EXPECT_FALSE(links.OpenStorePage("")) << "an empty id does nothing";
    EXPECT_FALSE(links.OpenStorePage("com.x$(reboot)"));
    // Only the first call left an entry: a refused id returns false and records nothing.
    ASSERT_EQ(links.opened.size(), 1u);
    EXPECT_EQ(links.opened[0], "https://store.example/details?id=com.crestline.rally");
}

} // namespace
