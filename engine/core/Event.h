#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace engine {

// Keeps one handler connected for as long as it lives. Moving it moves the connection;
// destroying or Reset() disconnects. Safe to outlive the event it came from.
class Subscription {
public:
    Subscription() = default;
    Subscription(std::weak_ptr<void> owner, std::function<void()> disconnect)
        : owner(std::move(owner)), disconnect(std::move(disconnect)) {}
    Subscription(Subscription&& other) noexcept { *this = std::move(other); }
    Subscription& operator=(Subscription&& other) noexcept {
        if (this != &other) {
            Reset();
            owner = std::move(other.owner);
            disconnect = std::move(other.disconnect);
            other.disconnect = nullptr;
        }
        return *this;
    }
    Subscription(const Subscription&) = delete;
    Subscription& operator=(const Subscription&) = delete;
    ~Subscription() { Reset(); }

    void Reset() {
        if (disconnect && !owner.expired())
            disconnect();
        disconnect = nullptr;
        owner.reset();
    }
    bool Connected() const { return disconnect && !owner.expired(); }

private:
    std::weak_ptr<void> owner;
    std::function<void()> disconnect;
};

// A multicast notification without return values. Handlers added during a raise are first
// called on the next raise; handlers removed during a raise are not called again, even later
// in the same raise.
template <class... Args> class Event {
public:
    using Handler = std::function<void(Args...)>;

    Event() : core(std::make_shared<Core>()) {}
    Event(const Event&) = delete;
    Event& operator=(const Event&) = delete;

    [[nodiscard]] Subscription Subscribe(Handler handler) {
        uint64_t id = core->nextId++;
        core->slots.push_back({id, std::move(handler)});
        std::weak_ptr<Core> weak = core;
        return Subscription(core, [weak, id] {
            if (auto c = weak.lock())
                c->Remove(id);
        });
    }

    void Raise(Args... args) {
        auto keep = core; // a handler may destroy the event's owner
        keep->depth++;
        const size_t count = keep->slots.size();
        for (size_t i = 0; i < count; ++i) {
            if (keep->slots[i].handler) {
                auto handler = keep->slots[i].handler; // the slot may be cleared while it runs
                handler(args...);
            }
        }
        if (--keep->depth == 0 && keep->dirty)
            keep->Compact();
    }
    void operator()(Args... args) { Raise(args...); }

    size_t HandlerCount() const {
        size_t n = 0;
        for (auto& s : core->slots)
            n += s.handler ? 1 : 0;
        return n;
    }
    void Clear() {
        for (auto& s : core->slots)
            s.handler = nullptr;
        core->dirty = true;
        if (core->depth == 0)
            core->Compact();
    }

private:
    struct Slot {
        uint64_t id;
        Handler handler;
    };
    struct Core {
        std::vector<Slot> slots;
        uint64_t nextId = 1;
        int depth = 0;
        bool dirty = false;
        void Remove(uint64_t id) {
            for (auto& s : slots)
                if (s.id == id)
                    s.handler = nullptr;
            dirty = true;
            if (depth == 0)
                Compact();
        }
        void Compact() {
            std::erase_if(slots, [](const Slot& s) { return !s.handler; });
            dirty = false;
        }
    };
    std::shared_ptr<Core> core;
};

} // namespace engine
