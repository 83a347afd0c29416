#include "controls.h"
#include "tfhangman.h"

#include <windows.h>

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR, int show)
{
    if (!TFHangman::registerClass(instance))
        return 1;
    TFHangman FHangman;
    const HWND window = FHangman.create(instance, show);
    if (!window)
        return 1;
    MSG message{};
    while (GetMessageW(&message, nullptr, 0, 0) > 0) {
        // The dialog manager gives Tab between the controls, as in every Windows dialog.
        if (IsDialogMessageW(window, &message))
            continue;
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
    return static_cast<int>(message.wParam);
}
