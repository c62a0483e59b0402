#pragma once

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/Point.h"

namespace vantra {

class SettingsStore;

// The remembered cursor point of each file the program has seen: a score
// opened again scrolls to where it was left. Kept in memory while the
// program runs; the points of the recent files are stored in section
// "Recent File Position" ("File1" = "x,y" for recent entry 1, ...).
class RecentFilePositions {
public:
    static constexpr const char* kSection = "Recent File Position";

    std::optional<Point> Find(const std::string& path) const;
    // Adds the path with point, or replaces its point.
    void Set(const std::string& path, Point point);
    // Adds the path with (0, 0) unless it is known.
    void AddIfMissing(const std::string& path);
    size_t Count() const { return m_points.size(); }
    void ReplaceAll(std::map<std::string, Point> points) { m_points = std::move(points); }

    // Reads the points of the recent entries, in list order ("File%d" with the
    // entry's 1-based number; "0,0" when missing).
    void ReadFromStore(const SettingsStore& store, const std::vector<std::string>& recentFiles);
    // Rewrites the section for the recent entries: each gets its remembered
    // point, (0, 0) when none.
    void WriteToStore(SettingsStore& store, const std::vector<std::string>& recentFiles) const;

    // "x,y": x is the number at the start, y the number after the first
    // comma; without a comma y reads the whole text again, so y equals x.
    static Point ParsePoint(const std::string& text);

private:
    std::map<std::string, Point> m_points;
};

}  // namespace vantra
