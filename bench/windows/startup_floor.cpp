// The least a Windows API window with text costs: one top-level window of the game's size at its
// place holding one static label, cross-built as the game is, so that the game's start-up under
// Wine has something to be measured against.

#include "controls.h"

#include <windows.h>

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR, int show)
{
    WNDCLASSEXW windowClass{};
    windowClass.cbSize = sizeof(windowClass);
    windowClass.lpfnWndProc = [](HWND window, UINT message, WPARAM wParam, LPARAM lParam) -> LRESULT {
        if (message == WM_DESTROY) {
            PostQuitMessage(0);
            return 0;
        }
        return DefWindowProcW(window, message, wParam, lParam);
    };
    windowClass.hInstance = instance;
    windowClass.hCursor = LoadCursorW(nullptr, MAKEINTRESOURCEW(32512)); // IDC_ARROW
    windowClass.hbrBackground = reinterpret_cast<HBRUSH>(static_cast<INT_PTR>(COLOR_BTNFACE + 1));
    windowClass.lpszClassName = L"StartupFloor";
    if (!RegisterClassExW(&windowClass))
        return 1;
    // The game's outer frame and its tries label's place, at 96 pixels per inch.
    using controls::kLbversuche, controls::kWindowPosition, controls::kWindowSize;
    const HWND window = CreateWindowExW(0, windowClass.lpszClassName, L"Hangman", WS_OVERLAPPEDWINDOW, kWindowPosition.x,
                                        kWindowPosition.y, kWindowSize.cx, kWindowSize.cy, nullptr, nullptr, instance,
                                        nullptr);
    if (!window)
        return 1;
    CreateWindowExW(0, L"STATIC", L"Versuche: 11", WS_CHILD | WS_VISIBLE | SS_LEFT, kLbversuche.left, kLbversuche.top,
                    kLbversuche.right - kLbversuche.left, kLbversuche.bottom - kLbversuche.top, window, nullptr,
                    instance, nullptr);
    ShowWindow(window, show);
    UpdateWindow(window);
    MSG message{};
    while (GetMessageW(&message, nullptr, 0, 0) > 0) {
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
    return static_cast<int>(message.wParam);
}
