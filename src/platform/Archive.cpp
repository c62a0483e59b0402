/*
 * Implements an in-memory binary archive. Storing appends little-endian numbers, length-prefixed
 * Windows-1252 strings and tagged object references to m_bytes; loading parses the same layout
 * back and throws ArchiveError when a check fails. The packed variants hand the buffer to a packer
 * in steps, or refill it from an unpacker, so only a stretch of the bytes is held at a time. Both
 * directions keep one index counter in step: each newly announced class takes the next index, and
 * then each object takes one. A later ClassIndex tag names a class by that number. Loading also
 * refuses references back to objects, nesting deeper than kMaxNesting, unknown classes and schema
 * mismatches.
 */
#include "platform/Archive.h"

#include <algorithm>
#include <cmath>

#include <bit>
#include <utility>

#include "platform/Text.h"
#include "platform/Windows1252.h"

namespace vantra {
namespace {

// Reference tags.
constexpr uint16_t kNullTag = 0x0000;
constexpr uint16_t kNewClassTag = 0xFFFF;
constexpr uint16_t kClassTagBit = 0x8000;
constexpr uint16_t kBigTag = 0x7FFF;
constexpr uint32_t kBigClassBit = 0x80000000;
constexpr uint32_t kMaxIndex = 0x7FFFFFFE;

// String length prefixes.
constexpr uint8_t kLongLength = 0xFF;
constexpr uint16_t kWideMarker = 0xFFFE;
constexpr uint16_t kDwordLength = 0xFFFF;
constexpr uint32_t kQwordLength = 0xFFFFFFFF;

// Count prefix.
constexpr uint16_t kBigCount = 0xFFFF;

// Deeper nesting than any score has means a corrupt or hostile archive.
constexpr int kMaxNesting = 200;

bool IsHighSurrogate(char32_t u) {
    return u >= 0xD800 && u <= 0xDBFF;
}
bool IsLowSurrogate(char32_t u) {
    return u >= 0xDC00 && u <= 0xDFFF;
}

// UTF-16LE units to Windows-1252 bytes; a character outside the code page
// (a surrogate pair counting as one character) becomes '?'.
std::string Utf16ToWindows1252(std::string_view units) {
    std::string out;
    out.reserve(units.size() / 2);
    // Pairs of bytes form one unit, low byte first: 0x41 0x00 gives 0x0041. A trailing odd byte is
    // ignored.
    for (size_t i = 0; i + 1 < units.size(); i += 2) {
        char32_t u = static_cast<unsigned char>(units[i]) | (static_cast<unsigned char>(units[i + 1]) << 8);
        if (IsHighSurrogate(u) && i + 3 < units.size()) {
            char32_t next =
                static_cast<unsigned char>(units[i + 2]) | (static_cast<unsigned char>(units[i + 3]) << 8);
            // Only the low unit is skipped. The high unit alone goes to ByteForCodePoint, so the
            // pair yields one output byte.
            if (IsLowSurrogate(next)) i += 2;
        }
        int b = Windows1252::ByteForCodePoint(u);
        out += static_cast<char>(b < 0 ? '?' : b);
    }
    return out;
}

// Keeps track of how deeply object records nest while they load.
class NestingGuard {
public:
    // The depth is checked before it is raised, so at most kMaxNesting records can be loading at
    // once. The destructor lowers it again even when Serialize throws.
    explicit NestingGuard(int& depth) : m_depth(depth) {
        if (m_depth >= kMaxNesting)
            throw ArchiveError(ArchiveError::Cause::Generic, "objects nested too deeply");
        ++m_depth;
    }
    ~NestingGuard() { --m_depth; }
    NestingGuard(const NestingGuard&) = delete;
    NestingGuard& operator=(const NestingGuard&) = delete;

private:
    int& m_depth;
};

}  // namespace

Archive::Archive(bool storing, std::string bytes, ArchiveContext context, const ClassFactory& factory)
    : m_storing(storing), m_bytes(std::move(bytes)), m_context(context), m_factory(&factory) {
    // Index 0 is filled here so that the first index handed out, 1, lands at position 1 of
    // m_indexToClass.
    if (!storing) m_indexToClass.push_back(-1);  // index 0: the null reference
}

Archive Archive::ForStoring(ArchiveContext context, const ClassFactory& factory) {
    return Archive(true, {}, context, factory);
}

Archive Archive::ForLoading(std::string bytes, ArchiveContext context, const ClassFactory& factory) {
    return Archive(false, std::move(bytes), context, factory);
}

Archive Archive::ForStoringPacked(ArchiveContext context, const ClassFactory& factory) {
    Archive ar(true, {}, context, factory);
    ar.m_packer = std::make_unique<PackedBytesWriter>();
    return ar;
}

Archive Archive::ForLoadingPacked(const PackedBytes& bytes, ArchiveContext context, const ClassFactory& factory) {
    Archive ar(false, {}, context, factory);
    ar.m_unpacker = std::make_unique<PackedBytesReader>(bytes);
    // m_bytes starts empty. Remaining() counts from m_unpackedSize, so the first read unpacks.
    ar.m_unpackedSize = bytes.size;
    return ar;
}

Archive::Archive(Archive&&) noexcept = default;
Archive& Archive::operator=(Archive&&) noexcept = default;
Archive::~Archive() = default;

std::string Archive::TakeBytes() {
    m_position = 0;  // a loading archive ends up empty, not past its end
    return std::exchange(m_bytes, {});
}

PackedBytes Archive::TakePacked() {
    RequireStoring();
    // The packer is reset below, so a second call also lands here.
    if (!m_packer) throw ArchiveError(ArchiveError::Cause::Generic, "the archive does not pack its bytes");
    // Bytes still buffered below kPackStep must reach the packer before Finish.
    m_packer->Write(m_bytes);
    m_bytes.clear();
    PackedBytes packed = m_packer->Finish();
    m_packer.reset();
    return packed;
}

// ---- packing --------------------------------------------------------------

namespace {
// How much a packing archive holds before it packs it, and an unpacking one
// unpacks at a time: a quarter of a MiB, so that a long score packed beside
// itself adds little to it while it is packed (the bytes held grow by
// doubling to twice the step).
constexpr size_t kPackStep = size_t{256} << 10;
}  // namespace

// Runs after every write, so the buffer is handed over once it reaches 262144 bytes.
void Archive::PackWhenLong() {
    if (m_packer && m_bytes.size() >= kPackStep) {
        m_packer->Write(m_bytes);
        m_bytes.clear();
    }
}

void Archive::Unpack(uint64_t count) {
    // What was read is let go; the rest moves to the front.
    m_bytes.erase(0, m_position);
    m_dropped += m_position;
    m_position = 0;
    // At least a full step is unpacked unless less remains. For example, asking for 10 bytes with
    // 100000 of 1000000 left unread unpacks 100000 bytes.
    const uint64_t wanted = std::min<uint64_t>(std::max<uint64_t>(count, kPackStep), m_unpackedSize - m_dropped);
    while (m_bytes.size() < wanted) {
        // A reader that gives nothing before the promised size is reached means the packed bytes
        // are shorter than they claim.
        if (m_unpacker->ReadInto(m_bytes, static_cast<size_t>(wanted - m_bytes.size())) == 0) {
            throw ArchiveError(ArchiveError::Cause::Generic, "the packed bytes end early");
        }
    }
}

// ---- checks ---------------------------------------------------------------

void Archive::RequireStoring() const {
    if (!m_storing) throw ArchiveError(ArchiveError::Cause::ReadOnly);
}

void Archive::RequireLoading() const {
    if (m_storing) throw ArchiveError(ArchiveError::Cause::WriteOnly);
}

void Archive::RequireUnread(uint64_t count) {
    // Unpacks only when the request fits in what is left overall but not in what is held. A
    // request beyond the end skips unpacking and throws below.
    if (m_unpacker && count <= Remaining() && count > m_bytes.size() - m_position) Unpack(count);
    if (count > Remaining()) ThrowEndOfFile(std::to_string(count) + " bytes");
}

void Archive::ThrowEndOfFile(const std::string& needed) const {
    throw ArchiveError(ArchiveError::Cause::EndOfFile, needed + " needed at offset " +
                                                           std::to_string(m_position) + ", " +
                                                           std::to_string(Remaining()) + " left");
}

// ---- numbers --------------------------------------------------------------

template <class T>
void Archive::WriteLittleEndian(T value) {
    RequireStoring();
    // Byte i carries bits 8i to 8i+7, so 0x1234 is stored as 0x34 then 0x12.
    for (size_t i = 0; i < sizeof(T); ++i) m_bytes += static_cast<char>((value >> (8 * i)) & 0xFF);
    PackWhenLong();
}

template <class T>
T Archive::ReadLittleEndian() {
    RequireLoading();
    RequireUnread(sizeof(T));
    T value = 0;
    for (size_t i = 0; i < sizeof(T); ++i) {
        // Going through unsigned char first keeps a byte of 0x80 or more from sign-extending into
        // the higher bits.
        value |= static_cast<T>(static_cast<unsigned char>(m_bytes[m_position + i])) << (8 * i);
    }
    m_position += sizeof(T);
    return value;
}

void Archive::WriteByte(uint8_t value) {
    WriteLittleEndian(value);
}
void Archive::WriteWord(uint16_t value) {
    WriteLittleEndian(value);
}
void Archive::WriteDword(uint32_t value) {
    WriteLittleEndian(value);
}
void Archive::WriteInt16(int16_t value) {
    WriteLittleEndian(static_cast<uint16_t>(value));
}
void Archive::WriteInt32(int32_t value) {
    WriteLittleEndian(static_cast<uint32_t>(value));
}
void Archive::WriteFloat(float value) {
    WriteLittleEndian(std::bit_cast<uint32_t>(value));
}

uint8_t Archive::ReadByte() {
    return ReadLittleEndian<uint8_t>();
}
uint16_t Archive::ReadWord() {
    return ReadLittleEndian<uint16_t>();
}
uint32_t Archive::ReadDword() {
    return ReadLittleEndian<uint32_t>();
}
int16_t Archive::ReadInt16() {
    return static_cast<int16_t>(ReadLittleEndian<uint16_t>());
}
int32_t Archive::ReadInt32() {
    return static_cast<int32_t>(ReadLittleEndian<uint32_t>());
}
float Archive::ReadFloat() {
    return std::bit_cast<float>(ReadLittleEndian<uint32_t>());
}
int32_t Archive::ReadInt32Within(int32_t low, int32_t high) {
    // For example, ReadInt32Within(0, 100) on a stored -5 gives 0.
    return std::clamp(ReadInt32(), low, high);
}
float Archive::ReadFloatWithin(float low, float high, float fallback) {
    const float value = ReadFloat();
    // The finiteness test comes before clamp, so an infinity gives fallback, not high.
    return std::isfinite(value) ? std::clamp(value, low, high) : fallback;
}

void Archive::WriteBytes(std::string_view bytes) {
    RequireStoring();
    m_bytes.append(bytes);
    PackWhenLong();
}

std::string Archive::ReadBytes(size_t count) {
    RequireLoading();
    RequireUnread(count);
    std::string bytes = m_bytes.substr(m_position, count);
    m_position += count;
    return bytes;
}

// ---- strings and counts ---------------------------------------------------

void Archive::WriteString(std::string_view utf8) {
    RequireStoring();
    std::string bytes = Windows1252::FromUtf8(utf8);
    const bool plain = std::all_of(utf8.begin(), utf8.end(), [](char c) { return (c & 0x80) == 0; });
    // Pure ASCII always survives the code page, so only other text is round-tripped. Once text is
    // lost the flag stays set.
    if (!plain && !m_lostText) m_lostText = Windows1252::ToUtf8(bytes) != utf8;
    WriteStringLength(bytes.size());
    WriteBytes(bytes);
}

std::string Archive::ReadString() {
    bool wide = false;
    uint64_t length = ReadStringLength(wide);
    if (wide) return Windows1252::ToUtf8(ReadWideCharacters(length));
    // Checked while the length is still 64-bit, so a huge stored length throws EndOfFile instead
    // of being cut short by the cast.
    RequireUnread(length);
    return Windows1252::ToUtf8(ReadBytes(static_cast<size_t>(length)));
}

void Archive::WriteStringLength(uint64_t length) {
    // For example, 300 is written as 0xFF then the word 0x012C, and 70000 as 0xFF, 0xFFFF and a
    // dword. The word form stops below 0xFFFE because that value marks wide strings.
    if (length < kLongLength) return WriteByte(static_cast<uint8_t>(length));
    WriteByte(kLongLength);
    if (length < kWideMarker) return WriteWord(static_cast<uint16_t>(length));
    WriteWord(kDwordLength);
    if (length < kQwordLength) return WriteDword(static_cast<uint32_t>(length));
    WriteDword(kQwordLength);
    WriteLittleEndian<uint64_t>(length);
}

// The length prefix, in characters; wide tells whether a 16-bit-character
// marker came first.
uint64_t Archive::ReadStringLength(bool& wide) {
    wide = false;
    uint8_t byteLength = ReadByte();
    if (byteLength < kLongLength) return byteLength;
    uint16_t wordLength = ReadWord();
    // After the wide marker the whole byte/word/dword chain starts over for the real length.
    if (wordLength == kWideMarker) {
        wide = true;
        byteLength = ReadByte();
        if (byteLength < kLongLength) return byteLength;
        wordLength = ReadWord();
    }
    if (wordLength < kDwordLength) return wordLength;
    uint32_t dwordLength = ReadDword();
    if (dwordLength < kQwordLength) return dwordLength;
    return ReadLittleEndian<uint64_t>();
}

std::string Archive::ReadWideCharacters(uint64_t length) {
    // Comparing against half of what remains avoids multiplying a hostile length by 2 before it is
    // known to fit.
    if (length > Remaining() / 2) ThrowEndOfFile(std::to_string(length) + " 16-bit characters");
    return Utf16ToWindows1252(ReadBytes(static_cast<size_t>(length) * 2));
}

void Archive::WriteCount(uint32_t count) {
    // For example, 70000 is written as 0xFFFF followed by the dword 70000.
    if (count < kBigCount) return WriteWord(static_cast<uint16_t>(count));
    WriteWord(kBigCount);
    WriteDword(count);
}

uint32_t Archive::ReadCount() {
    uint16_t wordCount = ReadWord();
    uint32_t count = wordCount == kBigCount ? ReadDword() : wordCount;
    // Each element takes at least a byte, so a count beyond the unread bytes is rejected before a
    // caller reserves room for it.
    RequireUnread(count);
    return count;
}

// ---- storing objects ------------------------------------------------------

void Archive::WriteObject(const ArchiveObject* object) {
    RequireStoring();
    if (!object) return WriteWord(kNullTag);
    WriteClassTag(*object);
    // Consumes an index as CreateObject does on loading, keeping both counters in step.
    NextIndex();  // the object's own index; files never refer back to it
    // Serialize serves loading as well and so is not const.
    const_cast<ArchiveObject*>(object)->Serialize(*this);
}

void Archive::WriteClassTag(const ArchiveObject& object) {
    std::string_view name = object.GetArchiveClassName();
    auto it = m_storedClasses.find(std::string(name));
    if (it == m_storedClasses.end()) return WriteNewClass(name);
    uint32_t index = it->second;
    // For example, class index 3 is written as 0x8003. From 0x7FFF on, it is written as 0x7FFF and
    // then the index with the top dword bit set.
    if (index < kBigTag) return WriteWord(static_cast<uint16_t>(kClassTagBit | index));
    WriteWord(kBigTag);
    WriteDword(kBigClassBit | index);
}

// Announces a class. Only registered classes are written, so that every
// archive stored can be loaded again.
void Archive::WriteNewClass(std::string_view name) {
    std::optional<uint16_t> schema = m_factory->SchemaOf(name);
    if (!schema) {
        throw ArchiveError(ArchiveError::Cause::BadClass,
                           "class " + text::QuotedExcerpt(name) + " is not registered for archives");
    }
    // Order: new-class tag, schema, name length, name. ReadNewClass reads them back in that order.
    WriteWord(kNewClassTag);
    WriteWord(*schema);
    WriteWord(static_cast<uint16_t>(name.size()));
    WriteBytes(name);
    // The class takes its index after the announcement, before the object's own index is drawn in
    // WriteObject.
    m_storedClasses.emplace(std::string(name), NextIndex());
}

uint32_t Archive::NextIndex() {
    // Indices stay at or below 0x7FFFFFFE, so they never reach kBigClassBit in the dword tag.
    if (m_nextIndex > kMaxIndex) throw ArchiveError(ArchiveError::Cause::Generic, "too many objects");
    return m_nextIndex++;
}

// ---- loading objects ------------------------------------------------------

std::unique_ptr<ArchiveObject> Archive::ReadObject() {
    return ReadObjectChecked(nullptr);
}

// A null accept takes any class.
std::unique_ptr<ArchiveObject> Archive::ReadObjectChecked(AcceptFn accept) {
    RequireLoading();
    Tag tag = ReadTag();
    switch (tag.kind) {
        case Tag::Kind::Null:
            return nullptr;
        case Tag::Kind::ObjectIndex:
            // Stored objects are all distinct; a reference back to one is corrupt.
            throw ArchiveError(ArchiveError::Cause::BadIndex,
                               "reference to stored object " + std::to_string(tag.index));
        case Tag::Kind::NewClass:
            return CreateObject(ReadNewClass(), accept);
        case Tag::Kind::ClassIndex:
            return CreateObject(LookUpClass(tag.index), accept);
    }
    throw ArchiveError(ArchiveError::Cause::BadIndex);
}

Archive::Tag Archive::ReadTag() {
    uint16_t word = ReadWord();
    if (word == kNullTag) return {Tag::Kind::Null};
    if (word == kNewClassTag) return {Tag::Kind::NewClass};
    if (word == kBigTag) {
        uint32_t big = ReadDword();
        if (big & kBigClassBit) return {Tag::Kind::ClassIndex, big & ~kBigClassBit};
        // A dword of 0 is the null reference, 0x80000005 is class index 5, and any other value is
        // an object index.
        return big == 0 ? Tag{Tag::Kind::Null} : Tag{Tag::Kind::ObjectIndex, big};
    }
    if (word & kClassTagBit) return {Tag::Kind::ClassIndex, static_cast<uint32_t>(word & ~kClassTagBit)};
    return {Tag::Kind::ObjectIndex, word};
}

// Reads a class announcement: schema, name length and name.
const Archive::LoadedClass& Archive::ReadNewClass() {
    uint16_t schema = ReadWord();
    // The name's length is one word, bounded by ReadBytes against the unread bytes.
    std::string name = ReadBytes(ReadWord());
    std::optional<ClassFactory::ClassInfo> info = m_factory->Find(name);
    if (!info)
        throw ArchiveError(ArchiveError::Cause::BadClass, "unknown class " + text::QuotedExcerpt(name));
    if (info->schema != schema) {
        throw ArchiveError(ArchiveError::Cause::BadSchema,
                           "class " + text::QuotedExcerpt(name) + " stored with schema " +
                               std::to_string(schema) + ", expected " + std::to_string(info->schema));
    }
    m_indexToClass.push_back(static_cast<int>(m_loadedClasses.size()));
    // The deque keeps the returned reference valid while nested records append further classes.
    m_loadedClasses.push_back({std::move(name), std::move(info->creator)});
    return m_loadedClasses.back();
}

const Archive::LoadedClass& Archive::LookUpClass(uint32_t index) const {
    // Index 0 is the null reference and object indices hold -1, so neither names a class.
    if (index == 0 || index >= m_indexToClass.size() || m_indexToClass[index] < 0) {
        throw ArchiveError(ArchiveError::Cause::BadIndex,
                           "class index " + std::to_string(index) + " was never announced");
    }
    return m_loadedClasses[static_cast<size_t>(m_indexToClass[index])];
}

std::unique_ptr<ArchiveObject> Archive::CreateObject(const LoadedClass& cls, AcceptFn accept) {
    std::unique_ptr<ArchiveObject> object = cls.creator();
    if (!object)
        throw ArchiveError(ArchiveError::Cause::BadClass, "class " + cls.name + " cannot be created");
    // Checked before LoadRecord, so no bytes of a rejected record are read.
    if (accept && !accept(*object)) {
        throw ArchiveError(ArchiveError::Cause::BadClass,
                           "object of class " + cls.name + " where another class is expected");
    }
    // The object's index is taken before its record loads, so classes announced inside it get
    // later numbers, as when storing.
    m_indexToClass.push_back(-1);
    LoadRecord(*object);
    return object;
}

void Archive::LoadRecord(ArchiveObject& object) {
    NestingGuard guard(m_depth);
    object.Serialize(*this);
}

}  // namespace vantra
