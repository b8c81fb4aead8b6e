#pragma once
// A list of callbacks: a lower folder announces what happened, a higher one listens (the HUD observes the
// carriers and the hero instead of being called by them).
#include <functional>
#include <utility>
#include <vector>

namespace ik {

/// Callbacks called in the order they were connected.
template <class... Args>
class Signal {
public:
    using Slot = std::function<void(Args...)>;

    /// Adds a callback; the id it returns disconnects it.
    int Connect(Slot slot) {
        _slots.push_back({_nextId, std::move(slot)});
        return _nextId++;
    }
    /// Removes a callback (an unknown id is ignored).
    void Disconnect(int id) {
        std::erase_if(_slots, [id](const Entry& e) { return e.id == id; });
    }
    /// Calls every callback connected when the call began.
    void Emit(Args... args) const {
        const std::vector<Entry> slots = _slots;
        for (const Entry& e : slots) e.slot(args...);
    }
    /// Number of connected callbacks.
    std::size_t size() const { return _slots.size(); }

private:
    struct Entry {
        int id;
        Slot slot;
    };
    std::vector<Entry> _slots;
    int _nextId = 1;
};

}  // namespace ik
