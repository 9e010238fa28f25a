/*
 * Turns a package id into a store page address and hands it to the desktop's opener, and supplies
 * a review service that reports no support. OpenStorePage picks the base address, StorePageUrl
 * checks base and id and joins them, and Launch records the result, then logs it or starts
 * xdg-open. A refused input ends in a warning and false before Launch is reached.
 */
#include "ui/startup/StoreLinks.h"

#include "data/DataManager.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <thread>

extern char** environ;

namespace game {

using namespace engine;

namespace {

bool Letter(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}
bool Digit(char c) {
    return c >= '0' && c <= '9';
}

} // namespace

bool ValidPackageId(std::string_view id) {
    if (id.empty() || id.size() > 255)
        return false;
    int parts = 0;
    size_t start = 0;
    // The loop also runs with start equal to the size, so a trailing dot yields an empty last
    // part: "a.b." is refused at start = 4.
    while (start <= id.size()) {
        size_t end = id.find('.', start);
        if (end == std::string_view::npos)
            end = id.size();
        std::string_view part = id.substr(start, end - start);
        if (part.empty() || !Letter(part.front()))
            return false;
        for (char c : part)
            if (!Letter(c) && !Digit(c) && c != '_')
                return false;
        ++parts;
        start = end + 1;
    }
    return parts >= 2;
}

std::string PercentEncode(std::string_view text) {
    static const char* hex = "0123456789ABCDEF";
    std::string out;
    // Bytes are taken as unsigned so that both halves index the hex table from 0 to 15; '/' is
    // 0x2F and becomes %2F.
    for (unsigned char c : text) {
        if (Letter(static_cast<char>(c)) || Digit(static_cast<char>(c)) || c == '-' || c == '.' || c == '_' ||
            c == '~') {
            out += static_cast<char>(c);
        } else {
            out += '%';
            out += hex[c >> 4];
            out += hex[c & 15];
        }
    }
    return out;
}

std::optional<std::string> StorePageUrl(std::string_view base, std::string_view packageId) {
    if (!ValidPackageId(packageId))
        return std::nullopt;
    const bool http = base.starts_with("https://") || base.starts_with("http://");
    // Without "://", npos + 3 wraps round to 2, but the http test below refuses such a base before
    // the value is used as an index.
    const size_t hostStart = base.find("://") + 3;
    if (!http || base.size() <= hostStart || base.size() > 1024)
        return std::nullopt;
    for (char c : base) {
        // No query, fragment, spaces or control characters of its own: the id is the only query.
        if (c == '?' || c == '#' || static_cast<unsigned char>(c) <= 0x20 || c == 0x7f)
            return std::nullopt;
    }
    if (base[hostStart] == '/' || base[hostStart] == '@')
        return std::nullopt;
    return std::string(base) + "?id=" + PercentEncode(packageId);
}

void DesktopReview::RequestReviewFlow(std::function<void(std::optional<std::string>, Info)> done) {
    Info info;
    info.errorName = "NotSupported";
    if (done)
        done(std::string("NotSupported"), info);
}

void DesktopReview::LaunchReviewFlow(const Info&, std::function<void(bool, bool)> done) {
    // Success is false but done is true, so a caller waiting for the flow to end can go on.
    if (done)
        done(false, true);
}

StoreLinks& StoreLinks::Of(World& world) {
    if (StoreLinks* links = world.GetSystem<StoreLinks>())
        return *links;
    return *world.AddSystem<StoreLinks>();
}

void StoreLinks::UseReview(std::unique_ptr<ReviewService> service) {
    // Null brings back the desktop service, so Review() has an object to return.
    review = service ? std::move(service) : std::make_unique<DesktopReview>();
}

bool StoreLinks::OpenStorePage(std::string_view packageId) {
    if (packageId.empty())
        return false;
    std::string base = storeUrl;
    if (DataManager* dm = DataManager::Instance(); dm && !dm->storeDetailsUrl.empty())
        base = dm->storeDetailsUrl;
    std::optional<std::string> url = StorePageUrl(base, packageId);
    if (!url) {
        Log::Warning("[Store] Refused to open the store page of \"" + EscapeForLog(packageId) + "\" at \"" +
                     EscapeForLog(base) + "\"");
        return false;
    }
    return Launch(*url);
}

bool StoreLinks::Launch(const std::string& url) {
    // Recorded before the opener starts, so the address stays listed even if that fails.
    opened.push_back(url);
    const char* env = std::getenv("CRESTLINE_OPEN_URLS");
    if (logOnly || (env && std::string_view(env) == "log")) {
        Log::Info("[Store] Open " + url);
        return true;
    }
    // An argument vector, no shell: the address is one argument whatever it holds.
    std::string program = "xdg-open";
    std::vector<char*> argv = {program.data(), const_cast<char*>(url.c_str()), nullptr};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The opener reads from /dev/null and not from the game's own standard input.
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    pid_t pid = 0;
    const int rc = posix_spawnp(&pid, program.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    // posix_spawnp returns its error number instead of setting errno. Zero means the opener was
    // started, not that a page was shown.
    if (rc != 0) {
        Log::Error("[Store] Cannot start xdg-open: " + std::string(std::strerror(rc)));
        return false;
    }
    Log::Info("[Store] Opened " + url);
    // Reap the opener when it ends, so no zombie is left behind.
    std::thread([pid] {
        int status = 0;
        // A signal can interrupt waitpid, so only EINTR is retried; another error ends the thread.
        while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
        }
    }).detach();
    return true;
}

} // namespace game
