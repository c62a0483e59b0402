#pragma once

#include <functional>
#include <map>
#include <string>

#include <QFrame>
#include <QObject>
#include <QPointer>
#include <QTimer>

#include "controls/logic/SuperTip.h"

class QComboBox;
class QLabel;

namespace vantra {

// The window of one rich tip: the information sign and the title, a rule,
// the body, a rule and the bold help link beside the question mark, on a
// shaded background with rounded corners; or, plain, only the body in the
// system's tooltip colours.
class SuperTipFrame : public QFrame {
    Q_OBJECT
public:
    SuperTipFrame(const SuperTipInfo& info, SuperTipStyle style, QWidget* parent = nullptr);

    const SuperTipInfo& Info() const { return m_info; }
    QLabel* TitleLabel() const { return m_title; }
    QLabel* BodyLabel() const { return m_body; }
    QLabel* FooterLabel() const { return m_footer; }

signals:
    void helpLinkClicked(int controlId);
    // A press on the tip anywhere but its help link, in screen coordinates.
    void pressedBesideLink(QPoint globalPos, Qt::MouseButton button, Qt::KeyboardModifiers modifiers);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void BuildRich();
    void BuildPlain();

    SuperTipInfo m_info;
    SuperTipStyle m_style;
    QLabel* m_title = nullptr;
    QLabel* m_body = nullptr;
    QLabel* m_footer = nullptr;
};

// The rich tooltips of a page, panel or dialog. The owner adds a tool per
// control with its text ("Title\nBody"); resting the mouse on the control
// for the delay shows the tip. Clicking the tip's help link, or pressing
// F1 while it shows, asks the owner for the control's help. The tip lies
// just below its control, over the next one: a click on it anywhere but the
// link closes it and reaches the control beneath, so that a user going on
// to the next field types there. With the delay 0 or the style None no tip
// shows, and none shows while a list or menu is open (it would hide it).
// A shown tip goes as a tooltip goes: on a key, a press or the wheel
// anywhere else, the pointer leaving both the control and the tip, another
// window (a dialog, a menu) coming up or the program losing the keyboard,
// and by itself after its display time.
class SuperTooltip : public QObject {
    Q_OBJECT
public:
    explicit SuperTooltip(QWidget* owner);
    ~SuperTooltip() override;

    // The user's settings: delay in milliseconds (0: no tips) and style.
    void Setup(int delayMs, SuperTipStyle style);
    int Delay() const { return m_delay; }
    SuperTipStyle Style() const { return m_style; }
    // Adds the control's tip; an empty body or a style without tips adds
    // nothing. A combo box's tip covers its edit field and list as well.
    bool AddControlTooltip(QWidget* control, int controlId, const QString& text, const QString& title = {},
                           int bodyPicture = 0);
    bool HasTool(QWidget* control) const { return m_tools.count(control) != 0; }
    // The pointer resting on other (a control's label) shows the control's
    // tip; false when the control has none.
    bool ShareTip(QWidget* other, QWidget* control);
    // Asked just before a tip shows, with the control's id and its body, so
    // that the owner may change the text (the keyboard page names the key).
    void SetBeforeShow(std::function<void(int controlId, std::string& body)> hook) { m_beforeShow = std::move(hook); }
    // The control under a point of the owner that carries a tool, or null.
    QWidget* HitTestTool(QPoint ownerPos) const;

    // Shows the control's tip at once (as the delay's end does); hides it.
    void ShowTip(QWidget* control);
    void HideTip();
    SuperTipFrame* ShownTip() const { return m_shown; }

signals:
    void helpRequested(int controlId, quint32 helpId);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Watch(QWidget* widget, QWidget* control);
    // A combo box's list, once the combo has made it.
    void WatchListOf(QComboBox* combo);
    // Gives the widget under a screen point the press and release of a click.
    static void ClickBeneath(QPoint global, Qt::MouseButton button, Qt::KeyboardModifiers modifiers);
    bool HandleF1(QEvent* event);
    // Whether an event anywhere in the program puts the shown tip away.
    bool HidesShownTip(QObject* watched, const QEvent& event) const;
    bool OnTipOrControl(QPoint global) const;

    QWidget* m_owner;
    int m_delay = 500;
    SuperTipStyle m_style = SuperTipStyle::Rich;
    std::map<QWidget*, SuperTipInfo> m_tools;
    std::map<QObject*, QWidget*> m_watched;  // a widget watched and the control whose tip it shows
    QTimer m_timer;
    QPointer<QWidget> m_pending;
    QPointer<SuperTipFrame> m_shown;
    QPointer<QWidget> m_shownFor;  // the control whose tip shows
    QTimer m_displayTime;
    std::function<void(int, std::string&)> m_beforeShow;
};

}  // namespace vantra
