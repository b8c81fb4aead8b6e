/*
 * Keeps the device's facts, options and callbacks in one process-wide state that the static
 * methods of Device share. Memory and language are asked of the operating system at the first read
 * and then remembered, unless a setter has supplied them before; reachability is asked anew until
 * a value is fixed. Services such as vibration and opening addresses go through installed
 * callbacks. Nothing here takes a lock, so calls from several threads must not overlap.
 */
#include "engine/platform/Device.h"

#include <ifaddrs.h>
#include <net/if.h>
#include <unistd.h>

#include <cctype>
#include <cstdlib>
#include <optional>
#include <utility>
#include <vector>

#include "engine/core/Log.h"

namespace ik {
namespace {

// An empty optional means that nobody has set or asked for the fact yet, which differs from a
// known value such as 0 megabytes.
struct State {
    std::optional<int> memoryMB;
    std::optional<std::string> language;
    Device::Vibrator vibrator;
    std::optional<NetworkReachability> reachability;
    int qualityLevel = 1;
    int targetFrameRate = -1;
    bool runInBackground = false;
    bool multiTouch = false;
    bool neverSleep = false;
    bool quit = false;
    std::function<void(const std::string&)> opener;
    std::vector<std::pair<int, std::function<void()>>> lowMemory;
    int nextListener = 1;
};

// The state is created at the first call, so code that runs during static initialisation in other
// files can already use Device.
State& S() {
    static State state;
    return state;
}

int OsMemoryMB() {
    const long pages = sysconf(_SC_PHYS_PAGES);
    const long pageSize = sysconf(_SC_PAGESIZE);
    // sysconf gives -1 when it can't answer; the 0 returned here is then remembered like a real
    // answer.
    if (pages <= 0 || pageSize <= 0) return 0;
    // The product is taken in 64 bits because it can exceed a 32-bit long: 2097152 pages of 4096
    // bytes make 8192 MB.
    return static_cast<int>(static_cast<long long>(pages) * pageSize / (1024 * 1024));
}

// LANG and its kin look like "tr_TR.UTF-8"; the first two letters are the language.
std::string OsLanguage() {
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* value = std::getenv(name);
        // The order of the tests matters: the second character is read only once the first is a
        // letter, so an empty value is never read past its end. A plain "C" fails on its second
        // character and the next variable gets its turn.
        if (!value || std::isalpha(static_cast<unsigned char>(value[0])) == 0 ||
            std::isalpha(static_cast<unsigned char>(value[1])) == 0)
            continue;
        std::string code{static_cast<char>(std::tolower(static_cast<unsigned char>(value[0]))),
                         static_cast<char>(std::tolower(static_cast<unsigned char>(value[1])))};
        if (code == "c" || code == "po") continue;  // "C" and "POSIX" name no language
        return code;
    }
    return "en";
}

NetworkReachability OsReachability() {
    ifaddrs* list = nullptr;
    if (getifaddrs(&list) != 0) return NetworkReachability::NotReachable;
    bool up = false;
    for (ifaddrs* a = list; a && !up; a = a->ifa_next) {
        const unsigned flags = a->ifa_flags;
        // One running interface that isn't the loopback and has an address is enough, and ends the
        // search. The kind of link isn't examined, so a connection counts as local area.
        up = (flags & IFF_UP) && (flags & IFF_RUNNING) && !(flags & IFF_LOOPBACK) && a->ifa_addr;
    }
    freeifaddrs(list);
    return up ? NetworkReachability::ReachableViaLocalAreaNetwork : NetworkReachability::NotReachable;
}

}  // namespace

int Device::systemMemoryMB() {
    if (!S().memoryMB) S().memoryMB = OsMemoryMB();
    return *S().memoryMB;
}
void Device::SetSystemMemoryMB(int megabytes) { S().memoryMB = megabytes; }

const std::string& Device::systemLanguage() {
    if (!S().language) S().language = OsLanguage();
    // The reference points into the shared state: copy the string if it must outlive a later
    // SetSystemLanguage or Reset.
    return *S().language;
}
void Device::SetSystemLanguage(std::string language) { S().language = std::move(language); }

bool Device::hasVibrator() { return static_cast<bool>(S().vibrator); }
void Device::Vibrate(int milliseconds) {
    if (S().vibrator && milliseconds > 0) S().vibrator(milliseconds);
}
void Device::SetVibrator(Vibrator vibrator) { S().vibrator = std::move(vibrator); }

NetworkReachability Device::internetReachability() { return S().reachability ? *S().reachability : OsReachability(); }
void Device::SetInternetReachability(NetworkReachability reachability) { S().reachability = reachability; }

int Device::qualityLevel() { return S().qualityLevel; }
// Negative levels become 0; there is no upper limit here.
void Device::SetQualityLevel(int level) { S().qualityLevel = level < 0 ? 0 : level; }
int Device::targetFrameRate() { return S().targetFrameRate; }
void Device::SetTargetFrameRate(int fps) { S().targetFrameRate = fps; }
bool Device::runInBackground() { return S().runInBackground; }
void Device::SetRunInBackground(bool on) { S().runInBackground = on; }
bool Device::multiTouchEnabled() { return S().multiTouch; }
void Device::SetMultiTouchEnabled(bool on) { S().multiTouch = on; }
bool Device::screenNeverSleeps() { return S().neverSleep; }
void Device::SetScreenNeverSleeps(bool on) { S().neverSleep = on; }

void Device::RequestQuit() { S().quit = true; }
bool Device::quitRequested() { return S().quit; }

void Device::OpenURL(const std::string& url) {
    if (S().opener) {
        S().opener(url);
    } else {
        Log::Info("open address: {}", url);
    }
}
void Device::SetUrlOpener(std::function<void(const std::string&)> opener) { S().opener = std::move(opener); }

// Ids count up and aren't reused, so an old id can't remove a newer listener.
int Device::AddLowMemoryListener(std::function<void()> listener) {
    const int id = S().nextListener++;
    S().lowMemory.emplace_back(id, std::move(listener));
    return id;
}

void Device::RemoveLowMemoryListener(int id) {
    std::erase_if(S().lowMemory, [id](const auto& entry) { return entry.first == id; });
}

void Device::RaiseLowMemory() {
    // Listeners added during the round are first called in the next one, as the loop runs over the
    // copy.
    const auto listeners = S().lowMemory;  // a listener may remove itself
    for (const auto& entry : listeners) entry.second();
}

// Listeners belong to components that remove them when they go, so a reset keeps them.
void Device::Reset() {
    auto listeners = std::move(S().lowMemory);
    // The counter survives along with the listeners; starting again at 1 would hand out ids that
    // kept listeners still hold.
    const int next = S().nextListener;
    // Clears the remembered memory and language too, so their next read asks the operating system
    // again.
    S() = State{};
    S().lowMemory = std::move(listeners);
    S().nextListener = next;
}

}  // namespace ik
