// A stand-in for the game process in the crash test: opens the store in a folder, sets a burst of values, waits
// (without Save, so the writer commits on its own) until the writer has committed them, reports
// "burst-committed" on standard output and then keeps changing other values, as a running game does, until it
// is killed. It never calls Save.
#include <fmt/format.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "engine/storage/PlayerPrefs.h"

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s FOLDER COUNT\n", argv[0]);
        return 2;
    }
    auto prefs = ik::PlayerPrefs::Open(argv[1]);
    if (!prefs->IsPersistent()) return 3;
    int count = std::atoi(argv[2]);
    for (int i = 0; i < count; ++i) prefs->SetString(fmt::format("burst{}", i), fmt::format("value{}", i * 31));
    while (prefs->HasUnwrittenChanges()) usleep(200);
    std::fputs("burst-committed\n", stdout);
    std::fflush(stdout);
    for (long n = 0;; ++n) {
        prefs->SetString(fmt::format("later{}", n % 50), std::to_string(n));
        usleep(200);
    }
}
