#include "tfhangman.h"

#include "codepage.h"
#include "codepagetext.h"
#include "commandline.h"
#include "controls.h"
#include "widetext.h"

#include <string_view>

namespace {

constexpr wchar_t kPasswordCharacter = L'x';

// The window's own message, once it is shown: the round's controls are made, and the labels
// become live regions.
constexpr UINT kAfterFirstPaint = WM_APP + 1;
// ... and the whole word list's verdict is in, posted from the thread that read it.
constexpr UINT kWholeListArrived = WM_APP + 2;
// ... and a message box is to be shown, once the step that shows it has returned.
constexpr UINT kShowMessage = WM_APP + 3;

constexpr DWORD kLabelStyle = SS_LEFT | SS_NOPREFIX;
constexpr DWORD kEditStyle = WS_TABSTOP | ES_AUTOHSCROLL;

// Windows gives Return and the keypad's Enter the one key code 13.
constexpr WORD kEnter = VK_RETURN;
static_assert(kEnter == hangman::GameSteps::kEnter);

TFHangman* owner(HWND window)
{
    return reinterpret_cast<TFHangman*>(GetWindowLongPtrW(window, GWLP_USERDATA));
}

// A paste holding anything a typed character could not be is refused whole, as typing it is.
bool clipboardTypeable(HWND box)
{
    if (!OpenClipboard(box))
        return false;
    bool typeable = false;
    if (HANDLE data = GetClipboardData(CF_UNICODETEXT)) {
        if (const auto* text = static_cast<const wchar_t*>(GlobalLock(data))) {
            typeable = hangman::codepage::isTypeable(textInBlock(text, GlobalSize(data)));
            GlobalUnlock(data);
        }
    }
    CloseClipboard();
    return typeable;
}

} // namespace

TFHangman::TFHangman()
    : steps_(*this)
{
}

bool TFHangman::registerClass(HINSTANCE instance)
{
    WNDCLASSEXW windowClass{};
    windowClass.cbSize = sizeof(windowClass);
    windowClass.lpfnWndProc = &TFHangman::windowProcedure;
    windowClass.hInstance = instance;
    windowClass.hIcon = LoadIconW(instance, MAKEINTRESOURCEW(1));
    // The small one too: given none, the system makes it from the resource once more itself,
    // at three times the cost (under Wine, 1.7 ms of the start-up against 0.5 ms).
    windowClass.hIconSm = static_cast<HICON>(LoadImageW(instance, MAKEINTRESOURCEW(1), IMAGE_ICON,
                                                        GetSystemMetrics(SM_CXSMICON), GetSystemMetrics(SM_CYSMICON),
                                                        LR_SHARED));
    windowClass.hCursor = LoadCursorW(nullptr, MAKEINTRESOURCEW(32512)); // IDC_ARROW
    // The colour's index, not a brush: the system paints the scheme's present colour with it.
    windowClass.hbrBackground = reinterpret_cast<HBRUSH>(static_cast<INT_PTR>(COLOR_BTNFACE + 1));
    windowClass.lpszClassName = controls::kWindowClass;
    return FigureImage::registerClass(instance) && RegisterClassExW(&windowClass) != 0;
}

HWND TFHangman::create(HINSTANCE instance, int show, hangman::WordPicker* alone)
{
    // The labels' texts are all measured in one memory device context, made once: a label's own
    // one is a request to Wine's server for its visible region, on every guess. Being the
    // screen's, it also tells the system's pixels per inch, as this program has declared itself
    // aware of them, without a device context of the whole screen.
    textMeasure_ = CreateCompatibleDC(nullptr);
    if (textMeasure_)
        dpi_ = GetDeviceCaps(textMeasure_, LOGPIXELSY);

    // The frame's outer size scales with the controls; the place on the screen does not.
    using controls::kWindowPosition, controls::kWindowSize;
    const HWND window = CreateWindowExW(0, controls::kWindowClass, controls::kWindowTitle, WS_OVERLAPPEDWINDOW,
                                        kWindowPosition.x, kWindowPosition.y, scaled(kWindowSize.cx),
                                        scaled(kWindowSize.cy), nullptr, nullptr, instance, this);
    if (!window) {
        DeleteDC(textMeasure_);
        textMeasure_ = nullptr;
        return nullptr;
    }
    alone_ = alone;
    if (alone) {
        createRoundControls();
        steps_.playAlone(*alone);
    }
    ShowWindow(window, show);
    UpdateWindow(window);
    return window;
}

