#pragma once

#include <cstdint>

#include <QToolButton>

namespace vantra {

// A button showing a colour; a click offers the colour dialog with the
// default colour among its custom colours. Colours are 0x00BBGGRR words,
// as the settings and font records hold them.
class ColourButton : public QToolButton {
    Q_OBJECT
public:
    explicit ColourButton(QWidget* parent = nullptr);

    void SetColour(std::uint32_t colour);
    std::uint32_t Colour() const { return m_colour; }
    void SetDefaultColour(std::uint32_t colour) { m_default = colour; }
    std::uint32_t DefaultColour() const { return m_default; }

    static QColor ToQColor(std::uint32_t colour);
    static std::uint32_t FromQColor(const QColor& colour);

signals:
    void colourChosen(std::uint32_t colour);

private:
    void Choose();
    void Paint();

    std::uint32_t m_colour = 0;
    std::uint32_t m_default = 0;
};

}  // namespace vantra
