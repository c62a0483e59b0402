/*
 * Turns lists of staffs, bars or notes into one byte string and back, using the archive at the
 * current version context: a 32-bit count, then each object through the archive's object writer.
 * The six public functions only choose the class for the Write and Read templates, so all three
 * formats share one layout and one set of checks.
 */
#include "score/archive/ClipboardPayload.h"

#include "platform/Archive.h"
#include "score/document/CVantraDoc.h"
#include "score/model/CBar.h"
#include "score/model/CNote.h"
#include "score/model/CStaff.h"

namespace vantra {

template <class T>
std::string ClipboardPayload::Write(std::span<const T* const> objects) {
    // Writing and reading both use CurrentVersionContext, so a payload is read back at the same
    // version it was written at.
    Archive ar = Archive::ForStoring(CVantraDoc::CurrentVersionContext());
    ar.WriteDword(static_cast<uint32_t>(objects.size()));
    for (const T* object : objects) ar.WriteObject(object);
    return ar.TakeBytes();
}

template <class T>
std::vector<std::unique_ptr<T>> ClipboardPayload::Read(std::string bytes) {
    Archive ar = Archive::ForLoading(std::move(bytes), CVantraDoc::CurrentVersionContext());
    uint32_t count = ar.ReadDword();
    // Every object takes at least its two-byte tag.
    if (count > ar.Remaining() / 2) {
        throw ArchiveError(ArchiveError::Cause::EndOfFile, "the payload holds fewer objects than it counts");
    }
    std::vector<std::unique_ptr<T>> objects;
    for (uint32_t i = 0; i < count; ++i) {
        // An object for which ReadObjectAs yields an empty pointer is left out, so the list can be
        // shorter than the stored count.
        if (std::unique_ptr<T> object = ar.ReadObjectAs<T>()) objects.push_back(std::move(object));
    }
    return objects;
}

std::string ClipboardPayload::WriteStaffs(std::span<const CStaff* const> staffs) { return Write(staffs); }
std::string ClipboardPayload::WriteBars(std::span<const CBar* const> bars) { return Write(bars); }
std::string ClipboardPayload::WriteNotes(std::span<const CNote* const> notes) { return Write(notes); }

std::vector<std::unique_ptr<CStaff>> ClipboardPayload::ReadStaffs(std::string bytes) {
    return Read<CStaff>(std::move(bytes));
}
std::vector<std::unique_ptr<CBar>> ClipboardPayload::ReadBars(std::string bytes) { return Read<CBar>(std::move(bytes)); }
std::vector<std::unique_ptr<CNote>> ClipboardPayload::ReadNotes(std::string bytes) {
    return Read<CNote>(std::move(bytes));
}

}  // namespace vantra
