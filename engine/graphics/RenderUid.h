#pragma once
// A number no other mesh or texture of this run has; the renderer keys its uploads by it.
#include <atomic>
#include <cstdint>

namespace ik {

/// A run-unique id. A copy is a new object to the renderer, so copying draws a new number.
struct RenderUid {
    std::uint64_t value = Next();

    RenderUid() = default;
    RenderUid(const RenderUid&) : value(Next()) {}
    RenderUid& operator=(const RenderUid&) {
        value = Next();
        return *this;
    }

private:
    static std::uint64_t Next() {
        static std::atomic<std::uint64_t> next{1};
        return next++;
    }
};

}  // namespace ik
