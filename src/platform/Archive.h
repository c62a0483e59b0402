#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/ArchiveContext.h"
#include "platform/ArchiveError.h"
#include "platform/ArchiveObject.h"
#include "platform/ClassFactory.h"
#include "platform/PackedBytes.h"

namespace vantra {

// A binary archive in the classic class-library layout, held in memory.
//
// An archive either stores (appends records to its own byte buffer, which the
// caller then writes to a file, the clipboard or an undo block) or loads
// (parses a whole buffer the caller read beforehand). The same Serialize of an
// object serves both directions and asks IsStoring() which way it runs.
//
// Encoding: little-endian numbers, IEEE single floats; strings as Windows-1252
// bytes behind a length prefix (converted from and to the UTF-8 held in
// memory); object lists as a count and object references; references as a
// class tag followed by the object's record. Classes and objects share one
// index counter that starts at 1 in every archive.
//
// Every read failure throws ArchiveError; hostile input never makes the
// archive allocate more than the buffer could hold, nor crash.
class Archive {
public:
    // An archive that stores into an empty buffer.
    static Archive ForStoring(ArchiveContext context = {},
                              const ClassFactory& factory = ClassFactory::Global());
    // An archive that loads from bytes (the whole file or payload).
    static Archive ForLoading(std::string bytes, ArchiveContext context = {},
                              const ClassFactory& factory = ClassFactory::Global());

    // An archive that packs what it stores as it goes (TakePacked), holding
    // no more than a short stretch of it unpacked.
    static Archive ForStoringPacked(ArchiveContext context = {},
                                    const ClassFactory& factory = ClassFactory::Global());
    // An archive that loads from packed bytes, unpacking them as it reads;
    // bytes must outlive the archive.
    static Archive ForLoadingPacked(const PackedBytes& bytes, ArchiveContext context = {},
                                    const ClassFactory& factory = ClassFactory::Global());

    Archive(Archive&&) noexcept;
    Archive& operator=(Archive&&) noexcept;
    Archive(const Archive&) = delete;
    Archive& operator=(const Archive&) = delete;
    ~Archive();

    bool IsStoring() const { return m_storing; }
    bool IsLoading() const { return !m_storing; }

    ArchiveContext& Context() { return m_context; }
    const ArchiveContext& Context() const { return m_context; }
    const ClassFactory& Factory() const { return *m_factory; }

    // The buffer: what has been stored so far, or the bytes being loaded.
    const std::string& Bytes() const { return m_bytes; }
    // Hands the buffer over and leaves the archive empty.
    std::string TakeBytes();
    // A packing archive's bytes, packed; the archive is spent afterwards.
    PackedBytes TakePacked();
    // Makes room for this many bytes to be stored without the buffer
    // growing (and copying itself) on the way: what is never written to is
    // never touched, so room asked for generously costs no memory in use.
    void ReserveBytes(size_t bytes) { m_bytes.reserve(bytes); }
    // Read position and unread bytes of a loading archive.
    size_t Position() const { return m_dropped + m_position; }
    size_t Remaining() const {
        return static_cast<size_t>((m_unpacker ? m_unpackedSize - m_dropped : m_bytes.size()) - m_position);
    }
    bool AtEnd() const { return Remaining() == 0; }

    // Numbers. Writing to a loading archive throws ReadOnly, reading from a
    // storing one WriteOnly; reading past the end throws EndOfFile.
    void WriteByte(uint8_t value);
    void WriteWord(uint16_t value);
    void WriteDword(uint32_t value);
    void WriteInt16(int16_t value);
    void WriteInt32(int32_t value);
    void WriteFloat(float value);
    uint8_t ReadByte();
    uint16_t ReadWord();
    uint32_t ReadDword();
    int16_t ReadInt16();
    int32_t ReadInt32();
    float ReadFloat();
    // A stored number may hold anything: these give it within [low, high]
    // (the nearer end when outside), so that no later arithmetic on it can
    // overflow. A float that is not finite gives fallback.
    int32_t ReadInt32Within(int32_t low, int32_t high);
    float ReadFloatWithin(float low, float high, float fallback);

    // Raw bytes, without any length or conversion.
    void WriteBytes(std::string_view bytes);
    std::string ReadBytes(size_t count);

    // Text: UTF-8 in memory, Windows-1252 in the archive (a character the
    // code page lacks is stored as '?'). Reading also accepts strings stored
    // with 16-bit characters and turns them into their 8-bit form.
    void WriteString(std::string_view utf8);
    std::string ReadString();
    // Whether a text written so far held a character the code page lacks
    // (reading the archive back would not give the same text).
    bool LostText() const { return m_lostText; }

    // Element count of a list: a word, or 0xFFFF and a dword. A count larger
    // than the unread bytes is EndOfFile, since every element takes a byte.
    void WriteCount(uint32_t count);
    uint32_t ReadCount();

