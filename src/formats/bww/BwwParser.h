#pragma once

#include <array>
#include <optional>

#include "formats/bww/BwwEmbellishmentTable.h"
#include "formats/bww/BwwToken.h"
#include "formats/common/ImportResult.h"
#include "formats/common/ScoreAssembler.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace vantra {

// Reads the lines of a BWW or BMW file into an ImportedScore: one or more
// tunes, each a header of quoted texts and tempo lines, then music lines of
// tokens. Every decision (note values, gracenote groups, endings, what is
// skipped) is made here; bad spots are skipped and reported in the result.
class BwwParser {
public:
    // ".bww" rules read quoted texts by their type letter and texts inside the
    // music; every other extension (".bmw") takes texts by their order.
    enum class Rules { Bww, Bmw };

    BwwParser(Rules rules, const ImportDefaults& defaults, ImportedScore& score, ImportResult& result);

    void Parse(const std::vector<std::string>& lines);

private:
    // Tunes and headers.
    size_t ReadTune(const std::vector<std::string>& lines, size_t first);
    void BeginTune();
    void EndTune();
    size_t ReadHeader(const std::vector<std::string>& lines, size_t first);
    std::string QuotedHeaderText(const std::string& line) const;
    size_t ReadQuotedHeaderLines(const std::vector<std::string>& lines, size_t first, int column);
    void ReadQuotedHeaderLine(const std::string& line, int lineNumber, int column);
    void ReadDefinitionFirstLine(const std::string& line, int lineNumber, int column);
    void ReadHeadingText(char type, const std::string& quoted, char alignLetter, int lineNumber, int column);
    char HeaderTextType(const std::string& line);
    static char AlignLetter(const std::string& line);
    void AddFooter(const std::string& textOfLine, char alignLetter);
    void SetTitle(const std::string& text);
    void SetTuneType(const std::string& text);
    void SetDefaultTempo(int tempo, int lineNumber);
    void StoreTitleStaff();
    void AddTextStaff(const std::string& text, char alignLetter, int lineNumber);

    // Music lines and tokens.
    size_t ReadMusic(const std::vector<std::string>& lines, size_t first);
    void ReadMusicLine(const std::string& line, int lineNumber);
    void HandleToken();
    void HandleWord(const BwwToken& token);
    void EndOfToken();
    std::string RestOfLine() const;
    const BwwToken* NextToken() const;

    void NewMusicStaff(const BwwToken& token);
    void EndMusicStaff();
    void StoreMusicStaff();
    void BarLine(const BwwToken& token);
    void RepeatBarLine(const BwwToken& token);
    void CheckJumpWordsAfterBarLine();
    void Apostrophe(const BwwToken& token);
    void OpenEnding(const BwwToken& token);
    void DotLastNote(const BwwToken& token);
    struct EndingOpening {
        NoteRef opening;
        NoteRef companion;
    };
    std::optional<EndingOpening> PopEndingOpening();
    void CloseEnding(const BwwToken& token);
    void EndEndingInALaterBar(uint32_t word);
    bool KeepOrEndTheOpenEnding();
    bool EndingClosesAfterTheBarLine(size_t barLine) const;
    uint32_t EndEndingInItsBar(const NoteRef& opening, uint32_t word);
    void CloseCompanion(const NoteRef& companion, uint32_t word);
    void CloseBisEnding();
    void TieOrTriplet(const BwwToken& token);
    void Triplet(const BwwToken& token);
    void NoteLetterToken(const BwwToken& token);
    bool NoteToken(const BwwToken& token);
    bool RestToken(const BwwToken& token);
    void MakeMelodyNote(const BwwToken& token, int pitch, int length);
    void QuotedInMusic(const BwwToken& token);
    void SetPendingAnnotation(const std::string& text, int line, int column);
    void KeepPendingAnnotation();
    void TimeSignature(const BwwToken& token);
    void SetTimeSignature(const ImportedTimeSignature& time);
    void NamedToken(const BwwToken& token);
    void VariationTempo(const BwwToken& token);