void TFHangman::checkWholeList(const std::wstring& file)
{
    const HWND window = window_;
    whole_.emplace(file, utf16(file), [window] { PostMessageW(window, kWholeListArrived, 0, 0); });
}

int TFHangman::scaled(int designPixels) const
{
    return MulDiv(designPixels, dpi_, USER_DEFAULT_SCREEN_DPI);
}

HWND TFHangman::createControl(const wchar_t* kind, const wchar_t* text, DWORD style, int id, RECT place)
{
    // Edit boxes have the sunken frame of the Windows of the game's time.
    const DWORD extended = std::wstring_view(kind) == L"EDIT" ? WS_EX_CLIENTEDGE : 0;
    const HWND control = CreateWindowExW(extended, kind, text, WS_CHILD | style, scaled(place.left), scaled(place.top),
                                         scaled(place.right - place.left), scaled(place.bottom - place.top), window_,
                                         reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)),
                                         reinterpret_cast<HINSTANCE>(GetWindowLongPtrW(window_, GWLP_HINSTANCE)),
                                         nullptr);
    SendMessageW(control, WM_SETFONT, reinterpret_cast<WPARAM>(font_), FALSE);
    return control;
}

void TFHangman::createControls()
{
    font_ = CreateFontW(-scaled(controls::kFontPixelHeight), 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, DEFAULT_CHARSET,
                        OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH | FF_DONTCARE,
                        controls::kFontFace);
    textMeasureFont_ = SelectObject(textMeasure_, font_);
    TEXTMETRICW metrics{};
    GetTextMetricsW(textMeasure_, &metrics);
    textHeight_ = metrics.tmHeight;

    using controls::kImHangman;
    const RECT image{scaled(kImHangman.left), scaled(kImHangman.top), scaled(kImHangman.right), scaled(kImHangman.bottom)};
    // A picture has no caption of its own: a screen reader takes its name from its text.
    SetWindowTextW(ImHangman.create(window_, controls::ImHangman, image), L"Galgen");

    // The creation order is the z-order. A screen reader names an edit box after the label
    // right before it there, so each caption comes just before its box; among the tab stops
    // the order stays the guess box, the secret-word box, the button. The round's controls,
    // hidden until a round starts, come later, in their place after the tries (below).
    Lbversuche = createControl(L"STATIC", L"", kLabelStyle | WS_VISIBLE, controls::Lbversuche, controls::kLbversuche);
    Lbsuchwort = createControl(L"STATIC", L"", kLabelStyle | WS_VISIBLE, controls::Lbsuchwort, controls::kLbsuchwort);
    MaskEdSuchwort = createControl(L"EDIT", L"", kEditStyle | ES_PASSWORD | WS_VISIBLE, controls::MaskEdSuchwort,
                                   controls::kMaskEdSuchwort);
    BTOk = createControl(L"BUTTON", L"OK", BS_PUSHBUTTON | BS_NOTIFY | WS_TABSTOP | WS_VISIBLE, controls::BTOk,
                         controls::kBTOk);
    // The captions take the size of their text in the font at this pixel density; the empty
    // pattern label keeps the form's size until the first pattern.
    showText(Lbversuche, L"Versuche: 11");
    showText(Lbsuchwort, L"Suchwort");
    // After the first paint: a posted message comes before any key or click of the player's.
    PostMessageW(window_, kAfterFirstPaint, 0, 0);

    SendMessageW(MaskEdSuchwort, EM_LIMITTEXT, 0, 0); // no limit (an edit box's own is 30000)
    SendMessageW(MaskEdSuchwort, EM_SETPASSWORDCHAR, kPasswordCharacter, 0);
    subclassBox(MaskEdSuchwort);
    // No focus is set here: the window's first activation gives it to the first visible
    // control in tab order, the secret-word box.
}

