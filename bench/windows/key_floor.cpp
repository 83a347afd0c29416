// The least a guess can cost on the screen of a Windows API program: one box, one label and one
// picture, where the game has them and in the game's font, and on the box's key release the
// label shows the next tries text and the picture one more line, as a miss does in the game.
// The key-to-screen figures of hangman.exe under Wine are measured against it.

#include "controls.h"

#include <windows.h>

namespace {

HWND box;
HWND tries;
HWND picture;
WNDPROC editProcedure;
int triesLeft = 11;
int lines = 0;

LRESULT CALLBACK pictureProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message != WM_PAINT)
        return DefWindowProcW(window, message, wParam, lParam);
    PAINTSTRUCT paint{};
    const HDC dc = BeginPaint(window, &paint);
    FillRect(dc, &paint.rcPaint, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    for (int line = 0; line < lines; ++line) {
        MoveToEx(dc, 30, 20 + 10 * line, nullptr);
        LineTo(dc, 160, 20 + 10 * line);
    }
    EndPaint(window, &paint);
    return 0;
}

LRESULT CALLBACK boxProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_KEYUP) {
        --triesLeft;
        wchar_t text[32];
        wsprintfW(text, L"Versuche: %d", triesLeft);
        SetWindowTextW(tries, text);
        ++lines;
        InvalidateRect(picture, nullptr, FALSE);
    }
    return CallWindowProcW(editProcedure, window, message, wParam, lParam);
}

LRESULT CALLBACK windowProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_SETFOCUS:
        // The window's activation gives the focus to the window itself; it belongs in the box.
        SetFocus(box);
        return 0;
    case WM_DESTROY:
        PostQuitMessage(0);
        return 0;
    default:
        return DefWindowProcW(window, message, wParam, lParam);
    }
}

} // namespace

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR, int show)
{
    WNDCLASSEXW windowClass{};
    windowClass.cbSize = sizeof(windowClass);
    windowClass.lpfnWndProc = windowProcedure;
    windowClass.hInstance = instance;
    windowClass.hCursor = LoadCursorW(nullptr, MAKEINTRESOURCEW(32512)); // IDC_ARROW
    windowClass.hbrBackground = reinterpret_cast<HBRUSH>(static_cast<INT_PTR>(COLOR_BTNFACE + 1));
    windowClass.lpszClassName = L"KeyFloor";
    WNDCLASSEXW pictureClass = windowClass;
    pictureClass.lpfnWndProc = pictureProcedure;
    pictureClass.hbrBackground = nullptr; // the picture paints all of itself
    pictureClass.lpszClassName = L"KeyFloorPicture";
    if (!RegisterClassExW(&windowClass) || !RegisterClassExW(&pictureClass))
        return 1;

    // The game's title, outer frame, places at 96 pixels per inch and font.
    using controls::kWindowPosition, controls::kWindowSize;
    const HWND window = CreateWindowExW(0, windowClass.lpszClassName, controls::kWindowTitle, WS_OVERLAPPEDWINDOW,
                                        kWindowPosition.x, kWindowPosition.y, kWindowSize.cx, kWindowSize.cy, nullptr,
                                        nullptr, instance, nullptr);
    if (!window)
        return 1;
    const HFONT font = CreateFontW(-controls::kFontPixelHeight, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE,
                                   DEFAULT_CHARSET, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY,
                                   DEFAULT_PITCH | FF_DONTCARE, controls::kFontFace);
    const auto child = [&](DWORD extended, const wchar_t* kind, const wchar_t* text, DWORD style, RECT place) {
        return CreateWindowExW(extended, kind, text, WS_CHILD | WS_VISIBLE | style, place.left, place.top,
                               place.right - place.left, place.bottom - place.top, window, nullptr, instance, nullptr);
    };
    picture = child(0, pictureClass.lpszClassName, nullptr, 0, controls::kImHangman);
    tries = child(0, L"STATIC", L"Versuche: 11", SS_LEFT | SS_NOPREFIX, controls::kLbversuche);
    box = child(WS_EX_CLIENTEDGE, L"EDIT", L"", WS_TABSTOP | ES_AUTOHSCROLL, controls::kEdeingabe);
    if (!picture || !tries || !box)
        return 1;
    SendMessageW(tries, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
    SendMessageW(box, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
    editProcedure = reinterpret_cast<WNDPROC>(
        SetWindowLongPtrW(box, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&boxProcedure)));

    ShowWindow(window, show);
    UpdateWindow(window);
    MSG message{};
    while (GetMessageW(&message, nullptr, 0, 0) > 0) {
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
    DeleteObject(font);
    return static_cast<int>(message.wParam);
}
