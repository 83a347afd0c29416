#pragma once

// The labels that show the state of a round, as live regions: a screen reader on Windows speaks
// such a label when the program says it has changed, without the player moving there. Marking
// them goes through the accessibility property service (oleacc); where the system has none, or
// refuses the mark, the labels stay ordinary labels and the game runs on as before.

#include <windows.h>

#include <objbase.h>

#include <initializer_list>
#include <string>
#include <vector>

struct IAccPropServices;

class LiveRegions {
public:
    LiveRegions() = default;
    LiveRegions(const LiveRegions&) = delete;
    LiveRegions& operator=(const LiveRegions&) = delete;
    ~LiveRegions();

    // The labels to tell about, in this order, as they are now.
    void watch(std::initializer_list<HWND> labels);
    // Marks them as polite live regions. It loads the system's accessibility components, which
    // costs time at start-up, and nothing needs the mark before the first change: the window
    // does it once it is shown.
    void mark();
    // Tells the screen reader about each label whose text has changed since last time and is
    // not empty; when none has (a guess repeated), about the first that shows text, so that
    // every step of the round is heard.
    void announceChanges();
    // Takes the marks off again, while the labels still exist.
    void unmark();

private:
    bool startCom();
    IAccPropServices* propertyServices() const;

    struct Region {
        HWND label;
        std::wstring announced;
    };
    std::vector<Region> regions_;
    HMODULE ole_ = nullptr;
    decltype(&CoCreateInstance) createInstance_ = nullptr;
    decltype(&CoUninitialize) uninitialize_ = nullptr;
    bool comStarted_ = false;
    bool marked_ = false;
};