// The pattern, the guess's caption and the guess box are hidden until a round starts. Made
// after the window's first paint, they are not in the way of its first appearance (under Wine,
// 2 ms of it). A round started before that (alone, at once; or a click sent to the button,
// which comes before a posted message) makes them first. Each goes to its place in the
// z-order, after the tries: there it is named and reached by Tab as if made in turn.
void TFHangman::createRoundControls()
{
    if (roundControlsMade_)
        return;
    roundControlsMade_ = true;
    LbWort = createControl(L"STATIC", L"", kLabelStyle, controls::LbWort, controls::kLbWort);
    LBEingabe = createControl(L"STATIC", L"", kLabelStyle, controls::LBEingabe, controls::kLBEingabe);
    Edeingabe = createControl(L"EDIT", L"", kEditStyle, controls::Edeingabe, controls::kEdeingabe);
    HWND previous = Lbversuche;
    for (HWND control : {LbWort, LBEingabe, Edeingabe}) {
        SetWindowPos(control, previous, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE | SWP_NOREDRAW);
        previous = control;
    }
    showText(LBEingabe, L"Eingabe");
    liveRegions_.watch({LbWort, Lbversuche});
    SendMessageW(Edeingabe, EM_LIMITTEXT, 1, 0);
    subclassBox(Edeingabe);
}

// The boxes' key messages reach the handlers before the boxes handle them themselves.
void TFHangman::subclassBox(HWND box)
{
    // Both are the system's edit box, so the one procedure they had is kept for both.
    editProcedure_ = reinterpret_cast<WNDPROC>(
        SetWindowLongPtrW(box, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&TFHangman::boxProcedure)));
}

void TFHangman::BTOkClick()
{
    createRoundControls();
    steps_.BTOkClick();
}

void TFHangman::MaskEdSuchwortKeyDown(WORD key)
{
    steps_.MaskEdSuchwortKeyDown(key);
}

void TFHangman::EdeingabeKeyDown(WORD key)
{
    steps_.EdeingabeKeyDown(key);
}

void TFHangman::EdeingabeKeyUp()
{
    steps_.EdeingabeKeyUp(utf16(windowText(Edeingabe)));
}

void TFHangman::neustart()
{
    steps_.neustart();
}

HWND TFHangman::control(hangman::Control control) const
{
    switch (control) {
    case hangman::Control::LBEingabe:
        return LBEingabe;
    case hangman::Control::Edeingabe:
        return Edeingabe;
    case hangman::Control::LbWort:
        return LbWort;
    case hangman::Control::Lbversuche:
        return Lbversuche;
    case hangman::Control::MaskEdSuchwort:
        return MaskEdSuchwort;
    case hangman::Control::BTOk:
        return BTOk;
    }
    return nullptr;
}

std::u16string TFHangman::text(hangman::Control which) const
{
    return utf16(windowText(control(which)));
}

void TFHangman::setText(hangman::Control which, std::u16string_view text)
{
    const HWND target = control(which);
    const std::wstring wideText = wide(text);
    // The steps write the pattern only when it changes. A round's end empties boxes already
    // empty, and the tries may read as before: the same short text again would only be laid out
    // and painted once more. (Reading a long pattern back to compare would cost as much.)
    if (which != hangman::Control::LbWort && windowText(target) == wideText)
        return;
    if (which == hangman::Control::LbWort || which == hangman::Control::Lbversuche)
        showText(target, wideText);
    else
        SetWindowTextW(target, wideText.c_str());
}

void TFHangman::setVisible(hangman::Control which, bool visible)
{
    ShowWindow(control(which), visible ? SW_SHOW : SW_HIDE);
}

void TFHangman::focus(hangman::Control which)
{
    // Remembered, so that the window's activation (its first, or the one after a message box)
    // gives the focus there too.
    const HWND target = control(which);
    rememberFocus(target);
    if (GetActiveWindow() == window_)
        SetFocus(target);
}

