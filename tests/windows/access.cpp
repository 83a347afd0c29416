// Reads the game's window as a Windows screen reader does, through the system's accessibility
// layer (oleacc) from another process: the name, state and value of each control, and every
// accessibility event the game raises, recorded by an out-of-context WinEvent hook. It also
// draws single characters in the game's font, as the measure a screenshot of a label is held
// against. One line of JSON answers each line of input:
//   names            every control's name, state and value
//   events           the events recorded since the last "events", with what could be read of
//                    their object at that moment
//   text DPI C...    the widths of the marks of the text C... (UTF-16 codes, decimal) drawn
//                    alone at DPI

#include "controls.h"
#include "jsontext.h"

#include <windows.h>

// Defines the interface identifiers here; without it, the calls fail with E_NOINTERFACE.
#include <initguid.h>

#include <oleacc.h>

#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

namespace {

using jsontext::quoted;
using jsontext::utf8;

constexpr UINT kCommand = WM_APP + 1;

std::string nameOf(HWND window, HWND main)
{
    if (window == main)
        return "\"window\"";
    const int id = GetDlgCtrlID(window);
    for (const controls::Named& named : controls::kNames)
        if (named.id == id && GetParent(window) == main)
            return quoted(named.name);
    return "\"other\"";
}

// A string property read through oleacc: its text and the call's result, so that a refusal
// shows as such.
std::string readString(IAccessible* object, VARIANT child, bool value)
{
    BSTR text = nullptr;
    const HRESULT result = value ? object->get_accValue(child, &text) : object->get_accName(child, &text);
    std::ostringstream out;
    out << "{\"result\":" << static_cast<unsigned long>(result) << ",\"text\":"
        << (result == S_OK && text ? quoted(text) : "null") << "}";
    SysFreeString(text);
    return out.str();
}

std::string describe(IAccessible* object, VARIANT child)
{
    VARIANT state{};
    const HRESULT stateResult = object->get_accState(child, &state);
    std::ostringstream out;
    out << "{\"name\":" << readString(object, child, false) << ",\"value\":" << readString(object, child, true)
        << ",\"state\":" << (stateResult == S_OK && state.vt == VT_I4 ? state.lVal : -1) << "}";
    return out.str();
}

VARIANT self()
{
    VARIANT child{};
    child.vt = VT_I4;
    child.lVal = CHILDID_SELF;
    return child;
}

std::string names()
{
    const HWND main = FindWindowW(controls::kWindowClass, nullptr);
    if (!main)
        return "{\"found\":false}";
    std::string out = "{\"found\":true,\"controls\":{";
    bool first = true;
    for (const controls::Named& named : controls::kNames) {
        IAccessible* object = nullptr;
        const HWND control = GetDlgItem(main, named.id);
        const HRESULT result = control ? AccessibleObjectFromWindow(control, static_cast<DWORD>(OBJID_CLIENT),
                                                                    IID_IAccessible, reinterpret_cast<void**>(&object))
                                       : E_FAIL;
        out += first ? "" : ",";
        first = false;
        out += quoted(named.name);
        out += ":";
        if (FAILED(result) || !object) {
            out += "{\"error\":" + std::to_string(static_cast<unsigned long>(result)) + "}";
            continue;
        }
        out += describe(object, self());
        object->Release();
    }
    return out + "}}";
}

HWND gameWindow = nullptr;
std::vector<std::string> recorded;

void CALLBACK record(HWINEVENTHOOK, DWORD event, HWND window, LONG objectId, LONG childId, DWORD, DWORD)
{
    std::ostringstream out;
    out << "{\"event\":" << event << ",\"control\":" << (window ? nameOf(window, gameWindow) : "null")
        << ",\"object\":" << objectId << ",\"child\":" << childId;
    // What a screen reader would read of the object as the event reaches it.
    constexpr DWORD kRead[] = {EVENT_OBJECT_LIVEREGIONCHANGED, EVENT_OBJECT_NAMECHANGE, EVENT_OBJECT_VALUECHANGE};
    if (window && std::find(std::begin(kRead), std::end(kRead), event) != std::end(kRead)) {
        IAccessible* object = nullptr;
        VARIANT child{};
        if (SUCCEEDED(AccessibleObjectFromEvent(window, static_cast<DWORD>(objectId), static_cast<DWORD>(childId),
                                                &object, &child)) && object) {
            out << ",\"read\":" << describe(object, child);
            object->Release();
        }
    }
    out << "}";
    recorded.push_back(out.str());
}

std::string events()
{
    std::string out = "{\"watching\":true,\"events\":[";
    for (std::size_t i = 0; i < recorded.size(); ++i) {
        out += i ? "," : "";
        out += recorded[i];
    }
    recorded.clear();
    return out + "]}";
}

// The text alone, black on white in the game's font at `dpi`, with room to spare: the widths of
// its marks, the runs of columns with ink between columns without.
std::string textMarks(std::istringstream& words)
{
    int dpi = 0;
    words >> dpi;
    std::wstring text;
    for (int code = 0; words >> code;)
        text += static_cast<wchar_t>(code);
    constexpr int kWidth = 1024, kHeight = 128;
    HDC screen = GetDC(nullptr);
    HDC dc = CreateCompatibleDC(screen);
    HBITMAP bitmap = CreateCompatibleBitmap(screen, kWidth, kHeight);
    ReleaseDC(nullptr, screen);
    const HGDIOBJ oldBitmap = SelectObject(dc, bitmap);
    HFONT font = CreateFontW(-MulDiv(controls::kFontPixelHeight, dpi, USER_DEFAULT_SCREEN_DPI), 0, 0, 0, FW_NORMAL,
                             FALSE, FALSE, FALSE, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS,
                             DEFAULT_QUALITY, DEFAULT_PITCH | FF_DONTCARE, controls::kFontFace);
    const HGDIOBJ oldFont = SelectObject(dc, font);
    RECT all{0, 0, kWidth, kHeight};
    FillRect(dc, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    SetTextColor(dc, RGB(0, 0, 0));
    SetBkMode(dc, TRANSPARENT);
    TextOutW(dc, 16, 16, text.c_str(), static_cast<int>(text.size()));
    std::string out = "{\"widths\":[";
    int run = 0;
    bool first = true;
    for (int x = 0; x < kWidth; ++x) {
        bool ink = false;
        for (int y = 0; y < kHeight && !ink; ++y)
            ink = GetPixel(dc, x, y) != RGB(255, 255, 255);
        if (ink) {
            ++run;
        } else if (run) {
            out += first ? "" : ",";
            out += std::to_string(run);
            run = 0;
            first = false;
        }
    }
    SelectObject(dc, oldFont);
    SelectObject(dc, oldBitmap);
    DeleteObject(font);
    DeleteObject(bitmap);
    DeleteDC(dc);
    return out + "]}";
}

std::string answer(const std::string& command)
{
    std::istringstream words(command);
    std::string verb;
    words >> verb;
    if (verb == "names")
        return names();
    if (verb == "events")
        return events();
    if (verb == "text")
        return textMarks(words);
    return "{\"error\":\"unknown command\"}";
}

// Reads the input on its own thread: the hook's events arrive as messages to the main thread,
// which must keep taking them while it waits for the next command.
DWORD WINAPI readInput(void* mainThread)
{
    const HANDLE input = GetStdHandle(STD_INPUT_HANDLE);
    std::string line;
    char byte = 0;
    DWORD read = 0;
    while (ReadFile(input, &byte, 1, &read, nullptr) && read == 1) {
        if (byte != '\n') {
            line += byte;
            continue;
        }
        PostThreadMessageW(static_cast<DWORD>(reinterpret_cast<UINT_PTR>(mainThread)), kCommand, 0,
                           reinterpret_cast<LPARAM>(new std::string(line)));
        line.clear();
    }
    PostThreadMessageW(static_cast<DWORD>(reinterpret_cast<UINT_PTR>(mainThread)), WM_QUIT, 0, 0);
    return 0;
}

} // namespace

int wmain()
{
    if (FAILED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED)))
        return 1;
    gameWindow = FindWindowW(controls::kWindowClass, nullptr);
    DWORD process = 0;
    if (gameWindow)
        GetWindowThreadProcessId(gameWindow, &process);
    const HWINEVENTHOOK hook = process ? SetWinEventHook(EVENT_MIN, EVENT_MAX, nullptr, &record, process, 0,
                                                         WINEVENT_OUTOFCONTEXT)
                                       : nullptr;
    if (!hook)
        return 2;
    MSG message{};
    PeekMessageW(&message, nullptr, 0, 0, PM_NOREMOVE); // the thread's queue, before the reader posts to it
    const HANDLE reader = CreateThread(nullptr, 0, &readInput,
                                       reinterpret_cast<void*>(static_cast<UINT_PTR>(GetCurrentThreadId())), 0, nullptr);
    const HANDLE output = GetStdHandle(STD_OUTPUT_HANDLE);
    while (GetMessageW(&message, nullptr, 0, 0) > 0) {
        if (message.message == kCommand) {
            auto* command = reinterpret_cast<std::string*>(message.lParam);
            const std::string line = answer(*command) + "\n";
            delete command;
            DWORD written = 0;
            if (!WriteFile(output, line.data(), static_cast<DWORD>(line.size()), &written, nullptr))
                break;
            continue;
        }
        DispatchMessageW(&message);
    }
    UnhookWinEvent(hook);
    CloseHandle(reader);
    CoUninitialize();
    return 0;
}
