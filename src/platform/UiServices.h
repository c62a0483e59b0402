#pragma once

#include <string_view>
#include <vector>

namespace vantra {

// Message box types (low four bits), icons and default-button bits, and the
// answers, with the numbers the program's code and settings use.
inline constexpr int MB_OK = 0x0;
inline constexpr int MB_OKCANCEL = 0x1;
inline constexpr int MB_ABORTRETRYIGNORE = 0x2;
inline constexpr int MB_YESNOCANCEL = 0x3;
inline constexpr int MB_YESNO = 0x4;
inline constexpr int MB_RETRYCANCEL = 0x5;
inline constexpr int MB_TYPEMASK = 0xF;
inline constexpr int MB_ICONERROR = 0x10;
inline constexpr int MB_ICONQUESTION = 0x20;
inline constexpr int MB_ICONWARNING = 0x30;
inline constexpr int MB_ICONINFORMATION = 0x40;
inline constexpr int MB_ICONMASK = 0xF0;
inline constexpr int MB_DEFBUTTON1 = 0x000;
inline constexpr int MB_DEFBUTTON2 = 0x100;
inline constexpr int MB_DEFBUTTON3 = 0x200;
inline constexpr int MB_DEFMASK = 0xF00;

inline constexpr int IDOK = 1;
inline constexpr int IDCANCEL = 2;
inline constexpr int IDABORT = 3;
inline constexpr int IDRETRY = 4;
inline constexpr int IDIGNORE = 5;
inline constexpr int IDYES = 6;
inline constexpr int IDNO = 7;

// What the toolkit-free code may ask of the user interface: a message box,
// a beep (an edit that is not allowed beeps without a message), and the wait
// cursor over long work. The program implements it with Qt dialogs; tests
// use ScriptedUiServices. Called on the GUI thread only.
class UiServices {
public:
    // The constants above, also reachable as UiServices::MB_OK and so on.
    static constexpr int MB_OK = vantra::MB_OK;
    static constexpr int MB_OKCANCEL = vantra::MB_OKCANCEL;
    static constexpr int MB_ABORTRETRYIGNORE = vantra::MB_ABORTRETRYIGNORE;
    static constexpr int MB_YESNOCANCEL = vantra::MB_YESNOCANCEL;
    static constexpr int MB_YESNO = vantra::MB_YESNO;
    static constexpr int MB_RETRYCANCEL = vantra::MB_RETRYCANCEL;
    static constexpr int MB_ICONERROR = vantra::MB_ICONERROR;
    static constexpr int MB_ICONQUESTION = vantra::MB_ICONQUESTION;
    static constexpr int MB_ICONWARNING = vantra::MB_ICONWARNING;
    static constexpr int MB_ICONINFORMATION = vantra::MB_ICONINFORMATION;
    static constexpr int MB_DEFBUTTON2 = vantra::MB_DEFBUTTON2;
    static constexpr int MB_DEFBUTTON3 = vantra::MB_DEFBUTTON3;
    static constexpr int IDOK = vantra::IDOK;
    static constexpr int IDCANCEL = vantra::IDCANCEL;
    static constexpr int IDABORT = vantra::IDABORT;
    static constexpr int IDRETRY = vantra::IDRETRY;
    static constexpr int IDIGNORE = vantra::IDIGNORE;
    static constexpr int IDYES = vantra::IDYES;
    static constexpr int IDNO = vantra::IDNO;

    virtual ~UiServices() = default;

    // Shows text (UTF-8, '\n' breaks lines) with the buttons and icon of
    // type and returns the answer (IDOK, IDYES ...). Closing the box without
    // a button answers IDCANCEL where the box has Cancel, else its default.
    virtual int MessageBox(std::string_view text, int type) = 0;
    virtual void Beep() = 0;
    // Nested: the cursor stays busy until every Begin has had its End.
    virtual void BeginWaitCursor() = 0;
    virtual void EndWaitCursor() = 0;

    // The answers of the buttons of a box type, left to right. A type whose
    // low bits name no known box is shown as MB_OK.
    static std::vector<int> Buttons(int type);
    // The answer of the default button (MB_DEFBUTTON2 and 3 pick the second
    // and third button; the first when the box has fewer).
    static int DefaultAnswer(int type);
    static bool IsAnswerOf(int type, int answer);
};

}  // namespace vantra
