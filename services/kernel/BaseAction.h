// BaseAction: the holder of one multicast callback, used for one-shot notices
// ("the kernel is loaded", "remote configuration is initialised"). Listeners add to
// it; the owner fires it, and a one-shot owner clears it after firing.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/Log.h"

namespace services {

/// A multicast callback with one argument of type T (none for void).
template <class T = void>
class BaseAction {
public:
    using Handler = std::function<void(T)>;
    using Id = std::uint64_t;

    /// Adds a listener; the id removes it again.
    Id Subscribe(Handler handler) {
        handlers_.push_back({++lastId_, std::move(handler)});
        return lastId_;
    }
    void Unsubscribe(Id id) {
        std::erase_if(handlers_, [id](const Entry& e) { return e.id == id; });
    }
    bool empty() const { return handlers_.empty(); }
    std::size_t size() const { return handlers_.size(); }
    /// Calls every listener; one added meanwhile waits for the next firing.
    void Invoke(T value) const {
        const auto snapshot = handlers_;
        for (const Entry& e : snapshot) e.handler(value);
    }
    /// Fires when anyone listens, then drops every listener.
    void FireOnce(T value) {
        if (!empty()) Invoke(value);
        Destroy();
    }
    void Destroy() { handlers_.clear(); }

private:
    struct Entry {
        Id id;
        Handler handler;
    };
    std::vector<Entry> handlers_;
    Id lastId_ = 0;
};

template <>
class BaseAction<void> {
public:
    using Handler = std::function<void()>;
    using Id = std::uint64_t;

    Id Subscribe(Handler handler) {
        handlers_.push_back({++lastId_, std::move(handler)});
        return lastId_;
    }
    void Unsubscribe(Id id) {
        std::erase_if(handlers_, [id](const Entry& e) { return e.id == id; });
    }
    bool empty() const { return handlers_.empty(); }
    std::size_t size() const { return handlers_.size(); }
    void Invoke() const {
        const auto snapshot = handlers_;
        for (const Entry& e : snapshot) e.handler();
    }
    void FireOnce() {
        if (!empty()) Invoke();
        Destroy();
    }
    void Destroy() { handlers_.clear(); }

private:
    struct Entry {
        Id id;
        Handler handler;
    };
    std::vector<Entry> handlers_;
    Id lastId_ = 0;
};

/// Starts with a listener that writes each firing to the log's debug level.
class BooleanAction : public BaseAction<bool> {
public:
    BooleanAction() {
        Subscribe([](bool v) {
            engine::Log::Debug(std::string("I just executed Event 6 with ") +
                              (v ? "True" : "False"));
        });
    }
};

/// Starts with a listener that writes each firing to the log's debug level.
class IntAction : public BaseAction<int> {
public:
    IntAction() {
        Subscribe(
            [](int v) { engine::Log::Debug("I just executed Event 6 with " + std::to_string(v)); });
    }
};

}  // namespace services