    // Embellishment expansions.
    void Expand(const BwwToken& token, const std::vector<EmbellishmentStep>& steps);
    void ExpandStep(const BwwToken& token, const EmbellishmentStep& step);
    NoteRef MakeGraceNote(int pitch, int line);
    void ApplyCode(const BwwToken& token, const NoteRef& ref, int code);
    void RepeatMelodyNote(const BwwToken& token);
    void AbbreviationStep(int abbreviation);
    void ApplyPendingAbbreviation(const NoteRef& note);
    void CopyGroupEndingMark(const NoteRef& held);
    void ReturnHeldNote();
    void DropTrailingEmptyStaffs();
    bool SetFreeHeadingText(const std::string& textOfLine, char alignLetter);
    ImportedStaff& TitleStaff() { return m_storedTitle ? *m_storedTitle : *m_titleStaff; }
    // Whether the tune's header has given a title, a tune type or a composer.
    bool HasHeading() const { return m_titleSeen || m_typeSeen || m_composerSeen; }

    // Shared note steps.
    void PushEnding(const NoteRef& ref, bool inGroup);
    void ApplyEndingCarried(ImportedNote& note);
    void ClearPending();
    ImportedNote* LastNote() { return m_assembler.Resolve(m_lastNote); }
    ImportedNote* HeldNote() { return m_assembler.Resolve(m_held); }
    bool RequireStaff(const BwwToken& token, const char* what);
    void EnsureStaff(const BwwToken& token);
    bool Accidental(const BwwToken& token);
    void Report(const BwwToken& token, std::string what, std::string action);
    void Report(int line, std::string what, std::string action);
    void Report(int line, int column, std::string what, std::string action);

    Rules m_rules;
    ImportedScore& m_score;
    ImportResult& m_result;
    ScoreAssembler m_assembler;

    // Tune and header state.
    bool m_titleSeen = false;
    bool m_typeSeen = false;
    bool m_composerSeen = false;
    // The file's footer lines by alignment (left, centre, right), each
    // line once, in the order the tunes give them.
    std::array<std::vector<std::string>, 3> m_footerParts;
    int m_quotedLines = 0;
    std::unique_ptr<ImportedStaff> m_titleStaff;
    ImportedStaff* m_storedTitle = nullptr;
    int m_tuneLine = 0;

    // Document defaults the music staffs take.
    uint16_t m_defaultStaffFlags = kStaffFirstOfTune;
    int m_defaultTempoWord = 84;
    ImportedTimeSignature m_defaultTime;
    bool m_tuneHasTime = false;  // the tune being read has named a time signature
    size_t m_tuneFirstStaff = 0;  // the index of its first staff in the score

    // Music state.
    std::vector<BwwToken> m_tokens;
    size_t m_tokenIndex = 0;
    std::string m_line;
    uint32_t m_newBarFlags = 0;
    uint32_t m_pendingNoteFlags = 0;
    uint32_t m_pendingMarkWord = 0;
    bool m_barPending = false;
    bool m_staffEnds = false;
    bool m_inGroup = false;
    bool m_groupCopyPending = false;
    int m_pendingAbbreviation = 0;
    std::string m_pendingAnnotation;
    int m_pendingAnnotationLine = 0;
    int m_pendingAnnotationColumn = 0;
    uint32_t m_pendingAccidental = 0;
    bool m_tripletStartSeen = false;
    bool m_tieStartSeen = false;
    std::vector<NoteRef> m_endingStack;
    NoteRef m_firstEndingNote;
    NoteRef m_firstGroupEndingNote;
    bool m_firstGroupEndingNoteCopied = false;
    bool m_endMarkJustSet = false;
    bool m_endingOpen = false;
    bool m_endingCarried = false;
    NoteRef m_lastNote;
    ImportedStaff* m_lastMusicStaff = nullptr;  // the music staff stored last in this tune
    NoteRef m_held;                             // the held note, in its bar
    std::optional<ImportedNote> m_heldOut;      // the held note while an "x" keeps it out of its bar
};

}  // namespace vantra