void TFHangman::clickOk()
{
    // The click as the button reports it, without the press that would take the focus to it.
    SendMessageW(window_, WM_COMMAND, MAKEWPARAM(controls::BTOk, BN_CLICKED), reinterpret_cast<LPARAM>(BTOk));
}

// The system's message box runs a message loop of its own until it is closed. It is opened from
// a posted message, so that the step which shows it has returned first and the steps are in
// their message phase meanwhile: what reaches the window during that loop (the whole word
// list's verdict, a colour change) is taken as in any other phase. A posted message comes
// before any key or click that is already waiting.
void TFHangman::showMessage(std::u16string_view text)
{
    message_ = wide(text);
    PostMessageW(window_, kShowMessage, 0, 0);
}

hangman::Canvas& TFHangman::figure()
{
    return ImHangman.canvas();
}

hangman::Box TFHangman::figureArea() const
{
    const SIZE size = ImHangman.pixelSize();
    return {0, 0, size.cx, size.cy};
}

bool TFHangman::renewFigure()
{
    return ImHangman.renew();
}

// The pattern and the tries are live regions: a screen reader speaks the one that changed.
void TFHangman::stateChanged()
{
    liveRegions_.announceChanges();
    // The labels and the picture have painted themselves; what is left of the guess (the box
    // emptied) should not hold them back. Wine puts a window's pixels on the screen when its
    // thread looks at its queue and finds nothing there, so this look shows the new state at
    // once instead of after the box's repaint. On Windows it only reads the queue's state.
    GetQueueStatus(QS_ALLINPUT);
}

// Labels take the size of their text, so the pattern label widens as the word grows. The size
// comes before the text: a static control paints new text at once, laid out for the size it has
// then and broken at blanks where it is too narrow, and a wider size afterwards repaints only the
// strip it adds. A pattern one pixel wider than the one before lost its last mark that way, to
// a second line below the label, and only the new column of it showed.
void TFHangman::showText(HWND label, const std::wstring& text)
{
    SIZE size{};
    GetTextExtentPoint32W(textMeasure_, text.c_str(), static_cast<int>(text.size()), &size);
    // Resizing a control goes through the system's window bookkeeping (under Wine, a request to
    // its server), and the tries label mostly keeps its size from one miss to the next.
    RECT now{};
    GetClientRect(label, &now);
    if (now.right != size.cx || now.bottom != textHeight_)
        SetWindowPos(label, nullptr, 0, 0, size.cx, textHeight_, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    SetWindowTextW(label, text.c_str());
}

// Tab and Shift+Tab, which the dialog manager hands to the window. When no control has the
// focus, Tab starts from the first control in tab order.
void TFHangman::moveFocus(bool backwards)
{
    const HWND focus = GetFocus();
    const HWND from = IsChild(window_, focus) ? focus : nullptr;
    const HWND next = GetNextDlgTabItem(window_, from, backwards);
    if (!next)
        return;
    SetFocus(next);
    if (SendMessageW(next, WM_GETDLGCODE, 0, 0) & DLGC_HASSETSEL)
        SendMessageW(next, EM_SETSEL, 0, -1);
}

// A window remembers which control had the focus last, and gives the focus back to it when
// it is activated again (after a message box, too). It cannot ask at its deactivation: a
// message box disables its owner first, and that takes the focus from every control. When no
// control had it, the first visible control in tab order gets it; one that has been hidden
// since gets nothing.
void TFHangman::rememberFocus(HWND control)
{
    rememberedFocus_ = control;
}

void TFHangman::restoreFocus()
{
    if (rememberedFocus_) {
        SetFocus(IsWindowVisible(rememberedFocus_) ? rememberedFocus_ : window_);
        return;
    }
    const HWND first = GetNextDlgTabItem(window_, nullptr, FALSE);
    SetFocus(first ? first : window_);
}

LRESULT TFHangman::handle(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_CREATE:
        createControls();
        return 0;
    case kAfterFirstPaint:
        createRoundControls();
        liveRegions_.mark();
        return 0;
    case kShowMessage:
        MessageBoxW(window_, message_.c_str(), controls::kWindowTitle, MB_OK);
        steps_.messageClosed();
        return 0;
    case kWholeListArrived:
        // The game ends as the window is destroyed: nothing of it is left to refer to this one.
        hangman::takeWholeList(*whole_, *alone_,
                               {[this] { ShowWindow(window_, SW_HIDE); }, report, [this](int status) {
                                    exitStatus_ = status;
                                    DestroyWindow(window_);
                                }});
        return 0;
    case WM_COMMAND:
        if (HIWORD(wParam) == EN_SETFOCUS || HIWORD(wParam) == BN_SETFOCUS) {
            rememberFocus(reinterpret_cast<HWND>(lParam));
            return 0;
        }
        if (LOWORD(wParam) == controls::BTOk && HIWORD(wParam) == BN_CLICKED) {
            BTOkClick();
            return 0;
        }
        // Enter on the focused button, which the dialog manager reports as the default command.
        if (LOWORD(wParam) == IDOK && GetFocus() == BTOk) {
            BTOkClick();
            return 0;
        }
        return 0;
    case WM_NEXTDLGCTL:
        if (LOWORD(lParam))
            SetFocus(reinterpret_cast<HWND>(wParam));
        else
            moveFocus(wParam != 0);
        return 0;
    case WM_SETFOCUS:
        // The window itself has the focus, so no control has it: a hidden control gave it up.
        rememberFocus(nullptr);
        return 0;
    case WM_ACTIVATE:
        if (LOWORD(wParam) != WA_INACTIVE)
            restoreFocus();
        return 0;
    case WM_SYSCOLORCHANGE:
    case WM_SETTINGCHANGE:
        // The player's colour scheme (high contrast among them) has changed while the game runs:
        // the controls paint in it by themselves, the figure is made anew in it.
        steps_.figureOutdated();
        break;
    case WM_DESTROY:
        liveRegions_.unmark();
        PostQuitMessage(exitStatus_);
        return 0;
    case WM_NCDESTROY:
        SelectObject(textMeasure_, textMeasureFont_);
        DeleteDC(textMeasure_);
        textMeasure_ = nullptr;
        DeleteObject(font_);
        font_ = nullptr;
        window_ = nullptr;
        break;
    default:
        break;
    }
    return DefWindowProcW(window_, message, wParam, lParam);
}

