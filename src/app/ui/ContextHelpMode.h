#pragma once

#include <QObject>
#include <functional>

class QWidget;

namespace vantra {

// Help > What's This? (Shift+F1): the pointer turns into the help pointer
// and the next click names the window the user wants help on, instead of
// acting there; Escape ends the mode without help.
class ContextHelpMode : public QObject {
    Q_OBJECT
public:
    // chosen gets the widget clicked.
    explicit ContextHelpMode(std::function<void(QWidget*)> chosen, QObject* parent = nullptr);
    ~ContextHelpMode() override;

    void Start();
    bool IsActive() const { return m_active; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Stop();

    std::function<void(QWidget*)> m_chosen;
    bool m_active = false;
    // The click has chosen: its release is the mode's too.
    bool m_awaitingRelease = false;
};

}  // namespace vantra
