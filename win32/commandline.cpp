#include "commandline.h"

#include "controls.h"
#include "options.h"
#include "widetext.h"

#include <windows.h>

#include <string_view>
#include <vector>

namespace {

// Whether anything but blanks follows the program's name, which runs to the next quote when it
// starts with one and to the first blank otherwise. When in doubt it says yes, and the split
// decides.
bool hasArguments(std::wstring_view line)
{
    const std::size_t nameEnd = line.starts_with(L'"') ? line.find(L'"', 1) : line.find_first_of(L" \t");
    if (nameEnd == std::wstring_view::npos)
        return false;
    return line.find_first_not_of(L" \t", nameEnd + 1) != std::wstring_view::npos;
}

// The words after the program's name, as Windows splits a command line. SHELL32, which splits
// it, is loaded only when there are any: imported, it made every start of the game for two,
// which has none, about 2 % slower until the window was shown under Wine.
std::vector<std::wstring> argumentsOf(const wchar_t* commandLine)
{
    if (!hasArguments(commandLine))
        return {};
    using Split = LPWSTR*(WINAPI*)(LPCWSTR, int*);
    // From the system folder only: a shell32.dll left beside the game, or in the folder it was
    // started from, is never loaded in its place.
    const HMODULE shell = LoadLibraryExW(L"shell32.dll", nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32);
    // Through void (*)(), the one function type that any other converts to without a warning.
    const auto split = shell ? reinterpret_cast<Split>(reinterpret_cast<void (*)()>(GetProcAddress(shell, "CommandLineToArgvW")))
                             : nullptr;
    int count = 0;
    LPWSTR* arguments = split ? split(commandLine, &count) : nullptr;
    std::vector<std::wstring> words(arguments + (arguments && count > 0 ? 1 : 0), arguments ? arguments + count : nullptr);
    LocalFree(arguments);
    return words;
}

} // namespace

CommandLine CommandLine::read(const wchar_t* commandLine)
{
    std::vector<std::u16string> words;
    for (const std::wstring& word : argumentsOf(commandLine))
        words.push_back(utf16(word));
    const hangman::Options options = hangman::readOptions(words);
    CommandLine line;
    line.answer = options.answer;
    line.alone = options.alone;
    line.wordList = wide(options.wordList);
    line.problem = options.problem;
    return line;
}

std::wstring defaultWordList()
{
    std::wstring path(MAX_PATH, L'\0');
    for (;;) {
        const DWORD length = GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
        if (length < path.size()) {
            path.resize(length);
            break;
        }
        path.resize(path.size() * 2);
    }
    return path.substr(0, path.find_last_of(L'\\') + 1) + L"wortliste.txt";
}

namespace {

// Where a window program's text output can go: standard output or error when it was sent to a
// file or pipe, or else the console the program was started from; nothing without either.
HANDLE outputFor(DWORD which)
{
    const HANDLE given = GetStdHandle(which);
    if (given != nullptr && given != INVALID_HANDLE_VALUE)
        return given;
    if (!AttachConsole(ATTACH_PARENT_PROCESS))
        return nullptr;
    const HANDLE console = CreateFileW(L"CONOUT$", GENERIC_WRITE, FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0, nullptr);
    return console == INVALID_HANDLE_VALUE ? nullptr : console;
}

// Writes the text as a line: to a console as its own text, to a file or pipe as UTF-8.
bool write(const std::wstring& text, DWORD which)
{
    const HANDLE out = outputFor(which);
    if (!out)
        return false;
    const std::wstring line = text + (text.ends_with(L'\n') ? L"" : L"\n");
    DWORD written = 0;
    if (GetFileType(out) == FILE_TYPE_CHAR)
        return WriteConsoleW(out, line.data(), static_cast<DWORD>(line.size()), &written, nullptr);
    const int size = WideCharToMultiByte(CP_UTF8, 0, line.data(), static_cast<int>(line.size()), nullptr, 0, nullptr, nullptr);
    std::string bytes(static_cast<std::size_t>(size), '\0');
    WideCharToMultiByte(CP_UTF8, 0, line.data(), static_cast<int>(line.size()), bytes.data(), size, nullptr, nullptr);
    return WriteFile(out, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
}

} // namespace

void tell(const std::u16string& text, bool isError)
{
    const std::wstring shown = wide(text);
    if (!write(shown, isError ? STD_ERROR_HANDLE : STD_OUTPUT_HANDLE))
        MessageBoxW(nullptr, shown.c_str(), controls::kWindowTitle, MB_OK);
}

void report(const std::u16string& problem)
{
    const std::wstring shown = wide(problem);
    write(shown, STD_ERROR_HANDLE);
    MessageBoxW(nullptr, shown.c_str(), controls::kWindowTitle, MB_OK);
}
