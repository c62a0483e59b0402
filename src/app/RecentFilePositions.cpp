/*
 * Maps every path seen to its point in memory; Set and AddIfMissing fill the map and Find reads
 * it. The store holds points only for the recent list given. ReadFromStore and WriteToStore go by
 * position in that list, naming index 0 "File1" and so on. Points of other paths stay in memory
 * only.
 */
#include "app/RecentFilePositions.h"

#include "platform/SettingsStore.h"
#include "platform/Text.h"

namespace vantra {
namespace {

std::string EntryName(size_t index) { return "File" + std::to_string(index + 1); }

}  // namespace

std::optional<Point> RecentFilePositions::Find(const std::string& path) const {
    auto it = m_points.find(path);
    if (it == m_points.end()) return std::nullopt;
    return it->second;
}

void RecentFilePositions::Set(const std::string& path, Point point) { m_points[path] = point; }

void RecentFilePositions::AddIfMissing(const std::string& path) { m_points.try_emplace(path, Point{}); }

Point RecentFilePositions::ParsePoint(const std::string& textValue) {
    const size_t comma = textValue.find(',');
    const std::string_view afterComma =
        comma == std::string::npos ? std::string_view(textValue) : std::string_view(textValue).substr(comma + 1);
    // For "12,34", x is read from the whole text and y from "34".
    return {text::Atoi(textValue), text::Atoi(afterComma)};
}

void RecentFilePositions::ReadFromStore(const SettingsStore& store, const std::vector<std::string>& recentFiles) {
    for (size_t i = 0; i < recentFiles.size(); ++i) {
        // An empty entry is skipped but keeps its number, so the names follow list positions.
        if (recentFiles[i].empty()) continue;
        const std::string value = store.GetString(kSection, EntryName(i)).value_or("0,0");
        Set(recentFiles[i], ParsePoint(value));
    }
}

void RecentFilePositions::WriteToStore(SettingsStore& store, const std::vector<std::string>& recentFiles) const {
    store.DeleteSection(kSection);
    for (size_t i = 0; i < recentFiles.size(); ++i) {
        if (recentFiles[i].empty()) continue;
        const Point p = Find(recentFiles[i]).value_or(Point{});
        store.SetString(kSection, EntryName(i), std::to_string(p.x) + "," + std::to_string(p.y));
    }
}

}  // namespace vantra
