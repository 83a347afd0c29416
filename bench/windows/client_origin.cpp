// Says where the window titled "Hangman" lies on the screen and where its client area begins, as
// the Windows API has them: "LEFT TOP WIDTH HEIGHT CLIENT-LEFT CLIENT-TOP", the outer frame and
// the client area's origin in screen pixels. Under Wine without a window manager the X window is
// the outer frame, so the key-to-screen bench learns from it where the controls lie in the X
// window, whatever frame Wine draws.

#include "controls.h"

#include <windows.h>

#include <cstdio>

int wmain()
{
    const HWND window = FindWindowW(nullptr, controls::kWindowTitle);
    RECT outer{};
    POINT client{0, 0};
    if (!window || !GetWindowRect(window, &outer) || !ClientToScreen(window, &client))
        return 1;
    std::printf("%ld %ld %ld %ld %ld %ld\n", outer.left, outer.top, outer.right - outer.left, outer.bottom - outer.top,
                client.x, client.y);
    return 0;
}
