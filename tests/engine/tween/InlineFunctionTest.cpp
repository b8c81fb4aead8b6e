// The inline callable behind tween callbacks: storage, moves and the destruction of what it captured.
#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <string>
#include <utility>

#include "engine/tween/InlineFunction.h"

namespace ik {
namespace {

// Counts the live copies of itself, to see that captures are destroyed exactly once.
struct Tracked {
    // Copies and moves count up as well, so a moved-from capture still counts until its destructor
    // runs. A skipped destructor leaves this above zero, a doubled one takes it below.
    static inline int live = 0;
    int value;
    explicit Tracked(int v) : value(v) { ++live; }
    Tracked(const Tracked& o) : value(o.value) { ++live; }
    Tracked(Tracked&& o) noexcept : value(o.value) { ++live; }
    ~Tracked() { --live; }
};

TEST(InlineFunction, StoresSmallCallablesInlineAndLargeOnesOnTheHeap) {
    struct Case {
        const char* name;
        bool onHeap;
        // Room for 32 bytes: four 8-byte pointers just fit, the 100-byte array does not.
        InlineFunction<int(int), 32> f;
    };
    const std::array<char, 100> large{1};
    Case cases[] = {
        {"function pointer", false, +[](int x) { return x + 1; }},
        {"small lambda", false, [k = 2](int x) { return x * k; }},
        {"four pointers", false,
         [a = &large, b = &large, c = &large, d = &large](int x) { return x + (*a)[0] + (*b)[0] + (*c)[0] + (*d)[0]; }},
        {"large capture", true, [large](int x) { return x + large[0]; }},
    };
    // Results for x = 3: 3 + 1, 3 * 2, 3 plus four times 1, and 3 + 1, since large[0] is 1.
    const int expected[] = {4, 6, 7, 4};
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(cases[i].name);
        EXPECT_TRUE(static_cast<bool>(cases[i].f));
        EXPECT_EQ(cases[i].f.IsOnHeap(), cases[i].onHeap);
        EXPECT_EQ(cases[i].f(3), expected[i]);
    }
}

TEST(InlineFunction, MovesAndResetsDestroyCapturesExactlyOnce) {
    for (bool large : {false, true}) {
        SCOPED_TRACE(large ? "heap" : "inline");
        Tracked::live = 0;
        {
            InlineFunction<int(), 32> a;
            if (large) {
                // The 64-byte pad pushes the capture past 32 bytes and onto the heap. It is
                // zeroed, so the call still returns 5.
                a = [t = Tracked(5), pad = std::array<char, 64>{}] { return t.value + pad[0]; };
            } else {
                a = [t = Tracked(5)] { return t.value; };
            }
            // The temporary lambda is gone by now, which leaves the one capture held by a.
            EXPECT_EQ(Tracked::live, 1);
            InlineFunction<int(), 32> b(std::move(a));
            EXPECT_FALSE(static_cast<bool>(a));
            EXPECT_EQ(b(), 5);
            EXPECT_EQ(Tracked::live, 1);
            InlineFunction<int(), 32> c;
            c = std::move(b);
            EXPECT_EQ(c(), 5);
            EXPECT_EQ(Tracked::live, 1);
            c = [] { return 9; };  // replacing destroys the old capture
            EXPECT_EQ(Tracked::live, 0);
            EXPECT_EQ(c(), 9);
            c = nullptr;
            EXPECT_FALSE(static_cast<bool>(c));
        }
        EXPECT_EQ(Tracked::live, 0);
    }
}

// A typed null pointer has to be recognised by its value. Kept as an ordinary callable, it would
// make f true and a call would jump through null.
TEST(InlineFunction, ANullFunctionPointerLeavesItEmpty) {
    int (*none)(int) = nullptr;
    InlineFunction<int(int), 32> f(none);
    EXPECT_FALSE(static_cast<bool>(f));
}

}  // namespace
}  // namespace ik
