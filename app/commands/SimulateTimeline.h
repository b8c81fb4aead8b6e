#pragma once
// The timeline of a run: one CSV row per game second with the counters a designer tunes the level by (money,
// iron, kills, the enemies on every tower's top, the tutorial step, towers open, helpers, upgrades, hero
// deaths). `ironkeep run --timeline FILE` writes it; `ironkeep simulate` reads one per seed. It only reads
// the scene, so a run with a timeline plays exactly as one without.
#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

namespace ik {
class Scene;
}

namespace ik::app {

class Timeline {
public:
    Timeline();
    ~Timeline();
    Timeline(const Timeline&) = delete;
    Timeline& operator=(const Timeline&) = delete;

    /// Opens the file; false with `error` set when it cannot be written.
    bool Open(const std::string& path, std::string& error);
    /// Called after every step with the game time reached: writes a row for each whole second passed.
    void Frame(Scene& scene, double time);

    /// The columns before the per-tower ones and after them; a tower's column is "top_<tower name>".
    static const std::vector<std::string>& LeadingColumns();
    static const std::vector<std::string>& TrailingColumns();

private:
    void Row(Scene& scene, std::int64_t second);

    std::ofstream _out;
    std::int64_t _written = 0;
    bool _header = false;
    int _deaths = 0;
    int _diedConnection = 0;
};

}  // namespace ik::app
