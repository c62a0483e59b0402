#pragma once

#include "platform/Rect.h"
#include "platform/Size.h"
#include "score/model/FontRecord.h"
#include "prefs/PropertyPage.h"
#include "prefs/logic/HeadingsPageValues.h"

class QComboBox;
class QPushButton;

namespace vantra {

class CVantraDoc;
class PreviewControl;
class SettingsStore;

// The Headings page: the page header and footer, each chosen from its
// remembered list, typed, or built in the custom heading editor, with
// previews as they will print. Serves Preferences (the defaults, no
// document) and a document's Header & Footer sheet.
class HeadingsPage : public PropertyPage {
    Q_OBJECT
public:
    // headerFont and footerFont: the font pages' records (kept alive by the
    // opener). margins (left, top, right, bottom) and paper size in 0.1 mm.
    HeadingsPage(int helpId, HeadingsPageValues& values, const CVantraDoc* doc, const FontSpec* headerFont,
                 const FontSpec* footerFont, Rect margins, Size paper, QWidget* parent = nullptr);
    ~HeadingsPage() override;

    void OnSetActive() override;
    void OnApply() override;
    void SetSettingsStore(SettingsStore* store) { m_store = store; }

    QComboBox* HeaderBox() const { return m_combos[0]; }
    QComboBox* FooterBox() const { return m_combos[1]; }
    PreviewControl* HeaderPreview() const { return m_previews[0]; }
    PreviewControl* FooterPreview() const { return m_previews[1]; }

private:
    HeadingCombo& Combo(int which) { return which == 0 ? m_values.header : m_values.footer; }
    void Fill(int which);
    void Typed(int which, const QString& text);
    void StoreTyped(int which);
    void Custom(int which);
    void Preview(int which);

    HeadingsPageValues& m_values;
    const CVantraDoc* m_doc;
    const FontSpec* m_fonts[2];
    SettingsStore* m_store = nullptr;
    QComboBox* m_combos[2];
    PreviewControl* m_previews[2];
    bool m_edited[2] = {false, false};
    bool m_filling = false;
};

}  // namespace vantra
