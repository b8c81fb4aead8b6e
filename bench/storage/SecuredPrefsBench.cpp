// What one enciphered write or read of the saved progress costs the game thread, through the real store on
// disk in a temporary folder.
#include <benchmark/benchmark.h>
#include <fmt/format.h>
#include <stdlib.h>
#include <time.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <stdexcept>
#include <vector>

#include "engine/storage/PlayerPrefs.h"
#include "foundation/GlobalData.h"
#include "foundation/SecuredPrefs.h"

namespace {

using Clock = std::chrono::steady_clock;

// A store in a fresh temporary folder (or, for comparison, one without a database), installed as the game's
// store while the object lives.
class BenchStore {
public:
    explicit BenchStore(bool onDisk = true) {
        char pattern[] = "/tmp/ironkeep-bench-XXXXXX";
        if (!mkdtemp(pattern)) throw std::runtime_error("cannot make a temporary folder");
        _folder = pattern;
        ik::GlobalScriptableObject record;
        record.securePrefPassword = "moat";
        record.securePrefSalt = "PaleWindOverSea";
        ik::GlobalData::Set(record);
        ik::PlayerPrefs::Options options;
        options.log = [](std::string_view) {};
        _previous =
            ik::PlayerPrefs::SetDefault(ik::PlayerPrefs::Open(onDisk ? _folder : std::filesystem::path(), options));
    }
    ~BenchStore() {
        ik::PlayerPrefs::SetDefault(std::move(_previous));
        ik::GlobalData::Reset();
        std::error_code ec;
        std::filesystem::remove_all(_folder, ec);
    }
    BenchStore(const BenchStore&) = delete;
    BenchStore& operator=(const BenchStore&) = delete;

private:
    std::filesystem::path _folder;
    std::shared_ptr<ik::PlayerPrefs> _previous;
};

void BM_SecuredSetInt(benchmark::State& state) {
    BenchStore store;
    int money = 0;
    for (auto _ : state) ik::SecuredPrefs::SetInt("CurrentMoney", ++money);
    ik::SecuredPrefs::Save();
}
BENCHMARK(BM_SecuredSetInt);

void BM_SecuredGetInt(benchmark::State& state) {
    BenchStore store;
    ik::SecuredPrefs::SetInt("CurrentMoney", 123456);
    ik::SecuredPrefs::Save();
    for (auto _ : state) benchmark::DoNotOptimize(ik::SecuredPrefs::GetInt("CurrentMoney"));
}
BENCHMARK(BM_SecuredGetInt);

// 100,000 sets in a row over the game's usual few dozen keys, each timed alone: the writer commits and
// checkpoints meanwhile, and none of that may reach the game thread. The in-memory run is the same work without
// a database or writer, and shows how much of the longest set is the machine's own noise.
void SetIntStall(benchmark::State& state, bool onDisk) {
    constexpr int kSets = 100000;
    std::vector<std::string> keys;
    for (int i = 0; i < 40; ++i) keys.push_back(fmt::format("Carrier{}Product", i));
    std::vector<double> micros(kSets);
    std::vector<double> cpuMicros(kSets);
    // The game thread's own processor time for a set: what a set costs when the machine does not take the
    // processor away meanwhile (a loaded machine's preemption shows in the wall time, in memory as on disk).
    auto threadCpu = [] {
        timespec t{};
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
        return static_cast<double>(t.tv_sec) * 1e6 + static_cast<double>(t.tv_nsec) / 1e3;
    };
    for (auto _ : state) {
        BenchStore store(onDisk);
        auto started = Clock::now();
        for (int i = 0; i < kSets; ++i) {
            auto before = Clock::now();
            const double cpuBefore = threadCpu();
            ik::SecuredPrefs::SetInt(keys[static_cast<size_t>(i) % keys.size()], i);
            cpuMicros[static_cast<size_t>(i)] = threadCpu() - cpuBefore;
            micros[static_cast<size_t>(i)] = std::chrono::duration<double, std::micro>(Clock::now() - before).count();
        }
        auto queued = Clock::now();
        ik::SecuredPrefs::Save();
        auto saved = Clock::now();
        state.SetIterationTime(std::chrono::duration<double>(queued - started).count());
        state.counters["flush_ms"] = std::chrono::duration<double, std::milli>(saved - queued).count();
    }
    std::sort(micros.begin(), micros.end());
    state.counters["p50_us"] = micros[micros.size() / 2];
    state.counters["p99_us"] = micros[micros.size() * 99 / 100];
    state.counters["p9999_us"] = micros[micros.size() * 9999 / 10000];
    state.counters["max_us"] = micros.back();
    std::sort(cpuMicros.begin(), cpuMicros.end());
    state.counters["cpu_p50_us"] = cpuMicros[cpuMicros.size() / 2];
    state.counters["cpu_max_us"] = cpuMicros.back();
}
void BM_SecuredSetIntStall(benchmark::State& state) { SetIntStall(state, true); }
BENCHMARK(BM_SecuredSetIntStall)
    ->Name("BM_SecuredSetInt/stall")
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

void BM_SecuredSetIntStallInMemory(benchmark::State& state) { SetIntStall(state, false); }
BENCHMARK(BM_SecuredSetIntStallInMemory)
    ->Name("BM_SecuredSetInt/stall_in_memory")
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

// 1,000 sets of distinct keys and the Save that follows; the manual time is the whole of it, the counter
// flush_ms the wait in Save alone (the writer starts committing while the sets are still being made).
void BM_SecuredFlush1000(benchmark::State& state) {
    BenchStore store;
    std::vector<std::string> keys;
    for (int i = 0; i < 1000; ++i) keys.push_back(fmt::format("InteractionArea{}", i));
    double flushTotal = 0.0;
    int round = 0;
    for (auto _ : state) {
        ++round;
        auto started = Clock::now();
        for (const std::string& key : keys) ik::SecuredPrefs::SetInt(key, round);
        auto queued = Clock::now();
        ik::SecuredPrefs::Save();
        auto saved = Clock::now();
        state.SetIterationTime(std::chrono::duration<double>(saved - started).count());
        flushTotal += std::chrono::duration<double, std::milli>(saved - queued).count();
    }
    state.counters["flush_ms"] = flushTotal / round;
}
BENCHMARK(BM_SecuredFlush1000)->Name("BM_SecuredSetInt/flush1000")->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
