/*
 * Turns the command line into either a text and an exit code, or a running game window. For play
 * with a word list, the list is loaded before the window class is registered, so a bad list ends
 * the program with no window created. After that the message loop has control until the program
 * quits.
 */
#include "commandline.h"
#include "controls.h"
#include "playalone.h"
#include "tfhangman.h"
#include "widetext.h"

#include <windows.h>

#include <optional>

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR, int show)
{
    const CommandLine commandLine = CommandLine::read(GetCommandLineW());
    switch (commandLine.answer) {
    case CommandLine::Answer::Help: {
        const std::wstring list = defaultWordList();
        tell(hangman::helpText(utf16(list)), false);
        return 0;
    }
    case CommandLine::Answer::Version:
        tell(hangman::versionText(), false);
        return 0;
    case CommandLine::Answer::Wrong:
        tell(commandLine.problem, true);
        return hangman::kWrongCommandLine;
    case CommandLine::Answer::Play:
        break;
    }

    // Without --allein the list is never touched.
    std::optional<hangman::LoadedWords> alone;
    std::wstring file;
    if (commandLine.alone) {
        file = commandLine.wordList.empty() ? defaultWordList() : commandLine.wordList;
        alone = hangman::loadWords(file, utf16(file));
        if (!alone->words) {
            report(alone->problem);
            return hangman::kBadWordList;
        }
    }

    if (!TFHangman::registerClass(instance))
        return 1;
    TFHangman FHangman;
    // `alone` is declared before FHangman and so destroyed after it, which keeps this pointer
    // valid for the window object's whole life.
    const HWND window = FHangman.create(instance, show, alone ? &*alone->words : nullptr);
    if (!window)
        return 1;
    if (alone && alone->words->isSampling())
        FHangman.checkWholeList(file);
    MSG message{};
    // GetMessageW gives 0 for WM_QUIT and -1 on failure; `> 0` stops on both.
    while (GetMessageW(&message, nullptr, 0, 0) > 0) {
        // The dialog manager gives Tab between the controls, as in every Windows dialog.
        if (IsDialogMessageW(window, &message))
            continue;
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
    // For WM_QUIT, wParam is the exit code passed to PostQuitMessage.
    return static_cast<int>(message.wParam);
}
