#pragma once
// What a sweep of `ironkeep simulate` found: the timelines read back, the times of the milestones (tutorial
// done, each helper hired, each tower opened, upgrades bought, the hero's first death) per seed, and their
// median and spread over the seeds.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace ik::app {

/// A timeline CSV: its header and its rows of whole numbers.
struct TimelineTable {
    std::vector<std::string> columns;
    std::vector<std::vector<std::int64_t>> rows;
    /// The index of a column, or -1.
    int Column(const std::string& name) const;
};

/// Reads a timeline; false with `error` set when it is missing or malformed.
bool ReadTimeline(const std::string& path, TimelineTable& table, std::string& error);

/// One run of a sweep.
struct SweepRun {
    std::uint64_t seed = 0;
    std::string timeline;  ///< relative to the sweep's folder
    TimelineTable table;
};

/// The summary of a sweep (the content of summary.json).
nlohmann::json Summarise(const std::vector<SweepRun>& runs, double minutes, std::int64_t seconds,
                         const nlohmann::json& overrides);

/// The linear-interpolation percentile (0 to 100) of sorted values.
double Percentile(const std::vector<double>& sorted, double percent);

/// The milestone table of one summary, or two side by side with the change, as text for the terminal.
std::string MilestoneTable(const nlohmann::json& summary);
std::string CompareTable(const nlohmann::json& a, const nlohmann::json& b, const std::string& nameA,
                         const std::string& nameB);

}  // namespace ik::app
