/*
 * Tests the archive format by storing small classes shaped like a score's staff, bar and note,
 * comparing the bytes against sequences built by hand, then loading them back through a class
 * factory. `ByteString` spells out the expected bytes (little-endian words and dwords, class
 * announcements, note records). `TestFactory` registers the test classes once, and `Storing` and
 * `Loading` bind each archive to that factory with an empty context. `CauseOf` turns a thrown
 * `ArchiveError` into its cause, so broken-input cases compare causes rather than messages. Each
 * `Serialize` must read its fields in exactly the order it writes them, because the hand-built
 * bytes follow that order.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "platform/Archive.h"
#include "platform/ArchiveError.h"
#include "platform/ClassFactory.h"

namespace vantra {
namespace {

// ---- small archivable classes shaped like the score's staff, bar and note --

template <class T>
bool SameObjects(const std::vector<std::unique_ptr<T>>& a, const std::vector<std::unique_ptr<T>>& b) {
    // `std::equal` over both ranges compares lengths first, so lists of different sizes are
    // unequal; equal-sized lists are compared element by element through the pointees'
    // `operator==`.
    return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                      [](const auto& x, const auto& y) { return *x == *y; });
}

class CNote : public ArchiveObject {
public:
    CNote() = default;
    CNote(uint8_t pitch, uint16_t duration, std::string text)
        : m_pitch(pitch), m_duration(duration), m_text(std::move(text)) {}

    const char* GetArchiveClassName() const override { return "CNote"; }
    // The record is one byte of pitch, a word of duration, then a string. `ByteString::Note`
    // builds the same layout, so a change to either branch must also be made there and in the
    // other branch.
    void Serialize(Archive& ar) override {
        if (ar.IsStoring()) {
            ar.WriteByte(m_pitch);
            ar.WriteWord(m_duration);
            ar.WriteString(m_text);
        } else {
            m_pitch = ar.ReadByte();
            m_duration = ar.ReadWord();
            m_text = ar.ReadString();
        }
    }
    bool operator==(const CNote& o) const {
        return m_pitch == o.m_pitch && m_duration == o.m_duration && m_text == o.m_text;
    }

    uint8_t m_pitch = 0;
    uint16_t m_duration = 0;
    std::string m_text;
};

// Its notes are written as an object list inside the bar's record, so note classes and objects
// take indexes from the same counter as the staffs and bars around them.
class CBar : public ArchiveObject {
public:
    CBar() = default;
    explicit CBar(int32_t number) : m_number(number) {}

    const char* GetArchiveClassName() const override { return "CBar"; }
    void Serialize(Archive& ar) override {
        if (ar.IsStoring()) {
            ar.WriteInt32(m_number);
            ar.WriteObjectList(m_notes);
        } else {
            m_number = ar.ReadInt32();
            m_notes = ar.ReadObjectList<CNote>();
        }
    }
    bool operator==(const CBar& o) const { return m_number == o.m_number && SameObjects(m_notes, o.m_notes); }

    int32_t m_number = 0;
    std::vector<std::unique_ptr<CNote>> m_notes;
};

class CStaff : public ArchiveObject {
public:
    CStaff() = default;
    explicit CStaff(std::string name) : m_name(std::move(name)) {}

    const char* GetArchiveClassName() const override { return "CStaff"; }
    // A staff's bars are written inside the staff's record, so a staff list gives the three-level
    // nesting that `TwoStaffsBytes` spells out.
    void Serialize(Archive& ar) override {
        if (ar.IsStoring()) {
            ar.WriteString(m_name);
            ar.WriteObjectList(m_bars);
        } else {
            m_name = ar.ReadString();
            m_bars = ar.ReadObjectList<CBar>();
        }
    }
    bool operator==(const CStaff& o) const { return m_name == o.m_name && SameObjects(m_bars, o.m_bars); }

    std::string m_name;
    std::vector<std::unique_ptr<CBar>> m_bars;
};

// Holds one object of any class, so records can nest without limit.
class CBox : public ArchiveObject {
public:
    // `ReadObject` returns whichever registered class the tag names, which lets the nesting tests
    // chain boxes to any depth.
    const char* GetArchiveClassName() const override { return "CBox"; }
    void Serialize(Archive& ar) override {
        if (ar.IsStoring()) {
            ar.WriteObject(m_inner.get());
        } else {
            m_inner = ar.ReadObject();
        }
    }
    std::unique_ptr<ArchiveObject> m_inner;
};

// Registered, but without an archive form of its own.
class CPlain : public ArchiveObject {
public:
    // It keeps `ArchiveObject`'s default `Serialize`. `ClassesWithoutArchiveFormAreNotStored`
    // expects `WriteObject` to refuse it with `BadClass` even though the factory knows the name.
    const char* GetArchiveClassName() const override { return "CPlain"; }
};

// Never registered.
class CStray : public CNote {
public:
    // It inherits a working `Serialize` from `CNote` but is never registered, so storing it must
    // fail on its name alone.
    const char* GetArchiveClassName() const override { return "CStray"; }
};

const ClassFactory& TestFactory() {
    static ClassFactory factory;
    // The lambda runs once, at the first call, under C++'s function-local static initialisation.
    // Every caller then gets the same factory with all five classes registered, with no schema
    // given, which the test factory's schema of 0 relies on.
    static const bool registered = [] {
        factory.Register("CStaff", [] { return std::make_unique<CStaff>(); });
        factory.Register("CBar", [] { return std::make_unique<CBar>(); });
        factory.Register("CNote", [] { return std::make_unique<CNote>(); });
        factory.Register("CBox", [] { return std::make_unique<CBox>(); });
        factory.Register("CPlain", [] { return std::make_unique<CPlain>(); });
        return true;
    }();
    (void)registered;
    return factory;
}

// Builds expected archive bytes by hand, little-endian.
class ByteString {
public:
    ByteString& Byte(uint8_t b) {
        m_bytes += static_cast<char>(b);
        return *this;
    }
    // Low byte first, e.g. 0x1234 appends 34 12.
    ByteString& Word(uint16_t w) { return Byte(w & 0xFF).Byte(w >> 8); }
    // Low word first, so 0xDEADBEEF appends EF BE AD DE.
    ByteString& Dword(uint32_t d) { return Word(d & 0xFFFF).Word(d >> 16); }
    ByteString& Raw(std::string_view s) {
        m_bytes += s;
        return *this;
    }
    // Only matches the archive's form for lengths below 255. At 255 the archive writes FF then a
    // word (see `LengthPrefixesAtEveryBoundary`), and the cast keeps just the low byte of longer
    // lengths. The bytes go in raw, so callers pass Windows-1252 bytes, as "f\xE9" in
    // `TwoStaffsBytes`.
    ByteString& ShortString(std::string_view s) { return Byte(static_cast<uint8_t>(s.size())).Raw(s); }
    ByteString& NewClass(std::string_view name, uint16_t schema = 0) {
        // A new class: the 0xFFFF tag, the schema word, the name's length as a word, then the
        // name. The class takes the next index of the archive's counter.
        return Word(0xFFFF).Word(schema).Word(static_cast<uint16_t>(name.size())).Raw(name);
    }
    // A CNote record.
    ByteString& Note(uint8_t pitch, uint16_t duration, std::string_view text) {
        // Same order as `CNote::Serialize`.
        return Byte(pitch).Word(duration).ShortString(text);
    }
    const std::string& Str() const { return m_bytes; }

private:
    std::string m_bytes;
};

// ---- helpers ----------------------------------------------------------------

using Cause = ArchiveError::Cause;

Archive Storing() {
    return Archive::ForStoring({}, TestFactory());
}
Archive Loading(std::string bytes) {
    return Archive::ForLoading(std::move(bytes), {}, TestFactory());
}

// Runs fn and returns the cause of the ArchiveError it throws (None if none).
template <class Fn>
Cause CauseOf(Fn&& fn) {
    // Only `ArchiveError` is caught; any other exception propagates to the test. A call that
    // returns normally gives `None`.
    try {
        fn();
    } catch (const ArchiveError& e) {
        return e.GetCause();
    }
    return Cause::None;
}

std::string Hex(std::string_view bytes) {
    // Hex text makes a failed comparison print readable bytes, e.g. "\x34\x12" becomes "34 12".
    static const char* kDigits = "0123456789ABCDEF";
    std::string out;
    for (unsigned char c : bytes) {
        if (!out.empty()) out += ' ';
        out += kDigits[c >> 4];
        out += kDigits[c & 0xF];
    }
    return out;
}

// ---- numbers ---------------------------------------------------------------

TEST(ArchiveNumbers, StoreLittleEndianAndReadBack) {
    struct Case {
        const char* what;
        void (*write)(Archive&);
        bool (*readBack)(Archive&);
        std::string bytes;
    };
    constexpr float kInf = std::numeric_limits<float>::infinity();
    // Literals containing a zero byte are built with an explicit length so they are not cut at the
    // first null. -123456 is 0xFFFE1DC0 in two's complement, stored C0 1D FE FF; 1.0f is
    // 0x3F800000, stored 00 00 80 3F.
    const Case cases[] = {
        {"byte", [](Archive& a) { a.WriteByte(0xA5); }, [](Archive& a) { return a.ReadByte() == 0xA5; },
         "\xA5"},
        {"word", [](Archive& a) { a.WriteWord(0x1234); }, [](Archive& a) { return a.ReadWord() == 0x1234; },
         "\x34\x12"},
        {"dword", [](Archive& a) { a.WriteDword(0xDEADBEEF); },
         [](Archive& a) { return a.ReadDword() == 0xDEADBEEF; }, "\xEF\xBE\xAD\xDE"},
        {"int16 -2", [](Archive& a) { a.WriteInt16(-2); }, [](Archive& a) { return a.ReadInt16() == -2; },
         "\xFE\xFF"},
        {"int32 -1", [](Archive& a) { a.WriteInt32(-1); }, [](Archive& a) { return a.ReadInt32() == -1; },
         "\xFF\xFF\xFF\xFF"},
        {"int32 min", [](Archive& a) { a.WriteInt32(std::numeric_limits<int32_t>::min()); },
         [](Archive& a) { return a.ReadInt32() == std::numeric_limits<int32_t>::min(); },
         std::string("\x00\x00\x00\x80", 4)},
        {"int32 -123456", [](Archive& a) { a.WriteInt32(-123456); },
         [](Archive& a) { return a.ReadInt32() == -123456; }, "\xC0\x1D\xFE\xFF"},
        {"float 1", [](Archive& a) { a.WriteFloat(1.0f); }, [](Archive& a) { return a.ReadFloat() == 1.0f; },
         std::string("\x00\x00\x80\x3F", 4)},
        {"float -2.5", [](Archive& a) { a.WriteFloat(-2.5f); },
         [](Archive& a) { return a.ReadFloat() == -2.5f; }, std::string("\x00\x00\x20\xC0", 4)},
        {"float 0.1", [](Archive& a) { a.WriteFloat(0.1f); },
         [](Archive& a) { return a.ReadFloat() == 0.1f; }, "\xCD\xCC\xCC\x3D"},
        {"float inf", [](Archive& a) { a.WriteFloat(kInf); },
         [](Archive& a) { return a.ReadFloat() == kInf; }, std::string("\x00\x00\x80\x7F", 4)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Archive out = Storing();
        c.write(out);
        EXPECT_EQ(Hex(out.Bytes()), Hex(c.bytes));
        Archive in = Loading(out.Bytes());
        EXPECT_TRUE(c.readBack(in));
        // `AtEnd` shows the read consumed exactly the width that was written.
        EXPECT_TRUE(in.AtEnd());
    }
}

TEST(ArchiveNumbers, WrongDirectionIsRefused) {
    Archive out = Storing();
    Archive in = Loading("\x01\x02");
    EXPECT_EQ(CauseOf([&] { out.ReadByte(); }), Cause::WriteOnly);
    EXPECT_EQ(CauseOf([&] { out.ReadString(); }), Cause::WriteOnly);
    EXPECT_EQ(CauseOf([&] { out.ReadObject(); }), Cause::WriteOnly);
    EXPECT_EQ(CauseOf([&] { in.WriteWord(1); }), Cause::ReadOnly);
    EXPECT_EQ(CauseOf([&] { in.WriteString("x"); }), Cause::ReadOnly);
    EXPECT_EQ(CauseOf([&] { in.WriteObject(nullptr); }), Cause::ReadOnly);
    // A wrong-direction call is refused before anything moves: the loading archive stays at 0 and
    // the storing one stays empty.
    EXPECT_EQ(in.Position(), 0u);
    EXPECT_TRUE(out.Bytes().empty());
}

TEST(ArchiveNumbers, TakingTheBufferOfALoadingArchiveLeavesItAtItsEnd) {
    Archive in = Loading("\x01\x02\x03");
    in.ReadWord();
    // Taking the buffer returns all of it, the two bytes already read included, and leaves the
    // archive at its end, so the next read is `EndOfFile`.
    EXPECT_EQ(in.TakeBytes(), "\x01\x02\x03");
    EXPECT_TRUE(in.AtEnd());
    EXPECT_EQ(CauseOf([&] { in.ReadByte(); }), Cause::EndOfFile);
}

TEST(ArchiveNumbers, ReadingPastTheEndKeepsThePosition) {
    Archive in = Loading("\x01\x02\x03");
    EXPECT_EQ(in.ReadWord(), 0x0201);
    // A word needs two bytes and only one remains; the failed read consumes nothing, so position 2
    // stays and the last byte still reads as 3.
    EXPECT_EQ(CauseOf([&] { in.ReadWord(); }), Cause::EndOfFile);
    EXPECT_EQ(in.Position(), 2u);
    EXPECT_EQ(in.ReadByte(), 3);
    EXPECT_EQ(CauseOf([&] { in.ReadByte(); }), Cause::EndOfFile);
}

// ---- strings ---------------------------------------------------------------

// Text of n Windows-1252 bytes in UTF-8; starts with 'é' (two UTF-8 bytes,
// one stored byte) so a prefix counted in UTF-8 bytes shows.
std::string TextOfLength(size_t n) {
    // n characters stored as n bytes but written as n+1 UTF-8 bytes when n > 0, because the first,
    // é, takes two. A prefix counted in UTF-8 bytes would be one too large and fail the size
    // check.
    std::string utf8;
    for (size_t i = 0; i < n; ++i)
        utf8 += i == 0 ? "\u00E9" : std::string(1, static_cast<char>('a' + i % 26));
    return utf8;
}

TEST(ArchiveStrings, LengthPrefixesAtEveryBoundary) {
    struct Case {
        size_t length;
        std::string prefix;
    };
    // Below 255 one length byte. From 255 to 65533 the byte FF and a word, so 255 gives FF FF 00.
    // From 65534 up FF FF FF and a dword, since the words FFFE and FFFF are taken as markers. So
    // 70000 = 0x11170 gives FF FF FF 70 11 01 00.
    const Case cases[] = {
        {0, std::string("\x00", 1)},
        {254, "\xFE"},
        {255, std::string("\xFF\xFF\x00", 3)},
        {65533, "\xFF\xFD\xFF"},
        {65534, std::string("\xFF\xFF\xFF\xFE\xFF\x00\x00", 7)},
        {65535, std::string("\xFF\xFF\xFF\xFF\xFF\x00\x00", 7)},
        {70000, std::string("\xFF\xFF\xFF\x70\x11\x01\x00", 7)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.length);
        const std::string text = TextOfLength(c.length);
        Archive out = Storing();
        out.WriteString(text);
        ASSERT_EQ(out.Bytes().size(), c.prefix.size() + c.length);
        EXPECT_EQ(Hex(out.Bytes().substr(0, c.prefix.size())), Hex(c.prefix));
        if (c.length > 0) {
            // é is stored as the single Windows-1252 byte E9 right after the prefix.
            EXPECT_EQ(out.Bytes()[c.prefix.size()], '\xE9');
        }
        Archive in = Loading(out.Bytes());
        EXPECT_EQ(in.ReadString(), text);
        EXPECT_TRUE(in.AtEnd());
    }
}

TEST(ArchiveStrings, StoresWindows1252AndQuestionMarks) {
    Archive out = Storing();
    // Five characters are stored: the euro as 80, 5, space, the CJK character as '?', the cedilla
    // as B8. The '?' stays '?' on reading, so the lost character is not recovered.
    out.WriteString("\u20AC5 \u4E2D\u00B8");  // euro, CJK, cedilla separator
    EXPECT_EQ(Hex(out.Bytes()), Hex("\x05\x80"
                                    "5 ?\xB8"));
    Archive in = Loading(out.Bytes());
    EXPECT_EQ(in.ReadString(), "\u20AC5 ?\u00B8");
}

// An archive tells whether a text it stored would read back otherwise:
// only a character the code page lacks loses anything, whichever texts
// came before it.
TEST(ArchiveStrings, TellsWhetherATextLostACharacter) {
    struct Case {
        std::vector<std::string> texts;
        bool lost;
    };
    const Case cases[] = {
        {{}, false},
        {{"plain", ""}, false},
        {{"\u00E9t\u00E9 \u20AC5 \u2019"}, false},  // accents, euro, curly quote: all in the code page
        {{"The 78th\u2032s"}, true},               // a prime is not
        {{"\u4E2D", "plain"}, true},
        {{"plain", "caf\u00E9", "\u0151"}, true},  // o with double acute, after kept texts
    };
    for (const Case& c : cases) {
        Archive out = Storing();
        for (const std::string& text : c.texts) out.WriteString(text);
        // `LostText` stays true once any written text had a character outside the code page,
        // whatever texts came before or after.
        EXPECT_EQ(out.LostText(), c.lost) << (c.texts.empty() ? std::string("(none)") : c.texts.back());
    }
}

// A string stored with 16-bit characters: the marker, the length in
// characters, then UTF-16LE units.
std::string WideString(const std::u16string& units) {
    ByteString b;
    // FF then the word FFFE marks 16-bit characters. The count after it is a byte below 255, else
    // FF and a word, and counts UTF-16 units as this helper writes them.
    b.Byte(0xFF).Word(0xFFFE);
    if (units.size() < 255) {
        b.Byte(static_cast<uint8_t>(units.size()));
    } else {
        b.Byte(0xFF).Word(static_cast<uint16_t>(units.size()));
    }
    for (char16_t u : units) b.Word(u);
    return b.Str();
}

TEST(ArchiveStrings, SixteenBitCharactersReadAsTheir8BitForm) {
    struct Case {
        const char* what;
        std::u16string units;
        std::string utf8;
    };
    const Case cases[] = {
        {"empty", u"", ""},
        {"ascii", u"Hi", "Hi"},
        {"latin-1", u"caf\u00E9", "caf\u00E9"},
        {"1252 special range", u"\u20AC\u201C", "\u20AC\u201C"},
        {"outside 1252", u"a\u4E2Db", "a?b"},
        {"surrogate pair is one character", u"x\U0001F3B5y", "x?y"},
        {"lone surrogate", std::u16string(1, char16_t(0xD800)) + u"z", "?z"},
        {"long", std::u16string(300, u'\u00E9'),
         [] {
             std::string s;
             for (int i = 0; i < 300; ++i) s += "\u00E9";
             return s;
         }()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The trailing 07 proves the reader took exactly the announced units: reading the next
        // byte must give 7. A surrogate pair still becomes a single '?', and the 300-unit case
        // uses the FF-and-word count.
        Archive in = Loading(WideString(c.units) + "\x07");
        EXPECT_EQ(in.ReadString(), c.utf8);
        EXPECT_EQ(in.ReadByte(), 7);  // the string ended where it should
    }
}

// ---- counts ----------------------------------------------------------------

TEST(ArchiveCounts, WordOrEscapedDword) {
    struct Case {
        uint32_t count;
        std::string bytes;
    };
    // Counts below 0xFFFF take one word. 0xFFFF is the escape, so a count of 0xFFFF or more is
    // written FF FF and a dword, e.g. 0x10000 gives FF FF 00 00 01 00.
    const Case cases[] = {
        {0, std::string("\x00\x00", 2)},
        {0xFFFE, "\xFE\xFF"},
        {0xFFFF, std::string("\xFF\xFF\xFF\xFF\x00\x00", 6)},
        {0x10000, std::string("\xFF\xFF\x00\x00\x01\x00", 6)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.count);
        Archive out = Storing();
        out.WriteCount(c.count);
        EXPECT_EQ(Hex(out.Bytes()), Hex(c.bytes));
        // A count is only believed when the elements could follow.
        Archive in = Loading(out.Bytes() + std::string(c.count, '\0'));
        // The input is padded with one zero byte per element because `ReadCount` refuses a count
        // larger than the bytes left. With one byte fewer it throws `EndOfFile`, as the short case
        // checks.
        EXPECT_EQ(in.ReadCount(), c.count);
        EXPECT_EQ(in.Remaining(), c.count);
        if (c.count > 0) {
            Archive shortIn = Loading(out.Bytes() + std::string(c.count - 1, '\0'));
            EXPECT_EQ(CauseOf([&] { shortIn.ReadCount(); }), Cause::EndOfFile);
        }
    }
}

// ---- object references -----------------------------------------------------

std::vector<std::unique_ptr<CStaff>> TwoStaffs() {
    // Two staffs of one and two bars, with an empty text, a negative bar number and a non-ASCII
    // text, so the expected bytes below cover each of those cases.
    std::vector<std::unique_ptr<CStaff>> staffs;
    auto first = std::make_unique<CStaff>("Pipes");
    auto bar1 = std::make_unique<CBar>(1);
    bar1->m_notes.push_back(std::make_unique<CNote>(7, 480, "A"));
    bar1->m_notes.push_back(std::make_unique<CNote>(8, 240, ""));
    auto bar2 = std::make_unique<CBar>(-2);
    bar2->m_notes.push_back(std::make_unique<CNote>(9, 960, "f\u00E9"));
    first->m_bars.push_back(std::move(bar1));
    first->m_bars.push_back(std::move(bar2));
    auto second = std::make_unique<CStaff>("Snare");
    auto bar3 = std::make_unique<CBar>(3);
    bar3->m_notes.push_back(std::make_unique<CNote>(21, 120, "x"));
    second->m_bars.push_back(std::move(bar3));
    staffs.push_back(std::move(first));
    staffs.push_back(std::move(second));
    return staffs;
}

// The bytes of TwoStaffs(), with the index each class and object takes.
std::string TwoStaffsBytes() {
    // Every new class and every object takes the next index of one counter, starting at 1. A later
    // object of a known class is tagged 0x8000 | class index, e.g. 0x8005 for `CNote` at index 5.
    // Bar number -2 is stored as FFFFFFFE.
    ByteString b;
    b.Word(2);                                     // two staffs
    b.NewClass("CStaff").ShortString("Pipes");     // class 1, staff 2
    b.Word(2);                                     //   two bars
    b.NewClass("CBar").Dword(1);                   //   class 3, bar 4
    b.Word(2);                                     //     two notes
    b.NewClass("CNote").Note(7, 480, "A");         //     class 5, note 6
    b.Word(0x8005).Note(8, 240, "");               //     note 7
    b.Word(0x8003).Dword(0xFFFFFFFE);              //   bar 8
    b.Word(1).Word(0x8005).Note(9, 960, "f\xE9");  //     note 9
    b.Word(0x8001).ShortString("Snare");           // staff 10
    b.Word(1).Word(0x8003).Dword(3);               //   bar 11
    b.Word(1).Word(0x8005).Note(21, 120, "x");     //     note 12
    return b.Str();
}

TEST(ArchiveObjects, StaffListTakesTheTagsOfTheSharedCounter) {
    auto staffs = TwoStaffs();
    Archive out = Storing();
    out.WriteObjectList(staffs);
    EXPECT_EQ(Hex(out.Bytes()), Hex(TwoStaffsBytes()));

    // `TakeBytes` hands the stored buffer to the loading archive.
    Archive in = Loading(out.TakeBytes());
    auto read = in.ReadObjectList<CStaff>();
    EXPECT_TRUE(in.AtEnd());
    EXPECT_TRUE(SameObjects(read, staffs));
}

TEST(ArchiveObjects, EachArchiveCountsFromOne) {
    auto staffs = TwoStaffs();
    for (int i = 0; i < 2; ++i) {
        Archive out = Storing();
        // The counter belongs to each archive, so storing again into a new archive gives the same
        // indexes and bytes.
        out.WriteObjectList(staffs);
        EXPECT_EQ(Hex(out.Bytes()), Hex(TwoStaffsBytes()));
    }
}

// Writes `fillers` notes (class 1, objects 2 .. fillers + 1), then two bars:
// the first announces CBar at index fillers + 2, the second refers to it.
TEST(ArchiveObjects, ClassIndexesFrom0x7FFFUseTheLongTag) {
    struct Case {
        uint32_t barClassIndex;
        std::string secondBarTag;
    };
    // The short class tag is 0x8000 | index. At index 0x7FFF it would be FFFF, the new-class
    // marker, so the word 7FFF follows with the dword 0x80000000 | index: for 0x7FFF that is FF 7F
    // FF 7F 00 80, and for 0x8000 it is FF 7F 00 80 00 80.
    const Case cases[] = {
        {0x7FFE, "\xFE\xFF"},
        {0x7FFF, std::string("\xFF\x7F\xFF\x7F\x00\x80", 6)},
        {0x8000, std::string("\xFF\x7F\x00\x80\x00\x80", 6)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.barClassIndex);
        // `CNote` takes index 1. Each write of the same note takes a fresh index, so the notes
        // fill 2 .. fillers + 1 and `CBar` lands at fillers + 2, the index under test; e.g. 0x7FFE
        // needs 0x7FFC fillers.
        const uint32_t fillers = c.barClassIndex - 2;
        CNote note(1, 2, "");
        CBar bar(5);
        Archive out = Storing();
        for (uint32_t i = 0; i < fillers; ++i) out.WriteObject(&note);
        out.WriteObject(&bar);
        const size_t secondBarAt = out.Bytes().size();
        out.WriteObject(&bar);
        EXPECT_EQ(Hex(out.Bytes().substr(secondBarAt, c.secondBarTag.size())), Hex(c.secondBarTag));

        Archive in = Loading(out.TakeBytes());
        for (uint32_t i = 0; i < fillers; ++i) ASSERT_TRUE(in.ReadObjectAs<CNote>());
        EXPECT_EQ(*in.ReadObjectAs<CBar>(), bar);
        EXPECT_EQ(*in.ReadObjectAs<CBar>(), bar);
        EXPECT_TRUE(in.AtEnd());
    }
}

TEST(ArchiveObjects, LongClassTagIsReadForSmallIndexesToo) {
    ByteString b;
    // The long tag 7FFF with dword 0x80000001 names class 1, which a short 0x8001 tag could also
    // name; the reader must take either form.
    b.NewClass("CNote").Note(1, 2, "a").Word(0x7FFF).Dword(0x80000001).Note(3, 4, "b");
    Archive in = Loading(b.Str());
    EXPECT_EQ(*in.ReadObjectAs<CNote>(), CNote(1, 2, "a"));
    EXPECT_EQ(*in.ReadObjectAs<CNote>(), CNote(3, 4, "b"));
}

TEST(ArchiveObjects, NullReferences) {
    Archive out = Storing();
    out.WriteObject(nullptr);
    EXPECT_EQ(Hex(out.Bytes()), "00 00");

    // Null can come as the short tag 00 00 or as 7FFF followed by the dword 0.
    Archive in = Loading(std::string("\x00\x00\xFF\x7F\x00\x00\x00\x00", 8));
    EXPECT_EQ(in.ReadObject(), nullptr);  // short null tag
    EXPECT_EQ(in.ReadObject(), nullptr);  // long form of index 0

    // A null list element carries nothing and is left out of the list.
    ByteString list;
    // A list count of 3 holding null, a note and null loads as one element.
    list.Word(3).Word(0).NewClass("CNote").Note(1, 2, "").Word(0);
    Archive listIn = Loading(list.Str());
    auto notes = listIn.ReadObjectList<CNote>();
    ASSERT_EQ(notes.size(), 1u);
    EXPECT_EQ(*notes[0], CNote(1, 2, ""));
}

TEST(ArchiveObjects, ListsAcceptRawPointers) {
    CNote a(1, 2, "a");
    CNote b(3, 4, "b");
    std::vector<const CNote*> notes{&a, &b};
    Archive out = Storing();
    out.WriteObjectList(notes);
    Archive in = Loading(out.TakeBytes());
    auto read = in.ReadObjectList<CNote>();
    ASSERT_EQ(read.size(), 2u);
    EXPECT_EQ(*read[0], a);
    EXPECT_EQ(*read[1], b);
}

// A record whose layout depends on the file version, as the score's do.
class CTempo : public ArchiveObject {
public:
    const char* GetArchiveClassName() const override { return "CTempo"; }
    void Serialize(Archive& ar) override {
        // Both directions take the layout from the archive's context, so a loader must set
        // `fileVersion` before it reads such a record.
        const bool hasBeat = ar.Context().fileVersion >= 3000;
        if (ar.IsStoring()) {
            ar.WriteWord(m_tempo);
            if (hasBeat) ar.WriteByte(m_beat);
        } else {
            m_tempo = ar.ReadWord();
            m_beat = hasBeat ? ar.ReadByte() : 0;
        }
    }
    uint16_t m_tempo = 0;
    uint8_t m_beat = 0;
};

TEST(ArchiveObjects, SerializeBranchesOnTheContextOfItsArchive) {
    ClassFactory factory;
    factory.Register("CTempo", [] { return std::make_unique<CTempo>(); });
    CTempo tempo;
    tempo.m_tempo = 90;
    tempo.m_beat = 4;
    struct Case {
        uint16_t version;
        size_t recordSize;
        uint8_t beatRead;
    };
    for (const Case& c : {Case{3011, 3, 4}, Case{2013, 2, 0}}) {
        SCOPED_TRACE(c.version);
        // The 3011 case stores the beat byte and the 2013 case does not, which is the 3 versus 2
        // in each case's record size.
        Archive out = Archive::ForStoring({c.version, 1}, factory);
        out.WriteWord(c.version);  // the version word comes first, as in a document
        out.WriteObject(&tempo);
        // The version word (2), the new-class tag, schema and name-length words (2 + 2 + 2), the
        // name "CTempo" (6), then the record itself.
        EXPECT_EQ(out.Bytes().size(), 2 + 2 + 2 + 2 + 6 + c.recordSize);

        Archive in = Archive::ForLoading(out.TakeBytes(), {}, factory);
        // As in a document, the version is read first and placed in the context before the record
        // that depends on it.
        in.Context().fileVersion = in.ReadWord();
        auto read = in.ReadObjectAs<CTempo>();
        EXPECT_EQ(read->m_tempo, 90);
        EXPECT_EQ(read->m_beat, c.beatRead);
        EXPECT_TRUE(in.AtEnd());
    }
}

// ---- packed archives -----------------------------------------------------------

// Staffs of many bars whose records, several MiB in all, cross the packing
// steps anywhere: in a number, a string or a class tag.
std::vector<std::unique_ptr<CStaff>> LongStaffs() {
    // Three staffs of 40000 bars with one to three notes each, and a text of up to 299 letters on
    // every fifth note. That makes more than 4 MiB stored, as the test asserts.
    std::vector<std::unique_ptr<CStaff>> staffs;
    for (int s = 0; s < 3; ++s) {
        auto staff = std::make_unique<CStaff>("Staff " + std::to_string(s));
        for (int b = 0; b < 40000; ++b) {
            auto bar = std::make_unique<CBar>(b * 7 - s);
            for (int n = 0; n < 1 + (b % 3); ++n) {
                std::string text = (b + n) % 5 == 0 ? std::string(static_cast<size_t>(b % 300), 'a' + n) : "";
                bar->m_notes.push_back(std::make_unique<CNote>(static_cast<uint8_t>(b % 21),
                                                               static_cast<uint16_t>(b + n), text));
            }
            staff->m_bars.push_back(std::move(bar));
        }
        staffs.push_back(std::move(staff));
    }
    return staffs;
}

TEST(ArchivePacked, StoresTheSameBytesPackedAndNeverHoldsThemWhole) {
    const auto staffs = LongStaffs();
    Archive plain = Storing();
    plain.WriteObjectList(staffs);
    Archive packing = Archive::ForStoringPacked({}, TestFactory());
    packing.WriteObjectList(staffs);
    const std::string bytes = plain.TakeBytes();
    ASSERT_GT(bytes.size(), size_t{4} << 20);
    // A packing archive keeps only a stretch unpacked, so `Bytes()` stays under a quarter of the
    // plain size while `TakePacked` returns the whole stream.
    EXPECT_LT(packing.Bytes().size(), bytes.size() / 4);  // only a stretch unpacked
    const PackedBytes packed = packing.TakePacked();
    // `size` is the unpacked length and `PackedSize()` the packed one.
    EXPECT_EQ(packed.size, bytes.size());
    EXPECT_LT(packed.PackedSize(), bytes.size() / 4);

    // Unpacked as it is read, the bytes are the plain archive's.
    Archive raw = Archive::ForLoadingPacked(packed, {}, TestFactory());
    // Position and remaining counts are in unpacked bytes, matching a plain archive over the same
    // data.
    EXPECT_EQ(raw.Remaining(), bytes.size());
    EXPECT_TRUE(raw.ReadBytes(bytes.size()) == bytes);
    EXPECT_TRUE(raw.AtEnd());

    Archive in = Archive::ForLoadingPacked(packed, {}, TestFactory());
    const auto read = in.ReadObjectList<CStaff>();
    EXPECT_TRUE(in.AtEnd());
    EXPECT_EQ(in.Position(), bytes.size());
    EXPECT_TRUE(SameObjects(read, staffs));
}

TEST(ArchivePacked, ReadsNumbersAndStringsAcrossEveryStepAndCountsItsPlace) {
    // Strings of every length around the step, so that their bytes and
    // their length prefixes fall on both sides of it.
    Archive out = Archive::ForStoringPacked({}, TestFactory());
    std::vector<std::string> texts;
    // Lengths of (1 << 16) * (i % 7) + i * 4097, e.g. i = 8 gives 65536 + 32776 = 98312. They
    // range from 0 through word-prefixed to dword-prefixed strings, so prefixes and contents fall
    // on both sides of the packing steps.
    for (size_t i = 0; i < 40; ++i) texts.push_back(std::string((size_t{1} << 16) * (i % 7) + i * 4097, 'x' + i % 3));
    for (size_t i = 0; i < texts.size(); ++i) {
        out.WriteDword(static_cast<uint32_t>(i));
        out.WriteString(texts[i]);
    }
    const PackedBytes packed = out.TakePacked();
    Archive in = Archive::ForLoadingPacked(packed, {}, TestFactory());
    size_t at = 0;
    for (size_t i = 0; i < texts.size(); ++i) {
        ASSERT_EQ(in.Position(), at);
        ASSERT_EQ(in.Remaining(), packed.size - at);
        ASSERT_EQ(in.ReadDword(), i);
        ASSERT_EQ(in.ReadString(), texts[i]) << i;
        at = in.Position();
    }
    EXPECT_TRUE(in.AtEnd());
    EXPECT_EQ(CauseOf([&] { in.ReadByte(); }), Cause::EndOfFile);
}

TEST(ArchivePacked, ShortOrDamagedPackedBytesAreRefused) {
    Archive out = Archive::ForStoringPacked({}, TestFactory());
    out.WriteObjectList(LongStaffs());
    const PackedBytes whole = out.TakePacked();
    struct Case {
        const char* what;
        PackedBytes bytes;
    };
    // The stream is held in pieces: it is cut and damaged across them.
    ASSERT_GT(whole.pieces.size(), 1u);
    // The cut keeps the first half of the packed bytes in total: each piece is shortened to what
    // is left of that half, so later pieces become empty.
    PackedBytes cut = whole;
    for (size_t keep = whole.PackedSize() / 2; std::string& piece : cut.pieces) {
        piece.resize(std::min(piece.size(), keep));
        keep -= piece.size();
    }
    PackedBytes claimsMore = whole;
    claimsMore.size += 10;
    PackedBytes flipped = whole;
    {
        // 64 packed bytes from a third of the way in are XORed with 0x5A, counting across piece
        // boundaries.
        const size_t from = flipped.PackedSize() / 3;
        size_t at = 0;
        for (std::string& piece : flipped.pieces) {
            for (char& byte : piece) {
                if (at >= from && at < from + 64) byte ^= 0x5A;
                ++at;
            }
        }
    }
    PackedBytes claimsLess = whole;
    claimsLess.size /= 2;
    for (const Case& c : {Case{"cut short", cut}, Case{"claims more", claimsMore}, Case{"damaged", flipped},
                          Case{"claims less", claimsLess}}) {
        SCOPED_TRACE(c.what);
        Archive in = Archive::ForLoadingPacked(c.bytes, {}, TestFactory());
        // Any cause is accepted; it must only not load silently.
        EXPECT_NE(CauseOf([&] { in.ReadObjectList<CStaff>(); }), Cause::None);
    }
}

TEST(ArchivePacked, OnlyAPackingArchiveHandsOverPackedBytes) {
    Archive plain = Storing();
    plain.WriteByte(1);
    // A plain storing archive has no packed form (`Generic`); a loading one cannot hand any over
    // (`ReadOnly`).
    EXPECT_EQ(CauseOf([&] { plain.TakePacked(); }), Cause::Generic);
    Archive loading = Loading("x");
    EXPECT_EQ(CauseOf([&] { loading.TakePacked(); }), Cause::ReadOnly);
}

// ---- broken input ------------------------------------------------------------

TEST(ArchiveObjects, EveryTruncationIsEndOfFile) {
    const std::string whole = TwoStaffsBytes();
    // Every prefix shorter than the whole, the empty one included, must give `EndOfFile` and no
    // other cause.
    for (size_t n = 0; n < whole.size(); ++n) {
        SCOPED_TRACE(n);
        Archive in = Loading(whole.substr(0, n));
        EXPECT_EQ(CauseOf([&] { in.ReadObjectList<CStaff>(); }), Cause::EndOfFile);
    }
}

TEST(ArchiveObjects, BrokenReferencesThrowTheirCause) {
    const std::string note = ByteString().NewClass("CNote").Note(1, 2, "").Str();
    struct Case {
        const char* what;
        std::string bytes;  // a list of notes
        Cause cause;
    };
    // Each case is a list of notes that breaks at one tag. Class tags must name an announced
    // class: not index 0, not an object index, not past the counter. Plain back-references are
    // refused even to a stored object. Names must match exactly, case included, and the schema
    // must match the factory's. A length or count beyond the input gives `EndOfFile`.
    const Case cases[] = {
        {"class index 0", ByteString().Word(1).Word(0x8000).Str(), Cause::BadIndex},
        {"class never announced", ByteString().Word(1).Word(0x8001).Str(), Cause::BadIndex},
        {"class tag naming an object", ByteString().Word(2).Raw(note).Word(0x8002).Note(1, 2, "").Str(),
         Cause::BadIndex},
        {"long class tag never announced", ByteString().Word(1).Word(0x7FFF).Dword(0x80000009).Str(),
         Cause::BadIndex},
        {"long class tag past the counter",
         ByteString().Word(2).Raw(note).Word(0x7FFF).Dword(0xFFFFFFFF).Str(), Cause::BadIndex},
        {"back-reference to an object", ByteString().Word(2).Raw(note).Word(0x0002).Str(), Cause::BadIndex},
        {"back-reference to a class index", ByteString().Word(2).Raw(note).Word(0x0001).Str(),
         Cause::BadIndex},
        {"back-reference never stored", ByteString().Word(1).Word(0x0042).Str(), Cause::BadIndex},
        {"long back-reference", ByteString().Word(2).Raw(note).Word(0x7FFF).Dword(2).Str(), Cause::BadIndex},
        {"unknown class", ByteString().Word(1).NewClass("CTune").Str(), Cause::BadClass},
        {"class name of another case", ByteString().Word(1).NewClass("cnote").Note(1, 2, "").Str(),
         Cause::BadClass},
        {"empty class name", ByteString().Word(1).NewClass("").Str(), Cause::BadClass},
        {"other schema", ByteString().Word(1).NewClass("CNote", 1).Note(1, 2, "").Str(), Cause::BadSchema},
        {"element of another class", ByteString().Word(1).NewClass("CBar").Dword(1).Word(0).Str(),
         Cause::BadClass},
        {"class name longer than the input",
         ByteString().Word(1).Word(0xFFFF).Word(0).Word(400).Raw("CN").Str(), Cause::EndOfFile},
        {"count larger than the input", ByteString().Word(0xFFFF).Dword(0x40000000).Str(), Cause::EndOfFile},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Archive in = Loading(c.bytes);
        EXPECT_EQ(CauseOf([&] { in.ReadObjectList<CNote>(); }), c.cause);
    }
}

// A corrupt file whose class name is read with its length word can hand the
// reader tens of kilobytes of binary as a name: the refusal quotes a short,
// printable excerpt of it, whatever it held.
TEST(ArchiveObjects, AnUnknownClassIsQuotedAsAShortPrintableExcerpt) {
    std::string binary;
    // The name arrives with a 16-bit length word, so 33000 bytes and 60000 letters both fit into
    // one class announcement.
    for (int i = 0; i < 33000; ++i) binary += static_cast<char>((i * 37 + 11) % 256);
    struct Case {
        const char* what;
        std::string name;
        std::string quoted;  // what the message quotes
    };
    // An empty quote means only the message's length and printability are checked. Otherwise
    // controls become '?' and a line break a space, and long names are cut to 40 characters
    // followed by an ellipsis.
    const Case cases[] = {
        {"33 KB of binary", binary, ""},
        {"a long name of letters", std::string(60000, 'C'), "\"" + std::string(40, 'C') + "\u2026\""},
        {"controls and a line break", "CN\x01o\nte\x7F", "\"CN?o te?\""},
        {"bytes that are not UTF-8", "C\xFF\xFENote", "\"C??Note\""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Archive in = Loading(ByteString().Word(1).NewClass(c.name).Str());
        std::string message;
        try {
            in.ReadObjectList<CNote>();
        } catch (const ArchiveError& e) {
            EXPECT_EQ(e.GetCause(), Cause::BadClass);
            message = e.what();
        }
        ASSERT_FALSE(message.empty());
        EXPECT_LT(message.size(), 200u) << message.substr(0, 300);
        // The check is on unsigned bytes, so the UTF-8 bytes of the ellipsis, all at 0x80 or
        // above, pass it.
        for (unsigned char ch : message) EXPECT_GE(ch, 0x20) << "a control byte in the message";
        if (!c.quoted.empty()) EXPECT_NE(message.find(c.quoted), std::string::npos) << message;
    }
}

TEST(ArchiveObjects, WrongClassIsRefusedBeforeItsRecordIsRead) {
    // The bar's record would read as a note record too; ReadObjectAs must not try.
    ByteString b;
    // The bar record's dword and word would also parse as a note record. `ReadObjectAs<CNote>`
    // must refuse on the announced class instead.
    b.NewClass("CBar").Dword(0).Word(0);
    Archive in = Loading(b.Str());
    EXPECT_EQ(CauseOf([&] { in.ReadObjectAs<CNote>(); }), Cause::BadClass);
}

TEST(ArchiveStrings, HugeLengthsAreEndOfFileBeforeAllocating) {
    struct Case {
        const char* what;
        std::string bytes;
    };
    // Each prefix announces more bytes than follow, in each length form and with a wide string of
    // an odd byte count; the reader must fail with `EndOfFile` rather than allocate the announced
    // size.
    const Case cases[] = {
        {"byte length",
         "\x05"
         "abc"},
        {"word length", ByteString().Byte(0xFF).Word(0xFFFD).Raw("abc").Str()},
        {"dword length", ByteString().Byte(0xFF).Word(0xFFFF).Dword(0xFFFFFFFE).Str()},
        {"qword length",
         ByteString().Byte(0xFF).Word(0xFFFF).Dword(0xFFFFFFFF).Dword(0xFFFFFFFF).Dword(0x7FFFFFFF).Str()},
        {"wide dword length",
         ByteString().Byte(0xFF).Word(0xFFFE).Byte(0xFF).Word(0xFFFF).Dword(0x80000000).Str()},
        {"wide odd byte", ByteString().Byte(0xFF).Word(0xFFFE).Byte(2).Word('a').Byte('b').Str()},
        {"prefix cut short", ByteString().Byte(0xFF).Word(0xFFFF).Word(0).Str()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Archive in = Loading(c.bytes);
        EXPECT_EQ(CauseOf([&] { in.ReadString(); }), Cause::EndOfFile);
    }
}

TEST(ArchiveObjects, DeepNestingIsRefusedInsteadOfOverflowingTheStack) {
    ByteString b;
    b.NewClass("CBox");
    // One `CBox` announcement, then 200000 tags of class 1, each opening another box inside the
    // last. The reader must stop at its depth limit with `Generic` before the stack runs out.
    for (int i = 0; i < 200000; ++i) b.Word(0x8001);
    Archive in = Loading(b.Str());
    EXPECT_EQ(CauseOf([&] { in.ReadObject(); }), Cause::Generic);
}

TEST(ArchiveObjects, NestingWithinTheLimitLoads) {
    auto box = std::make_unique<CBox>();
    CBox* inner = box.get();
    // The outer box, 50 more boxes and a note make 52 nested objects, which must be within the
    // limit.
    for (int i = 0; i < 50; ++i) {
        inner->m_inner = std::make_unique<CBox>();
        inner = static_cast<CBox*>(inner->m_inner.get());
    }
    inner->m_inner = std::make_unique<CNote>(4, 5, "deep");
    Archive out = Storing();
    out.WriteObject(box.get());
    Archive in = Loading(out.TakeBytes());
    std::unique_ptr<ArchiveObject> read = in.ReadObject();
    const ArchiveObject* at = read.get();
    // 51 steps lead from the outer box, through each box's `m_inner`, to the note.
    for (int i = 0; i <= 50; ++i) at = dynamic_cast<const CBox&>(*at).m_inner.get();
    EXPECT_EQ(dynamic_cast<const CNote&>(*at), CNote(4, 5, "deep"));
}

// ---- storing what cannot be loaded ---------------------------------------------

TEST(ArchiveObjects, ClassesWithoutArchiveFormAreNotStored) {
    CStray stray;
    CPlain plain;
    Archive out = Storing();
    // The unregistered class is refused before any byte is written.
    EXPECT_EQ(CauseOf([&] { out.WriteObject(&stray); }), Cause::BadClass);  // not registered
    EXPECT_TRUE(out.Bytes().empty());
    EXPECT_EQ(CauseOf([&] { out.WriteObject(&plain); }), Cause::BadClass);  // default Serialize
}

// ---- errors and factory -------------------------------------------------------

TEST(ArchiveError, MessageNamesTheCause) {
    ArchiveError e(Cause::BadSchema, "class CNote");
    EXPECT_EQ(e.GetCause(), Cause::BadSchema);
    EXPECT_NE(std::string(e.what()).find("bad schema"), std::string::npos);
    EXPECT_NE(std::string(e.what()).find("class CNote"), std::string::npos);
    // The causes numbered 0 to 7 must each have a text of its own, checked pair by pair.
    for (int c = 0; c <= 7; ++c) {
        for (int d = 0; d < c; ++d) {
            EXPECT_NE(ArchiveError::CauseText(Cause(c)), ArchiveError::CauseText(Cause(d)));
        }
    }
}

TEST(ClassFactory, RegistersCreatesAndRefusesBadNames) {
    ClassFactory factory;
    // An unregistered name gives `nullptr` rather than throwing.
    EXPECT_EQ(factory.Create("CNote"), nullptr);
    factory.Register(
        "CNote", [] { return std::make_unique<CNote>(1, 2, "new"); }, 3);
    EXPECT_TRUE(factory.IsRegistered("CNote"));
    EXPECT_EQ(factory.SchemaOf("CNote"), 3);
    auto created = factory.Create("CNote");
    ASSERT_NE(created, nullptr);
    EXPECT_EQ(dynamic_cast<const CNote&>(*created), CNote(1, 2, "new"));
    EXPECT_FALSE(factory.IsRegistered("CBar"));

    const auto make = [] { return std::make_unique<CNote>(); };
    // An empty name, a name with a space, one of 65 characters and a null maker are each refused,
    // and a refused `Register` leaves no entry behind.
    EXPECT_THROW(factory.Register("", make), std::invalid_argument);
    EXPECT_THROW(factory.Register("C Note", make), std::invalid_argument);
    EXPECT_THROW(factory.Register(std::string(65, 'C'), make), std::invalid_argument);
    EXPECT_THROW(factory.Register("CBar", nullptr), std::invalid_argument);
    EXPECT_FALSE(factory.IsRegistered("CBar"));
}

TEST(ClassFactory, SchemaIsWrittenAndChecked) {
    ClassFactory writer;
    writer.Register(
        "CNote", [] { return std::make_unique<CNote>(); }, 2);
    CNote note(1, 2, "");
    Archive out = Archive::ForStoring({}, writer);
    out.WriteObject(&note);
    // The schema word follows the FFFF class tag, so schema 2 shows as FF FF 02 00. A factory with
    // another schema refuses the class with `BadSchema`.
    EXPECT_EQ(Hex(out.Bytes().substr(0, 4)), "FF FF 02 00");
    Archive same = Archive::ForLoading(out.Bytes(), {}, writer);
    EXPECT_EQ(*same.ReadObjectAs<CNote>(), note);
    Archive other = Loading(out.Bytes());  // the test factory has schema 0
    EXPECT_EQ(CauseOf([&] { other.ReadObject(); }), Cause::BadSchema);
}

}  // namespace
}  // namespace vantra
