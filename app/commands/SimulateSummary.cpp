/*
 * Turns the CSV timelines of a sweep into milestone times and prints them as text. ReadTimeline
 * parses a file into a table of whole numbers; Summarise derives the milestone list from what the
 * runs reached, looks up the first second of each milestone in each run, and condenses those times
 * to percentiles in a JSON object. MilestoneTable and CompareTable work from that JSON alone. A
 * milestone that was not reached travels through as null and prints as "not reached".
 */
#include "app/commands/SimulateSummary.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>

#include <fmt/format.h>

#include "game/TutorialManager.h"

namespace ik::app {
namespace {

using nlohmann::json;

/// A milestone: the first second at which a column reaches a value.
struct MilestoneRule {
    std::string key;
    std::string label;
    std::string column;
    std::int64_t atLeast = 1;
};

// Looks at each row instead of the last, so a column that falls again still counts at its peak.
// Runs without the column are skipped, and 0 comes back when there is nothing to read.
std::int64_t MaxOf(const std::vector<SweepRun>& runs, const std::string& column) {
    std::int64_t most = 0;
    for (const SweepRun& r : runs) {
        const int c = r.table.Column(column);
        if (c < 0) continue;
        for (const auto& row : r.table.rows) most = std::max(most, row[static_cast<std::size_t>(c)]);
    }
    return most;
}

/// The milestones of a sweep: fixed ones, and one per helper and per tower that some run reached.
std::vector<MilestoneRule> Rules(const std::vector<SweepRun>& runs) {
    std::vector<MilestoneRule> rules;
    rules.push_back({"tutorial_done", "tutorial done", "tutorial_step", TutorialManager::kAllDone});
    const std::int64_t helpers = MaxOf(runs, "helpers_hired");
    const std::int64_t towers = MaxOf(runs, "towers_unlocked");
    // Towers are numbered from 2 because the first is open at the start, hence towers - 1 in the
    // bound. With 3 helpers and 2 towers the loop adds helpers_1, towers_2, helpers_2, helpers_3.
    for (std::int64_t n = 1; n <= std::max(helpers, towers - 1); ++n) {
        if (n <= helpers)
            rules.push_back({fmt::format("helpers_{}", n), fmt::format("helper {} hired", n), "helpers_hired", n});
        if (n + 1 <= towers) {
            rules.push_back(
                {fmt::format("towers_{}", n + 1), fmt::format("{} towers open", n + 1), "towers_unlocked", n + 1});
        }
    }
    for (std::int64_t n : {1, 5, 10}) {
        // The first upgrade is listed even when no run bought one; 5 and 10 need a run that got
        // there. A best of 7 gives upgrades_1 and upgrades_5.
        if (n == 1 || MaxOf(runs, "upgrades_bought") >= n) {
            rules.push_back({fmt::format("upgrades_{}", n), fmt::format("{} upgrade{} bought", n, n == 1 ? "" : "s"),
                             "upgrades_bought", n});
        }
    }
    rules.push_back({"hero_death_1", "hero's first death", "hero_deaths", 1});
    return rules;
}

// Takes the first matching row in file order, so rows must ascend by second. A missing column
// gives the same empty result as a value never reached.
std::optional<std::int64_t> FirstReached(const TimelineTable& t, const MilestoneRule& rule) {
    const int c = t.Column(rule.column);
    const int second = t.Column("second");
    if (c < 0 || second < 0) return std::nullopt;
    for (const auto& row : t.rows) {
        if (row[static_cast<std::size_t>(c)] >= rule.atLeast) return row[static_cast<std::size_t>(second)];
    }
    return std::nullopt;
}

std::string Clock(const json& seconds) {
    if (!seconds.is_number()) return "-";
    const double s = seconds.get<double>();
    // Rounding before the split keeps the seconds below 60: 119.6 becomes 120 and prints as 2:00,
    // not 1:60.
    const auto whole = static_cast<long>(std::lround(s));
    return fmt::format("{}:{:02}", whole / 60, whole % 60);
}

// Accepts the null that CompareTable passes for a milestone one summary lacks, as well as an entry
// whose median is null.
std::string Cell(const json& m) {
    if (!m.is_object() || !m["median"].is_number()) return "not reached";
    return fmt::format("{} ({}-{}) {}/{}", Clock(m["median"]), Clock(m["p10"]), Clock(m["p90"]),
                       m["reached"].get<int>(), m["of"].get<int>());
}

}  // namespace

int TimelineTable::Column(const std::string& name) const {
    const auto it = std::find(columns.begin(), columns.end(), name);
    return it == columns.end() ? -1 : static_cast<int>(it - columns.begin());
}

bool ReadTimeline(const std::string& path, TimelineTable& table, std::string& error) {
    std::ifstream in(path);
    if (!in) {
        error = "cannot read '" + path + "'";
        return false;
    }
    table = {};
    std::string line;
    int number = 0;
    while (std::getline(in, line)) {
        ++number;
        std::vector<std::string> cells;
        std::stringstream split(line);
        for (std::string cell; std::getline(split, cell, ',');) cells.push_back(cell);
        if (number == 1) {
            table.columns = cells;
            continue;
        }
        // Later code indexes rows by header position without a bounds check and relies on this
        // equal width.
        if (cells.size() != table.columns.size()) {
            error = fmt::format("{}:{}: {} cells where the header has {}", path, number, cells.size(),
                                table.columns.size());
            return false;
        }
        std::vector<std::int64_t> row;
        for (const std::string& cell : cells) {
            std::int64_t v = 0;
            const auto [end, ec] = std::from_chars(cell.data(), cell.data() + cell.size(), v);
            // from_chars stops at the first character that does not fit, so the end must be tested
            // as well: 12.5 parses as 12 and is refused. Overflow arrives through ec.
            if (ec != std::errc() || end != cell.data() + cell.size()) {
                error = fmt::format("{}:{}: '{}' is not a whole number", path, number, cell);
                return false;
            }
            row.push_back(v);
        }
        table.rows.push_back(std::move(row));
    }
    // Also catches an empty file, where the loop never set a header. A header without rows passes.
    if (table.columns.empty() || table.Column("second") < 0) {
        error = "'" + path + "' has no header with a 'second' column";
        return false;
    }
    return true;
}

double Percentile(const std::vector<double>& sorted, double percent) {
    if (sorted.empty()) return NAN;
    // The rank runs from 0 to size - 1 and may fall between two values. For 10, 20, 30, 40, 50 at
    // 90 percent it is 3.6, giving 40 + 10 * 0.6 = 46.
    const double at = percent / 100.0 * static_cast<double>(sorted.size() - 1);
    const auto below = static_cast<std::size_t>(std::floor(at));
    // At 100 percent below is already the last index, so the clamp keeps the read inside the
    // vector.
    const std::size_t above = std::min(below + 1, sorted.size() - 1);
    return sorted[below] + (sorted[above] - sorted[below]) * (at - static_cast<double>(below));
}

json Summarise(const std::vector<SweepRun>& runs, double minutes, std::int64_t seconds, const json& overrides) {
    json summary;
    summary["minutes"] = minutes;
    summary["seconds"] = seconds;
    json seeds = json::array();
    for (const SweepRun& r : runs) seeds.push_back(r.seed);
    summary["seeds"] = seeds;
    summary["overrides"] = overrides;
    summary["columns"] = runs.empty() ? json::array() : json(runs.front().table.columns);

    const std::vector<MilestoneRule> rules = Rules(runs);
    std::vector<json> perRun(runs.size(), json::object());
    json milestones = json::array();
    for (const MilestoneRule& rule : rules) {
        json bySeed = json::object();
        std::vector<double> times;
        for (std::size_t i = 0; i < runs.size(); ++i) {
            const std::optional<std::int64_t> at = FirstReached(runs[i].table, rule);
            perRun[i][rule.key] = at ? json(*at) : json();
            bySeed[std::to_string(runs[i].seed)] = perRun[i][rule.key];
            // Runs that missed the milestone are left out of the percentiles; reached and of show
            // how many did count.
            if (at) times.push_back(static_cast<double>(*at));
        }
        std::sort(times.begin(), times.end());
        json m = {{"key", rule.key}, {"label", rule.label}, {"reached", times.size()}, {"of", runs.size()}};
        for (const auto& [name, percent] :
             {std::pair{"min", 0.0}, {"p10", 10.0}, {"median", 50.0}, {"p90", 90.0}, {"max", 100.0}}) {
            m[name] = times.empty() ? json() : json(std::round(Percentile(times, percent) * 10.0) / 10.0);
        }
        m["seeds"] = bySeed;
        milestones.push_back(m);
    }
    // In the order a player meets them (by the median), those no seed reached last.
    std::stable_sort(milestones.begin(), milestones.end(), [](const json& a, const json& b) {
        const bool aReached = a["median"].is_number();
        const bool bReached = b["median"].is_number();
        // Settled before any median is read as a number, since get<double> throws on null. Ties
        // keep the order of the rules through the stable sort.
        if (aReached != bReached) return aReached;
        return aReached && a["median"].get<double>() < b["median"].get<double>();
    });
    summary["milestones"] = milestones;

    json list = json::array();
    for (std::size_t i = 0; i < runs.size(); ++i) {
        const SweepRun& r = runs[i];
        json end = json::object();
        if (!r.table.rows.empty()) {
            for (std::size_t c = 0; c < r.table.columns.size(); ++c) end[r.table.columns[c]] = r.table.rows.back()[c];
        }
        list.push_back({{"seed", r.seed}, {"timeline", r.timeline}, {"milestones", perRun[i]}, {"end", end}});
    }
    summary["runs"] = list;
    return summary;
}

std::string MilestoneTable(const json& summary) {
    std::string text = fmt::format("{:<22} {}\n", "milestone", "median (10-90 %) reached/seeds");
    for (const json& m : summary["milestones"]) {
        text += fmt::format("{:<22} {}\n", m["label"].get<std::string>(), Cell(m));
    }
    return text;
}

std::string CompareTable(const json& a, const json& b, const std::string& nameA, const std::string& nameB) {
    std::vector<std::string> keys;
    std::map<std::string, std::pair<json, json>> byKey;
    auto add = [&](const json& summary, bool second) {
        for (const json& m : summary["milestones"]) {
            const std::string key = m["key"];
            // Must precede the byKey[key] below, which creates the entry. Keys thus follow the
            // order of a, then those found in b alone.
            if (!byKey.count(key)) keys.push_back(key);
            (second ? byKey[key].second : byKey[key].first) = m;
        }
    };
    add(a, false);
    add(b, true);
    std::string text = fmt::format("{:<22} {:<30} {:<30} {}\n", "milestone", nameA, nameB, "change of the median");
    for (const std::string& key : keys) {
        const auto& [ma, mb] = byKey[key];
        const json& any = ma.is_object() ? ma : mb;
        std::string change = "-";
        if (ma.is_object() && mb.is_object() && ma["median"].is_number() && mb["median"].is_number()) {
            const double d = mb["median"].get<double>() - ma["median"].get<double>();
            // lround brings its own minus, so the plus alone is added by hand. Medians of 120 and
            // 90 give "-30 s (-25 %)".
            change = fmt::format("{}{} s", d >= 0 ? "+" : "", std::lround(d));
            // A median of 0 would divide by zero, so the percentage is dropped.
            if (ma["median"].get<double>() > 0) {
                change += fmt::format(" ({:+.0f} %)", 100.0 * d / ma["median"].get<double>());
            }
        }
        text += fmt::format("{:<22} {:<30} {:<30} {}\n", any["label"].get<std::string>(), Cell(ma), Cell(mb), change);
    }
    return text;
}

}  // namespace ik::app
