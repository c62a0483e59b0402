#pragma once

#include <functional>

#include "prefs/PropertyPage.h"

namespace vantra {

// A page made elsewhere in the program (the Samples page, say) shown in a
// sheet: the widget fills the page, and the sheet's Apply and OK run apply.
class HostedPage : public PropertyPage {
    Q_OBJECT
public:
    HostedPage(int helpId, const QString& caption, QWidget* content, std::function<void()> apply,
               QWidget* parent = nullptr);
    QWidget* Content() const { return m_content; }
    void OnApply() override;

private:
    QWidget* m_content;
    std::function<void()> m_apply;
};

}  // namespace vantra
