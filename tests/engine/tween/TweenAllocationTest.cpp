// Counts every heap allocation of this test binary (it replaces the global allocation operators), to show
// that once the tween pool has grown, making, running and finishing tweens allocates nothing.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <new>
#include <vector>

#include "engine/scene/Scene.h"
#include "engine/tween/InlineFunction.h"
#include "engine/tween/Tween.h"

namespace {
// Constant-initialised, so it is ready before any dynamic initialiser of the program allocates.
// Deletes do not lower it.
std::atomic<long> g_allocations{0};

// A size of zero becomes one byte, because malloc(0) may return null, which would be taken for a
// failure and thrown as bad_alloc.
void* Allocate(std::size_t size) {
    g_allocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}
}  // namespace

void* operator new(std::size_t size) { return Allocate(size); }
void* operator new[](std::size_t size) { return Allocate(size); }
// Counts for itself instead of calling Allocate, whose throw would end the program inside a
// noexcept function; a failure is returned as null.
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    g_allocations.fetch_add(1, std::memory_order_relaxed);
    return std::malloc(size ? size : 1);
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
    g_allocations.fetch_add(1, std::memory_order_relaxed);
    return std::malloc(size ? size : 1);
}
void* operator new(std::size_t size, std::align_val_t align) {
    g_allocations.fetch_add(1, std::memory_order_relaxed);
    // The size is rounded up to a multiple of the alignment, as aligned_alloc traditionally
    // requires: 40 bytes at alignment 32 become (40 + 31) / 32 * 32 = 64.
    const std::size_t a = static_cast<std::size_t>(align);
    if (void* p = std::aligned_alloc(a, (size + a - 1) / a * a)) return p;
    throw std::bad_alloc();
}
void* operator new[](std::size_t size, std::align_val_t align) { return operator new(size, align); }
// Memory from malloc and from aligned_alloc both goes back through free, so the delete forms share
// one body. They have to be replaced together with the new forms, or memory would reach an
// allocator that did not hand it out.
void operator delete(void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete(void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }

namespace ik {
namespace {

/// Allocations made while `f` runs.
template <class F>
long AllocationsDuring(F&& f) {
    // The difference of two readings also catches memory that f allocates and frees again before
    // it returns. Allocations made by other threads in the meantime count too.
    const long before = g_allocations.load();
    f();
    return g_allocations.load() - before;
}

class Target : public Component {
public:
    float _value = 0.0f;
    // Goes up for each completed field tween and for each loop end of the endless tween.
    int _done = 0;
};

constexpr int kTweens = 2000;
constexpr float kFrame = 1.0f / 60.0f;

void MakeTweens(std::vector<float>& fields, Target& target) {
    for (int i = 0; i < kTweens; ++i) {
        float* field = &fields[static_cast<std::size_t>(i)];
        Tween::To([field] { return *field; }, [field](float v) { *field = v; }, 1.0f, 0.5f)
            .SetEase(Ease::OutQuad)
            .SetLoops(2, LoopType::Yoyo)
            .SetTarget(target)
            .OnUpdate([field, &target] { target._value += *field; })
            .OnComplete([&target] { ++target._done; });
    }
    Tween::Move(target.transform(), Vector3(1, 2, 3), 0.5f).SetDelay(0.1f);
    Tween::To(target, &Target::_value, 5.0f, 0.25f).SetLoops(-1).OnStepComplete([&target] { ++target._done; });
}

TEST(TweenAllocation, MakingAndRunningTweensAllocatesNothingOnceThePoolHasGrown) {
    Scene scene("alloc");
    Target& target = scene.CreateObject("target").AddComponent<Target>();
    std::vector<float> fields(kTweens, 0.0f);
    TweenManager& tweens = scene.System<TweenManager>();

    // Warm-up: the pool, the running lists and the free list grow to their working size.
    MakeTweens(fields, target);
    for (int frame = 0; frame < 90; ++frame) scene.Step(kFrame);
    // Ends the endless tween. The step after it lets the manager release the slots, so the
    // measured round starts with an empty but fully grown pool.
    Tween::KillAll(target);
    scene.Step(kFrame);
    ASSERT_EQ(tweens.ActiveCount(), 0u);
    const std::size_t capacity = tweens.SlotCapacity();

    const long creating = AllocationsDuring([&] { MakeTweens(fields, target); });
    // Read after the creation, so that only work done in the measured frames counts.
    const int doneBefore = target._done;
    const long running = AllocationsDuring([&] {
        for (int frame = 0; frame < 90; ++frame) scene.Step(kFrame);
    });
    const long killing = AllocationsDuring([&] {
        Tween::KillAll(target);
        scene.Step(kFrame);
    });

    EXPECT_EQ(creating, 0);
    EXPECT_EQ(running, 0);
    EXPECT_EQ(killing, 0);
    // An unchanged capacity shows that the second round fitted into the released slots.
    EXPECT_EQ(tweens.SlotCapacity(), capacity);
    // The 2000 completions alone do not exceed this bound; the loop ends of the endless tween must
    // have been counted too.
    EXPECT_GT(target._done, doneBefore + kTweens);  // the work really ran
}

// Calls the manager directly, which keeps the rest of the scene's frame out of the count. Endless
// loops keep the tweens alive for all 600 frames, so each wraps round about ten times and none is
// released.
TEST(TweenAllocation, TheUpdateAloneAllocatesNothingForManyTweens) {
    Scene scene("alloc");
    std::vector<float> fields(kTweens, 0.0f);
    for (std::size_t i = 0; i < fields.size(); ++i) {
        float* field = &fields[i];
        Tween::To([field] { return *field; }, [field](float v) { *field = v; }, 1.0f, 1.0f).SetLoops(-1);
    }
    TweenManager& tweens = scene.System<TweenManager>();
    tweens.Update(UpdateType::Normal, kFrame, kFrame);  // merges the new tweens into the running list
    const long updating = AllocationsDuring([&] {
        for (int i = 0; i < 600; ++i) tweens.Update(UpdateType::Normal, kFrame, kFrame);
    });
    EXPECT_EQ(updating, 0);
    EXPECT_GT(fields.front(), 0.0f);
}

// A coloured element, standing in for images and materials.
class Tinted : public Component {
public:
    Color color() const { return _color; }
    void SetColor(const Color& c) { _color = c; }
    Color _color = Color::White();
};

TEST(TweenAllocation, ShortcutsAndLargerValuesAllocateNothingOnceThePoolHasGrown) {
    Scene scene("alloc");
    GameObject& object = scene.CreateObject("object");
    Tinted& tinted = object.AddComponent<Tinted>();
    Quaternion q = QuaternionIdentity();
    Vector3 v{0.0f};
    // Used for the warm-up and again for the measurement, so both rounds ask for the same kinds of
    // tween and the same storage.
    auto make = [&] {
        Transform& t = object.transform();
        Tween::Move(t, Vector3(1, 0, 0), 0.5f);
        Tween::MoveLocal(t, Vector3(0, 1, 0), 0.5f);
        Tween::Scale(t, 2.0f, 0.5f).SetEase(Ease::OutBack);
        Tween::Rotate(t, Vector3(0, 90, 0), 0.5f);
        Tween::RotateLocal(t, Vector3(0, 350, 0), 0.5f, RotateMode::Shortest);
        Tween::Color(tinted, Color::Black(), 0.5f);
        Tween::Fade(tinted, 0.0f, 0.5f).SetLoops(2, LoopType::Yoyo);
        Tween::To([&q] { return q; }, [&q](const Quaternion& r) { q = r; }, Euler(0, 45, 0), 0.5f);
        Tween::To([&v] { return v; }, [&v](const Vector3& r) { v = r; }, Vector3(1, 2, 3), 0.5f);
        Tween::DelayedCall(0.25f, [&tinted] { tinted._color.r = 0.5f; });
    };
    auto run = [&] {
        // 70 frames are about 1.17 seconds, longer than the longest tween here, the fade with its
        // two loops of 0.5. The slots are therefore free again before the measured round.
        for (int frame = 0; frame < 70; ++frame) scene.Step(kFrame);
    };
    make();
    run();
    const long making = AllocationsDuring(make);
    const long running = AllocationsDuring(run);
    EXPECT_EQ(making, 0);
    EXPECT_EQ(running, 0);
    // Rotate and RotateLocal drive the same transform and end together; the local one was made
    // later, and its end value is the one that stands.
    EXPECT_TRUE(Approximately(object.transform().localRotation(), Euler(0, 350, 0)));
    EXPECT_EQ(v, Vector3(1, 2, 3));
}

// Guards the other tests: a counter that missed heap captures would report zero there whatever the
// tweens did.
TEST(TweenAllocation, TheCounterSeesCallbacksTooLargeToStoreInline) {
    struct Big {
        char bytes[128];
    };
    Big big{};
    InlineFunction<void(), 32> small;
    InlineFunction<void(), 32> large;
    int hits = 0;
    const long smallAllocations = AllocationsDuring([&] { small = [&hits] { ++hits; }; });
    // Big alone takes 128 bytes against a room of 32, so this costs exactly one allocation. Its
    // bytes are zero, so the call adds 1 to hits.
    const long largeAllocations = AllocationsDuring([&] { large = [big, &hits] { hits += big.bytes[0] + 1; }; });
    EXPECT_EQ(smallAllocations, 0);
    EXPECT_FALSE(small.IsOnHeap());
    EXPECT_EQ(largeAllocations, 1);
    EXPECT_TRUE(large.IsOnHeap());
    small();
    large();
    EXPECT_EQ(hits, 2);
}

}  // namespace
}  // namespace ik
