#pragma once

// What the analytics tests share: a loopback HTTP server whose answers the test scripts, and a
// small world with the remote-configuration manager in it and recording services.

#include "analytics/FirebaseManager.h"
#include "app/GameWorld.h"
#include "engine/core/Object.h"
#include "engine/core/World.h"
#include "tests/sdk/ServiceStandIns.h"

#include <atomic>
#include <chrono>
#include <functional>
#include <gtest/gtest.h>
#include <httplib.h>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace analyticstest {

// A server on 127.0.0.1 that answers every path with the handler the test sets, and keeps every
// request it was sent.
class LocalServer {
public:
    using Handler = std::function<void(const httplib::Request&, httplib::Response&)>;

    explicit LocalServer(Handler h = {}) : handler(std::move(h)) {
        auto answer = [this](const httplib::Request& req, httplib::Response& res) {
            Handler current;
            {
                std::lock_guard lock(mutex);
                requests.push_back(req);
                current = handler;
            }
            if (current)
                current(req, res);
        };
        server.Get(".*", answer);
        server.Post(".*", answer);
        port = server.bind_to_any_port("127.0.0.1");
        thread = std::thread([this] { server.listen_after_bind(); });
        while (!server.is_running())
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ~LocalServer() {
        server.stop();
        thread.join();
    }
    std::string Url(const std::string& path = "/config") const {
        return "http://127.0.0.1:" + std::to_string(port) + path;
    }
    void SetHandler(Handler h) {
        std::lock_guard lock(mutex);
        handler = std::move(h);
    }
    std::vector<httplib::Request> Requests() {
        std::lock_guard lock(mutex);
        return requests;
    }

private:
    httplib::Server server;
    std::mutex mutex;
    Handler handler;
    std::vector<httplib::Request> requests;
    int port = 0;
    std::thread thread;
};

inline LocalServer::Handler Json(std::string body, int status = 200) {
    return [body, status](const httplib::Request&, httplib::Response& res) {
        res.status = status;
        res.set_content(body, "application/json");
    };
}

// Records the attribution service's reports.
struct AttributionLog : sdk::Attribution {
    struct Revenue {
        std::string network, networkType, currency;
        double revenue = 0;
    };
    std::vector<Revenue> revenue;
    std::vector<std::pair<std::string, std::map<std::string, std::string>>> events;
    void LogAdRevenue(std::string_view network, std::string_view networkType, double value,
                      std::string_view currency, const std::map<std::string, std::string>&) override {
        revenue.push_back({std::string(network), std::string(networkType), std::string(currency), value});
    }
    void SendEvent(std::string_view name, const std::map<std::string, std::string>& values) override {
        events.emplace_back(std::string(name), values);
    }
};

// A level world (no shell) holding a remote-configuration manager and recording services; the
// analytics side counts as ready unless the test says otherwise. Statics go back with the world.
struct LoggerWorld {
    explicit LoggerWorld(game::FirebaseManagerDef def = {}, bool ready = true) {
        world = game::BuildGameWorld(game::LevelWorldDef());
        analytics = &sdktest::Install(*world, std::make_unique<sdktest::AnalyticsLog>());
        attribution = &sdktest::Install(*world, std::make_unique<AttributionLog>());
        manager = world->CreateObject("FirebaseManager")->AddComponent<game::FirebaseManager>(std::move(def));
        world->Step(1.0 / 60.0);
        if (ready)
            game::FirebaseManager::AnalyticStatus = game::FirebaseStatus::Initialized;
    }
    std::vector<std::string> Names() const { return analytics->events; }
    const sdktest::AnalyticsLog::Event* Find(const std::string& name) const {
        for (const auto& e : analytics->sent)
            if (e.name == name)
                return &e;
        return nullptr;
    }

    std::unique_ptr<engine::World> world;
    sdktest::AnalyticsLog* analytics = nullptr;
    AttributionLog* attribution = nullptr;
    game::FirebaseManager* manager = nullptr;
};

} // namespace analyticstest
