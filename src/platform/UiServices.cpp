/*
 * Derives a message box's buttons, default answer and accepted answers from its type word alone,
 * so every UiServices implementation can share them.
 */
#include "platform/UiServices.h"

#include <algorithm>

namespace vantra {

std::vector<int> UiServices::Buttons(int type) {
    switch (type & MB_TYPEMASK) {
        case MB_OKCANCEL:
            return {IDOK, IDCANCEL};
        case MB_ABORTRETRYIGNORE:
            return {IDABORT, IDRETRY, IDIGNORE};
        case MB_YESNOCANCEL:
            return {IDYES, IDNO, IDCANCEL};
        case MB_YESNO:
            return {IDYES, IDNO};
        case MB_RETRYCANCEL:
            return {IDRETRY, IDCANCEL};
        default:
            return {IDOK};
    }
}

int UiServices::DefaultAnswer(int type) {
    const std::vector<int> buttons = Buttons(type);
    // Default-button bits step by 0x100, so shifting by 8 gives an index. MB_DEFBUTTON3 gives 2,
    // which is IDIGNORE on MB_ABORTRETRYIGNORE; on MB_YESNO that index is too large, so the answer
    // is IDYES.
    const auto index = static_cast<size_t>((type & MB_DEFMASK) >> 8);
    return index < buttons.size() ? buttons[index] : buttons.front();
}

bool UiServices::IsAnswerOf(int type, int answer) {
    const std::vector<int> buttons = Buttons(type);
    return std::find(buttons.begin(), buttons.end(), answer) != buttons.end();
}

}  // namespace vantra
