#pragma once

namespace vantra {

class Archive;

// Base of every object that an archive can store and create by class name
// (staffs, bars, notes, undo blocks). Objects travel by reference in object
// lists; the archive's class factory creates them from the stored name.
class ArchiveObject {
public:
    virtual ~ArchiveObject() = default;

    // The class name written to archives ("CStaff", "CBar", "CNote", ...).
    virtual const char* GetArchiveClassName() const = 0;

    // Writes or reads the object's record; Archive::IsStoring() tells which.
    // Classes without an archive form keep the default, which throws
    // ArchiveError (bad class).
    virtual void Serialize(Archive& ar);
};

}  // namespace vantra
