/*
 * Replaces the global allocation functions so that each call raises a per-thread counter and,
 * while recording is on, files its call stack in a fixed hash table. Both allocation paths count
 * first, then call Record, then ask the C heap for memory. PrintSites ranks the table, writes it
 * out and empties it for the next recording.
 */
#include "bench/game/AllocationCount.h"

#include <dlfcn.h>
#include <execinfo.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <cstring>
#include <new>

namespace {
thread_local std::uint64_t t_allocations = 0;

constexpr int kDepth = 14;
constexpr std::size_t kSites = 4096;

// One distinct call stack and how often it was seen. A count of 0 marks a free slot, which both
// Record and PrintSites rely on.
struct Site {
    std::uint64_t count = 0;
    int depth = 0;
    std::array<void*, kDepth> frames{};
};

// One table for the whole program: sites are recorded by one thread at a time (the benchmark's).
std::array<Site, kSites> g_sites;
// Allocations whose stack found no slot because the table was full.
std::uint64_t g_unrecorded = 0;
thread_local bool t_recording = false;
// Set while Record runs, so an allocation made inside it returns at once instead of recursing.
thread_local bool t_inside = false;

void Record() {
    if (!t_recording || t_inside) return;
    t_inside = true;  // backtrace may allocate on its first call (it loads the unwinder)
    std::array<void*, kDepth + 2> frames{};
    const int n = backtrace(frames.data(), static_cast<int>(frames.size()));
    // The first two frames are this function and the allocation function.
    const int depth = std::max(0, n - 2);
    // Equal stacks give equal hashes and so start their search at the same slot.
    std::uint64_t hash = 1469598103934665603ull;
    for (int i = 0; i < depth; ++i) {
        hash = (hash ^ reinterpret_cast<std::uintptr_t>(frames[static_cast<std::size_t>(i + 2)])) * 1099511628211ull;
    }
    // Linear probing that wraps round: from slot 4095 the next is 0. Slots are only freed all
    // together, so reaching a free one proves the stack is not in the table yet.
    for (std::size_t probe = 0; probe < kSites; ++probe) {
        Site& site = g_sites[(hash + probe) % kSites];
        if (site.count == 0) {
            site.depth = depth;
            std::copy_n(frames.begin() + 2, depth, site.frames.begin());
        } else if (site.depth != depth ||
                   !std::equal(site.frames.begin(), site.frames.begin() + depth, frames.begin() + 2)) {
            continue;
        }
        ++site.count;
        t_inside = false;
        return;
    }
    ++g_unrecorded;
    t_inside = false;
}

// The count goes up before the request, so a failed allocation is counted too. A size of 0 asks
// for one byte, since malloc(0) may return null, which would look like failure here.
void* Allocate(std::size_t size) {
    ++t_allocations;
    Record();
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}

void* AllocateAligned(std::size_t size, std::align_val_t alignment) {
    ++t_allocations;
    Record();
    // For example, 40 bytes at alignment 32 become (40 + 31) / 32 * 32 = 64.
    const auto a = static_cast<std::size_t>(alignment);
    // aligned_alloc wants a size that is a multiple of the alignment.
    if (void* p = std::aligned_alloc(a, (size + a - 1) / a * a)) return p;
    throw std::bad_alloc();
}
}  // namespace

std::uint64_t ik::bench::AllocationsSoFar() { return t_allocations; }

void ik::bench::StartRecordingSites() { t_recording = true; }

void ik::bench::StopRecordingSites() { t_recording = false; }

// The divisor must not be zero. A stack seen 90 times with a divisor of 60 is printed as 1.500.
void ik::bench::PrintSites(std::FILE* out, int top, double per) {
    std::array<const Site*, kSites> order{};
    std::size_t used = 0;
    for (const Site& site : g_sites) {
        if (site.count) order[used++] = &site;
    }
    // Sorts pointers in a fixed array, so the sites themselves stay in place; only the used part
    // is filled, the rest is null.
    std::sort(order.begin(), order.begin() + static_cast<std::ptrdiff_t>(used),
              [](const Site* a, const Site* b) { return a->count > b->count; });
    std::fprintf(out, "allocation sites over %.0f frames:\n", per);
    for (std::size_t i = 0; i < used && static_cast<int>(i) < top; ++i) {
        const Site& site = *order[i];
        std::fprintf(out, "%.3f allocations per frame:\n", static_cast<double>(site.count) / per);
        for (int f = 0; f < site.depth; ++f) {
            void* frame = site.frames[static_cast<std::size_t>(f)];
            Dl_info info{};
            if (dladdr(frame, &info) && info.dli_fname) {
                // A return address points after the call; one byte back names the calling line.
                const auto offset =
                    reinterpret_cast<std::uintptr_t>(frame) - reinterpret_cast<std::uintptr_t>(info.dli_fbase) - 1;
                std::fprintf(out, "  %s+0x%zx\n", info.dli_fname, static_cast<std::size_t>(offset));
            } else {
                std::fprintf(out, "  %p\n", frame);
            }
        }
    }
    if (g_unrecorded)
        std::fprintf(out, "%llu allocations past the site table\n", static_cast<unsigned long long>(g_unrecorded));
    g_sites.fill(Site{});
    g_unrecorded = 0;
}

// The array and no-throw forms of the standard library call these.
void* operator new(std::size_t size) { return Allocate(size); }
void* operator new(std::size_t size, std::align_val_t alignment) { return AllocateAligned(size, alignment); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
// Memory from aligned_alloc is released with free just like that from malloc, so the aligned forms
// need nothing special.
void operator delete(void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete(void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }
