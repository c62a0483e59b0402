#pragma once

#include <memory>
#include <span>
#include <string>
#include <vector>

namespace vantra {

class CBar;
class CNote;
class CStaff;

// The data of the "Vantra Staff", "Vantra Bar" and "Vantra Note" clipboard
// formats: an archive at file version 3011 and write level 1 holding a
// 32-bit count and that many objects, each written by its own Serialize.
// Staffs are handed over already unscaled from the view's zoom.
class ClipboardPayload {
public:
    static std::string WriteStaffs(std::span<const CStaff* const> staffs);
    static std::string WriteBars(std::span<const CBar* const> bars);
    static std::string WriteNotes(std::span<const CNote* const> notes);

    // The objects of a payload. Throws ArchiveError for a damaged payload or
    // one holding objects of another class.
    static std::vector<std::unique_ptr<CStaff>> ReadStaffs(std::string bytes);
    static std::vector<std::unique_ptr<CBar>> ReadBars(std::string bytes);
    static std::vector<std::unique_ptr<CNote>> ReadNotes(std::string bytes);

private:
    template <class T>
    static std::string Write(std::span<const T* const> objects);
    template <class T>
    static std::vector<std::unique_ptr<T>> Read(std::string bytes);
};

}  // namespace vantra