LRESULT TFHangman::handleBox(HWND box, UINT message, WPARAM wParam, LPARAM lParam)
{
    const auto key = static_cast<WORD>(wParam);
    switch (message) {
    case WM_GETDLGCODE:
        // Enter belongs to the boxes' handlers, not to the dialog manager's default button.
        if (wParam == kEnter)
            return CallWindowProcW(editProcedure_, box, message, wParam, lParam) | DLGC_WANTALLKEYS;
        break;
    case WM_KEYDOWN:
        if (box == MaskEdSuchwort)
            MaskEdSuchwortKeyDown(key);
        else
            EdeingabeKeyDown(key);
        break;
    case WM_KEYUP:
        if (box == Edeingabe)
            EdeingabeKeyUp();
        break;
    case WM_CHAR:
        // Enter inserts nothing; a character the code page cannot hold is not taken.
        if (wParam == L'\r' || wParam == L'\n')
            return 0;
        if (wParam >= L' ' && !isTypeable(static_cast<wchar_t>(wParam)))
            return 0;
        break;
    case WM_PASTE:
        if (!clipboardTypeable(box))
            return 0;
        break;
    default:
        break;
    }
    return CallWindowProcW(editProcedure_, box, message, wParam, lParam);
}

LRESULT CALLBACK TFHangman::windowProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_NCCREATE) {
        auto* self = static_cast<TFHangman*>(reinterpret_cast<const CREATESTRUCTW*>(lParam)->lpCreateParams);
        self->window_ = window;
        SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(self));
    }
    TFHangman* self = owner(window);
    return self && self->window_ ? self->handle(message, wParam, lParam) : DefWindowProcW(window, message, wParam, lParam);
}

LRESULT CALLBACK TFHangman::boxProcedure(HWND box, UINT message, WPARAM wParam, LPARAM lParam)
{
    TFHangman* self = owner(GetParent(box));
    return self->handleBox(box, message, wParam, lParam);
}
