#pragma once

#include <array>
#include <string>

#include <QDialog>

#include "controls/logic/HeadingSections.h"

class QCheckBox;
class QGridLayout;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QToolButton;

namespace vantra {

class CVantraDoc;
class PreviewControl;
class SettingsStore;
class SuperTooltip;

// The dialog in which the user writes a custom page header or footer: three
// sections (inside or left, centre, outside or right), buttons that insert
// field codes and a font tag at the caret of the section last used, side by
// side or stacked sections, and a live preview in the opener's header or
// footer preview. The opener sets the heading, font, document and preview
// before exec() and reads Heading() after it is accepted.
class CustomHeadingDialog : public QDialog {
    Q_OBJECT
public:
    static constexpr const char* kProfileSection = "CustomHeadingLayout";
    static constexpr uint32_t kHelpContext = 0x20351;
    // The buttons' ids, which are also their tooltips' string ids.
    enum ButtonId { kFontButton = 1533, kPageButton, kPagesButton, kDateButton, kTimeButton, kFileButton };

    // kind: "Header" or "Footer"; mirroredMargins labels the outer sections
    // inside and outside instead of left and right.
    CustomHeadingDialog(const QString& kind, bool mirroredMargins, QWidget* parent = nullptr);
    ~CustomHeadingDialog() override;

    void SetHeading(const std::string& heading);
    const std::string& Heading() const { return m_heading; }
    void SetHeadingFont(const FontSpec* font) { m_font = font; }
    void SetDocument(const CVantraDoc* doc) { m_doc = doc; }
    void SetPreview(PreviewControl* preview) { m_preview = preview; }
    // Where the stacked choice and the window's place persist (may be null).
    void SetSettingsStore(SettingsStore* store);
    void SetTooltipSettings(int delayMs, int style);
    SuperTooltip* Tooltip() const { return m_tooltip; }

    bool Stacked() const { return m_stacked; }
    void SetStacked(bool stacked);
    QPlainTextEdit* SectionEdit(int section) const { return m_edits[section]; }
    QToolButton* Button(ButtonId id) const { return m_buttons[id - kFontButton]; }
    QCheckBox* StackBox() const { return m_stackBox; }

    void accept() override;
    void done(int result) override;

signals:
    void helpRequested(quint32 context);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void BuildButtons();
    void TileSections();
    void Insert(const QString& text);
    void SectionChanged(int section);
    HeadingSections::Texts Texts() const;

    std::string m_heading;
    const FontSpec* m_font = nullptr;
    const CVantraDoc* m_doc = nullptr;
    PreviewControl* m_preview = nullptr;
    SettingsStore* m_store = nullptr;
    bool m_mirrored;
    bool m_stacked = false;
    bool m_startStacked = false;  // what Cancel stores back
    bool m_distributing = false;
    QPlainTextEdit* m_lastFocused = nullptr;
    std::array<QPlainTextEdit*, 3> m_edits{};
    std::array<QLabel*, 3> m_labels{};
    std::array<QToolButton*, 6> m_buttons{};
    QCheckBox* m_stackBox = nullptr;
    QGridLayout* m_sections = nullptr;
    SuperTooltip* m_tooltip = nullptr;
};

// The small borderless dialog in which the collection view renames a
// column: one edit; Enter accepts, Escape keeps the old caption.
class HeadingEditDialog : public QDialog {
    Q_OBJECT
public:
    explicit HeadingEditDialog(QWidget* parent = nullptr);
    void SetText(const QString& text);
    QString Text() const;
    QLineEdit* Edit() const { return m_edit; }

private:
    QLineEdit* m_edit;
};

}  // namespace vantra
