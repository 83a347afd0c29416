#pragma once

// The two messages by which probe.exe hands new system colours to the hook that schemeswitch.dll
// runs in the game's process: one colour a message (wParam the COLOR_ index, lParam the
// COLORREF), then one to set them all at once.

#include <windows.h>

namespace schemeswitch {

inline constexpr wchar_t kColourMessage[] = L"HangmanProbeSystemColour";
inline constexpr wchar_t kApplyMessage[] = L"HangmanProbeApplySystemColours";
inline constexpr char kHookName[] = "schemeSwitchHook";
inline constexpr wchar_t kLibrary[] = L"schemeswitch.dll";

} // namespace schemeswitch
