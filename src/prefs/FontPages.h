#pragma once

#include <cstdint>

#include "prefs/PropertyPage.h"
#include "prefs/logic/FontPageValues.h"

class QCheckBox;
class QComboBox;

namespace vantra {

class ColourButton;
class ComboBoxSuper;
class ConfigSettingsTable;
class SampleBox;

// The "Fonts" heading page of a sheet: the font-preview option (setting
// 13), written at once so it holds even when the sheet is cancelled.
class FontTablePage : public PropertyPage {
    Q_OBJECT
public:
    static constexpr int kPreviewSetting = 13;
    FontTablePage(int helpId, ConfigSettingsTable& table, QWidget* parent = nullptr);

private:
    ConfigSettingsTable& m_table;
};

// One font category ("Fonts::Title", "Fonts::Header", "Fonts::Staff"...):
// face, style, size, effects, colour and alignment (or plain tails on the
// staff page), with a sample. Every change is written into the record the
// opener handed over.
class FontPage : public PropertyPage {
    Q_OBJECT
public:
    FontPage(int helpId, const QString& category, FontSpec& record, std::uint32_t defaultColour,
             const ConfigSettingsTable& table, QWidget* parent = nullptr);

    void OnSetActive() override;
    // A page left as it opened leaves its record exactly as it was.
    void OnApply() override {
        if (m_changed) Take();
    }
    bool IsFontChanged() const { return m_changed; }

    QComboBox* FaceBox() const;
    QComboBox* StyleBox() const { return m_style; }
    QComboBox* SizeBox() const { return m_size; }
    QComboBox* AlignmentBox() const { return m_alignment; }
    SampleBox* Sample() const { return m_sample; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void ShowValues();
    void Take();
    void Changed();
    void RedrawSample();

    FontPageValues m_values;
    FontSpec& m_record;
    FontSpec m_sampleRecord;
    const ConfigSettingsTable& m_table;
    ComboBoxSuper* m_face;
    QComboBox* m_style;
    QComboBox* m_size;
    QCheckBox* m_strike;
    QCheckBox* m_underline;
    QCheckBox* m_plainTails;
    ColourButton* m_colour;
    QComboBox* m_alignment;
    SampleBox* m_sample;
    bool m_changed = false;
    bool m_filling = false;
};

}  // namespace vantra
