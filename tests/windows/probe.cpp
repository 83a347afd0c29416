// Reads the game's window from outside, as the play-tests' eyes: for every line on its input it
// writes one line of JSON with each control's text, place and visibility, which window and
// control have the focus, and the texts of any message box the game shows. It runs in the same
// Wine prefix as the game and finds it by its window class. The secret-word box's text is never
// read: Windows keeps a password box's text from other programs.

#include "controls.h"
#include "jsontext.h"
#include "schemeswitch.h"

#include <windows.h>

#include <sstream>
#include <string>
#include <vector>

namespace {

using jsontext::quoted;
using jsontext::utf8;

std::wstring textOf(HWND window)
{
    wchar_t buffer[4096] = {};
    // GetWindowTextW does not fetch the text of another process's controls, so WM_GETTEXT is sent
    // instead. A hung window or one that takes longer than five seconds leaves the zeroed buffer,
    // and so an empty text; longer texts are cut at 4095 units.
    SendMessageTimeoutW(window, WM_GETTEXT, std::size(buffer), reinterpret_cast<LPARAM>(buffer), SMTO_ABORTIFHUNG, 5000, nullptr);
    return buffer;
}

std::wstring classOf(HWND window)
{
    wchar_t buffer[256] = {};
    GetClassNameW(window, buffer, static_cast<int>(std::size(buffer)));
    return buffer;
}

// Written as left, top, width, height: a RECT of 10, 20, 110, 50 becomes [10,20,100,30].
std::string rectangle(RECT box)
{
    std::string out = "[";
    for (const LONG value : {box.left, box.top, box.right - box.left, box.bottom - box.top}) {
        out += out.size() > 1 ? "," : "";
        out += std::to_string(value);
    }
    return out + "]";
}

// Null for an id that is not in the table: snapshot() leaves such a control out, and
// describeWindow() calls it "other".
const wchar_t* nameOf(HWND control)
{
    const int id = GetDlgCtrlID(control);
    for (const controls::Named& named : controls::kNames)
        if (named.id == id)
            return named.name;
    return nullptr;
}

std::vector<HWND> children(HWND parent)
{
    std::vector<HWND> found;
    // EnumChildWindows goes down through every level, so controls nested in other controls are
    // found too. The list travels to the callback as its LPARAM, and TRUE keeps the enumeration
    // going.
    EnumChildWindows(parent, [](HWND child, LPARAM list) {
        reinterpret_cast<std::vector<HWND>*>(list)->push_back(child);
        return TRUE;
    }, reinterpret_cast<LPARAM>(&found));
    return found;
}

// What the EnumWindows callback needs through its single LPARAM: the process to look for and the
// list to fill.
struct Boxes {
    DWORD process = 0;
    std::vector<HWND> found;
};

// Message boxes are dialogs of class #32770 of the game's process; they carry the main
// window's title, so the class tells them apart.
std::vector<HWND> messageBoxes(DWORD process)
{
    Boxes boxes{process, {}};
    EnumWindows([](HWND window, LPARAM data) {
        auto& list = *reinterpret_cast<Boxes*>(data);
        DWORD owner = 0;
        GetWindowThreadProcessId(window, &owner);
        if (owner == list.process && classOf(window) == L"#32770" && IsWindowVisible(window))
            list.found.push_back(window);
        return TRUE;
    }, reinterpret_cast<LPARAM>(&boxes));
    return boxes.found;
}

std::string describeWindow(HWND window, HWND main, const std::vector<HWND>& boxes)
{
    if (!window)
        return "null";
    if (window == main)
        return "\"window\"";
    for (HWND box : boxes)
        if (window == box || IsChild(box, window))
            return "\"message\"";
    // Control ids are unique only within their parent, so the table is consulted just for
    // descendants of the main window; a button elsewhere could carry the same number.
    if (IsChild(main, window))
        if (const wchar_t* name = nameOf(window))
            return quoted(name);
    return "\"other\"";
}

std::string snapshot()
{
    const HWND main = FindWindowW(controls::kWindowClass, nullptr);
    if (!main)
        return "{\"found\":false}";
    DWORD process = 0;
    const DWORD thread = GetWindowThreadProcessId(main, &process);

    RECT outer{};
    GetWindowRect(main, &outer);
    RECT client{};
    GetClientRect(main, &client);
    // A client rectangle starts at 0, 0, so its right and bottom are the width and height; only
    // the position on the screen has to be worked out.
    POINT origin{0, 0};
    ClientToScreen(main, &origin);
    std::string out = "{\"found\":true,\"title\":" + quoted(textOf(main)) + ",\"visible\":" +
                      (IsWindowVisible(main) ? "true" : "false") + ",\"outer\":" + rectangle(outer) +
                      ",\"client\":[" + std::to_string(origin.x) + "," + std::to_string(origin.y) + "," +
                      std::to_string(client.right) + "," + std::to_string(client.bottom) + "],\"controls\":{";
    bool first = true;
    for (HWND control : children(main)) {
        const wchar_t* name = nameOf(control);
        if (!name)
            continue;
        RECT box{};
        GetWindowRect(control, &box);
        // From screen to client coordinates, the RECT taken as two points. With the client area at
        // 100, 200, a control at 110, 230 to 210, 250 is written as [10,30,100,20].
        MapWindowPoints(nullptr, main, reinterpret_cast<POINT*>(&box), 2);
        out += first ? "" : ",";
        out += quoted(name);
        out += ":{\"class\":";
        out += quoted(classOf(control));
        out += ",\"visible\":";
        out += IsWindowVisible(control) ? "true" : "false";
        out += ",\"box\":";
        out += rectangle(box);
        first = false;
        if (classOf(control) == L"Edit") {
            const auto style = static_cast<DWORD>(GetWindowLongW(control, GWL_STYLE));
            const auto limit = SendMessageW(control, EM_GETLIMITTEXT, 0, 0);
            const auto mask = SendMessageW(control, EM_GETPASSWORDCHAR, 0, 0);
            out += ",\"password\":";
            out += style & ES_PASSWORD ? "true" : "false";
            out += ",\"limit\":";
            out += std::to_string(limit);
            out += ",\"mask\":";
            // An edit control that hides nothing answers 0, which gives an empty string instead of
            // a null character.
            out += quoted(std::wstring(mask ? 1 : 0, static_cast<wchar_t>(mask)));
            // A password box gets no "text" key at all, so a reader of the JSON has to allow for
            // its absence.
            if (!(style & ES_PASSWORD))
                out += ",\"text\":" + quoted(textOf(control));
        } else {
            out += ",\"text\":" + quoted(textOf(control));
        }
        out += "}";
    }
    out += "}";

    // Gathered before the focus is described, since describeWindow() needs the list to recognise a
    // message box or a part of it.
    const std::vector<HWND> boxes = messageBoxes(process);
    out += ",\"messages\":[";
    for (std::size_t i = 0; i < boxes.size(); ++i) {
        out += i ? "," : "";
        RECT boxOuter{};
        GetWindowRect(boxes[i], &boxOuter);
        out += "{\"title\":";
        out += quoted(textOf(boxes[i]));
        out += ",\"outer\":";
        out += rectangle(boxOuter);
        out += ",\"texts\":[";
        bool firstText = true;
        std::string buttons;
        for (HWND part : children(boxes[i])) {
            const std::wstring text = textOf(part);
            if (text.empty() || !IsWindowVisible(part))
                continue;
            // Buttons are collected aside because the "texts" array is still open here; they
            // follow once it is closed.
            if (classOf(part) == L"Button") {
                buttons += buttons.empty() ? "" : ",";
                buttons += quoted(text);
                continue;
            }
            out += firstText ? "" : ",";
            out += quoted(text);
            firstText = false;
        }
        out += "],\"buttons\":[" + buttons + "]}";
    }
    out += "]";

    GUITHREADINFO info{};
    // GetGUIThreadInfo fails unless the structure's size is filled in.
    info.cbSize = sizeof(info);
    GetGUIThreadInfo(thread, &info);
    out += ",\"focus\":" + describeWindow(info.hwndFocus, main, boxes) + ",\"active\":" +
           describeWindow(info.hwndActive, main, boxes) + "}";
    return out;
}

// Reads one byte a call, so nothing beyond the newline is taken from the input. False at the end
// of the input or on an error; a last line without a newline is then dropped.
bool readLine(HANDLE input, std::string& line)
{
    line.clear();
    char byte = 0;
    DWORD read = 0;
    while (ReadFile(input, &byte, 1, &read, nullptr) && read == 1) {
        if (byte == '\n')
            return true;
        line += byte;
    }
    return false;
}

// "colours INDEX R G B INDEX R G B ...": the desk's colour settings change while the game runs.
// The colours go to the game's thread through schemeswitch.dll's hook, placed there once.
std::string switchColours(const std::string& command)
{
    const HWND main = FindWindowW(controls::kWindowClass, nullptr);
    if (!main)
        return "{\"found\":false}";
    // Kept between commands, so the hook is placed once; after a failure it is still null and the
    // next command tries again.
    static HHOOK hook = nullptr;
    if (!hook) {
        wchar_t path[MAX_PATH] = {};
        GetModuleFileNameW(nullptr, path, MAX_PATH);
        std::wstring library(path);
        // The library is looked for beside the program: a path ending in \probe.exe then ends in
        // \schemeswitch.dll.
        library.replace(library.find_last_of(L'\\') + 1, std::wstring::npos, schemeswitch::kLibrary);
        const HMODULE module = LoadLibraryW(library.c_str());
        const auto procedure = module ? reinterpret_cast<HOOKPROC>(reinterpret_cast<void*>(GetProcAddress(module, schemeswitch::kHookName))) : nullptr;
        // A hook on another process's thread must have its procedure in a DLL, which is loaded
        // into that process.
        hook = procedure ? SetWindowsHookExW(WH_GETMESSAGE, procedure, module, GetWindowThreadProcessId(main, nullptr)) : nullptr;
        if (!hook)
            return "{\"found\":true,\"switched\":false}";
    }
    // The same string gives the same message number in every process, so the hook recognises what
    // is posted here.
    const UINT colourMessage = RegisterWindowMessageW(schemeswitch::kColourMessage);
    std::istringstream words(command.substr(command.find(' ')));
    int element = 0, red = 0, green = 0, blue = 0;
    // "colours 5 255 0 0" posts index 5 with the COLORREF 0x0000FF. An incomplete group at the end
    // stops the loop and is not posted.
    while (words >> element >> red >> green >> blue)
        PostMessageW(main, colourMessage, static_cast<WPARAM>(element), static_cast<LPARAM>(RGB(red, green, blue)));
    // Posted last, so the hook has collected the colours when this arrives. A WH_GETMESSAGE hook
    // sees only messages taken from the queue, hence posting, not sending; the reply does not wait
    // for the change.
    PostMessageW(main, RegisterWindowMessageW(schemeswitch::kApplyMessage), 0, 0);
    return "{\"found\":true,\"switched\":true}";
}

} // namespace

int wmain()
{
    const HANDLE input = GetStdHandle(STD_INPUT_HANDLE);
    const HANDLE output = GetStdHandle(STD_OUTPUT_HANDLE);
    std::string command;
    while (readLine(input, command)) {
        // Any line that does not begin with "colours ", even an empty one, asks for a snapshot.
        const std::string line = (command.rfind("colours ", 0) == 0 ? switchColours(command) : snapshot()) + "\n";
        DWORD written = 0;
        if (!WriteFile(output, line.data(), static_cast<DWORD>(line.size()), &written, nullptr))
            return 1;
    }
    return 0;
}
