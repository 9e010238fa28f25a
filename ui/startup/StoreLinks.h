#pragma once

// Store pages and the in-app review, as the start-up and utility screens use them. A store page is
// the configured app-details address with the query "id=<package>", opened by the desktop's opener
// (xdg-open, started with an argument vector, never through a shell). Package identifiers come
// from catalogues and settings, so they are checked before anything is opened.

#include "engine/core/System.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {
class World;
}

namespace game {

// "com.crestline.moto": two or more dot-separated parts, each a letter followed by letters, digits
// or underscores, at most 255 bytes in all.
bool ValidPackageId(std::string_view id);
// RFC 3986 percent-encoding of everything but the unreserved characters.
std::string PercentEncode(std::string_view text);
// The store page of a package: base + "?id=" + the encoded id; nothing when the base is not an
// http(s) address without a query or fragment, or the id is not a package identifier.
std::optional<std::string> StorePageUrl(std::string_view base, std::string_view packageId);

// In-app review, as the review service answers: the request for review information fails with an
// error name or yields the information; the flow then reports success and done.
class ReviewService {
public:
    struct Info {
        std::string errorName = "NoError";
    };
    virtual ~ReviewService() = default;
    virtual void RequestReviewFlow(std::function<void(std::optional<std::string> error, Info info)> done) = 0;
    virtual void LaunchReviewFlow(const Info& info, std::function<void(bool success, bool done)> done) = 0;
};

// A desktop has no in-app review: every request reports "NotSupported".
class DesktopReview : public ReviewService {
public:
    void RequestReviewFlow(std::function<void(std::optional<std::string>, Info)> done) override;
    void LaunchReviewFlow(const Info& info, std::function<void(bool, bool)> done) override;
};

// Opens store pages, one per world. With logOnly (tests, headless and offscreen runs, or
// CRESTLINE_OPEN_URLS=log) the address is only logged; otherwise xdg-open is started for it.
class StoreLinks : public engine::System {
public:
    static constexpr const char* DefaultStoreUrl = "https://store.crestline.games/apps/details";

    // Used when the data manager names none.
    std::string storeUrl = DefaultStoreUrl;
    bool logOnly = true;
    // Every address opened (or logged), in order.
    std::vector<std::string> opened;

    static StoreLinks& Of(engine::World& world);

    // Opens the store page of a package; false (and logged) when the id or the address is refused
    // or the opener cannot be started. An empty id does nothing.
    bool OpenStorePage(std::string_view packageId);

    ReviewService& Review() { return *review; }
    void UseReview(std::unique_ptr<ReviewService> service);

private:
    bool Launch(const std::string& url);
    std::unique_ptr<ReviewService> review = std::make_unique<DesktopReview>();
};

} // namespace game
