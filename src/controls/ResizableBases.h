#pragma once

#include <functional>
#include <optional>
#include <string>

#include <QColor>
#include <QWidget>

namespace vantra {

class SuperTooltip;

// The base of the docked panels (the staff, bar and note shortcut panels):
// lays out with Qt layouts, paints its background in the colour of the
// pane that hosts it, carries the rich tooltip and a plain one for its
// arrow buttons, and never ends on Enter or Escape.
class ResizableDialog : public QWidget {
    Q_OBJECT
public:
    explicit ResizableDialog(QWidget* parent = nullptr);

    // The host pane's background colour, asked before every paint.
    void SetColourSource(std::function<QColor()> source);
    QColor BackgroundColour() const { return m_colour; }
    // Applies the user's tooltip delay (ms, 0: none) and style (0 rich, 1 plain, other: none).
    void SetupTooltips(int delayMs, int style);
    SuperTooltip* Tooltip() const { return m_tooltip; }
    SuperTooltip* PlainTooltip() const { return m_plainTooltip; }

signals:
    // Help for a control: its context id (0x8325 high, control id low).
    void helpRequested(quint32 contextId);

protected:
    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    std::function<QColor()> m_source;
    QColor m_colour;
    SuperTooltip* m_tooltip;
    SuperTooltip* m_plainTooltip;
};

// The base of every property page: rich tooltips with the user's settings
// and context help. F1 on a control, the help link of its tip and F1 while
// the tip shows all ask for the control's help topic, which depends on the
// page's help id (HelpTopics). Controls carry their ids as the property
// kControlIdProperty.
class ResizablePage : public QWidget {
    Q_OBJECT
public:
    static constexpr const char* kControlIdProperty = "vantraControlId";

    ResizablePage(int helpId, QWidget* parent = nullptr);

    int HelpId() const { return m_helpId; }
    void SetHelpId(int id) { m_helpId = id; }
    void SetupTooltips(int delayMs, int style);
    SuperTooltip* Tooltip() const { return m_tooltip; }
    // Gives a control its id and, with a text, its tip.
    void AddControl(QWidget* control, int controlId, const QString& tip = {});
    // The help a request for controlId opens (emitted as helpRequested and
    // asked of ContextHelp with the page's help id).
    void RequestHelp(int controlId);
    // The text of a string id the page knows; empty when it has none.
    virtual QString TextFor(int stringId) const;

signals:
    void helpRequested(quint32 topic);

protected:
    bool event(QEvent* event) override;

private:
    int m_helpId;
    SuperTooltip* m_tooltip;
    QObject* m_plainTipsOff = nullptr;  // eats the plain tips while tooltips are off
};

// Where the resizable property sheets open: every sheet opens at the
// rectangle the last one closed at (setting 313, see DialogPlacement).
class ResizableState {
public:
    // Moves window to the stored placement; false (window unchanged) for an
    // empty or malformed text.
    static bool RestorePlacement(QWidget& window, const std::string& stored);
    // The text to store for window's current rectangle.
    static std::string StorePlacement(const QWidget& window);
};

}  // namespace vantra