    // Object reference: a class tag (announcing the class on its first use in
    // this archive), then the object's record from its Serialize. nullptr
    // writes the null tag. Storing may update state the object derives for
    // its stored form, as Serialize is shared by both directions.
    void WriteObject(const ArchiveObject* object);
    // Reads a reference written by WriteObject: nullptr for the null tag, else
    // a new object of the stored class after its Serialize ran. Unknown class:
    // BadClass; other schema than registered: BadSchema; a reference to a
    // stored object or to a class never announced: BadIndex.
    std::unique_ptr<ArchiveObject> ReadObject();
    // As ReadObject, but an object that is not a T throws BadClass before any
    // of its record is read.
    template <class T>
    std::unique_ptr<T> ReadObjectAs();

    // Object list: the count, then each element as an object reference.
    // Elements may be std::unique_ptr or raw pointers.
    template <class Container>
    void WriteObjectList(const Container& objects);
    // Reads a list of T; a null element carries nothing and is left out.
    template <class T>
    std::vector<std::unique_ptr<T>> ReadObjectList();

private:
    using AcceptFn = bool (*)(const ArchiveObject&);

    // The class an index of a loading archive stands for.
    struct LoadedClass {
        std::string name;
        ClassFactory::Creator creator;
    };
    // What a reference tag says.
    struct Tag {
        enum class Kind { Null, NewClass, ClassIndex, ObjectIndex } kind;
        uint32_t index = 0;
    };

    Archive(bool storing, std::string bytes, ArchiveContext context, const ClassFactory& factory);

    void RequireStoring() const;
    void RequireLoading() const;
    // Throws EndOfFile unless count more bytes can be read; an unpacking
    // archive unpacks them first.
    void RequireUnread(uint64_t count);
    // A packing archive packs what it holds once it holds this much.
    void PackWhenLong();
    void Unpack(uint64_t count);
    [[noreturn]] void ThrowEndOfFile(const std::string& needed) const;
    template <class T>
    void WriteLittleEndian(T value);
    template <class T>
    T ReadLittleEndian();

    void WriteStringLength(uint64_t length);
    uint64_t ReadStringLength(bool& wide);
    std::string ReadWideCharacters(uint64_t length);

    void WriteClassTag(const ArchiveObject& object);
    void WriteNewClass(std::string_view name);
    uint32_t NextIndex();
    Tag ReadTag();
    const LoadedClass& ReadNewClass();
    const LoadedClass& LookUpClass(uint32_t index) const;
    std::unique_ptr<ArchiveObject> ReadObjectChecked(AcceptFn accept);
    std::unique_ptr<ArchiveObject> CreateObject(const LoadedClass& cls, AcceptFn accept);
    void LoadRecord(ArchiveObject& object);

    template <class T>
    static bool IsA(const ArchiveObject& object) {
        return dynamic_cast<const T*>(&object) != nullptr;
    }
    template <class T>
    static const ArchiveObject* ToPointer(const std::unique_ptr<T>& p) {
        return p.get();
    }
    template <class T>
    static const ArchiveObject* ToPointer(T* p) {
        return p;
    }

    bool m_storing;
    bool m_lostText = false;
    std::string m_bytes;
    size_t m_position = 0;
    // A packing archive's packer; an unpacking archive's unpacker, with the
    // size of all its bytes and how many of them were read and let go
    // before m_bytes.
    std::unique_ptr<PackedBytesWriter> m_packer;
    std::unique_ptr<PackedBytesReader> m_unpacker;
    uint64_t m_unpackedSize = 0;
    uint64_t m_dropped = 0;
    ArchiveContext m_context;
    const ClassFactory* m_factory;

    // The shared counter of classes and objects; 0 is the null reference.
    uint32_t m_nextIndex = 1;
    // Storing: index of every class announced so far, by name.
    std::unordered_map<std::string, uint32_t> m_storedClasses;
    // Loading: for each index, the position in m_loadedClasses, or -1 for an
    // object (element 0 stands for the null reference). A deque keeps the
    // classes in place while nested records announce more of them.
    std::vector<int> m_indexToClass;
    std::deque<LoadedClass> m_loadedClasses;
    int m_depth = 0;
};

template <class T>
std::unique_ptr<T> Archive::ReadObjectAs() {
    std::unique_ptr<ArchiveObject> object = ReadObjectChecked(&IsA<T>);
    T* typed = dynamic_cast<T*>(object.get());  // never null for an object: IsA<T> accepted it
    object.release();
    return std::unique_ptr<T>(typed);
}

template <class Container>
void Archive::WriteObjectList(const Container& objects) {
    WriteCount(static_cast<uint32_t>(objects.size()));
    for (const auto& object : objects) WriteObject(ToPointer(object));
}

template <class T>
std::vector<std::unique_ptr<T>> Archive::ReadObjectList() {
    uint32_t count = ReadCount();
    // Every reference takes at least its two-byte tag.
    RequireUnread(uint64_t{count} * 2);
    std::vector<std::unique_ptr<T>> objects;
    objects.reserve(count);
    for (uint32_t i = 0; i < count; ++i) {
        std::unique_ptr<T> object = ReadObjectAs<T>();
        if (object) objects.push_back(std::move(object));
    }
    return objects;
}

}  // namespace vantra
