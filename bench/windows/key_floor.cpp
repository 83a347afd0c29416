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

    // The game's title, outer frame and places at 96 pixels per inch (win32/tfhangman.cpp), and
    // its font.
    const HWND window = CreateWindowExW(0, windowClass.lpszClassName, controls::kWindowTitle, WS_OVERLAPPEDWINDOW, 261,
                                        200, 571, 308, nullptr, nullptr, instance, nullptr);
    if (!window)
        return 1;
    const HFONT font = CreateFontW(-controls::kFontPixelHeight, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE,
                                   DEFAULT_CHARSET, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY,
                                   DEFAULT_PITCH | FF_DONTCARE, controls::kFontFace);
    picture = CreateWindowExW(0, pictureClass.lpszClassName, nullptr, WS_CHILD | WS_VISIBLE, 280, 8, 265, 249, window,
                              nullptr, instance, nullptr);
    tries = CreateWindowExW(0, L"STATIC", L"Versuche: 11", WS_CHILD | WS_VISIBLE | SS_LEFT | SS_NOPREFIX, 32, 136, 63,
                            13, window, nullptr, instance, nullptr);
    box = CreateWindowExW(WS_EX_CLIENTEDGE, L"EDIT", L"", WS_CHILD | WS_VISIBLE | WS_TABSTOP | ES_AUTOHSCROLL, 80, 200,
                          25, 21, window, nullptr, instance, nullptr);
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
