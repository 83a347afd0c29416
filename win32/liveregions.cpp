#include "liveregions.h"

#include "widetext.h"

// The interface identifiers are defined here, once: without this the names in oleacc.h are only
// declared, and the ones the system's headers leave undefined would not match at all.
#include <initguid.h>

#include <oleacc.h>

namespace {

// UI Automation's LiveSetting property and its "polite" value (uiautomationcore.h, which
// mingw-w64 does not carry): speak when the reader is idle, without cutting in.
DEFINE_GUID(kLiveSettingProperty, 0xc12bcd8e, 0x2a8e, 0x4950, 0x8a, 0xe7, 0x36, 0x25, 0x11, 0x1d, 0x58, 0xeb);
constexpr LONG kPolite = 1;

// The address of a function of a loaded library, as the type of the declared function.
template <typename Function>
Function* libraryFunction(HMODULE library, const char* name, Function*)
{
    return reinterpret_cast<Function*>(reinterpret_cast<void*>(GetProcAddress(library, name)));
}

} // namespace

// COM comes from ole32, which is loaded only here, once the window is shown: linked in, the
// system would load it, and the RPC runtime beneath it, before the window's first drawing.
bool LiveRegions::startCom()
{
    ole_ = LoadLibraryExW(L"ole32.dll", nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32);
    if (!ole_)
        return false;
    const auto initialize = libraryFunction(ole_, "CoInitializeEx", &CoInitializeEx);
    createInstance_ = libraryFunction(ole_, "CoCreateInstance", &CoCreateInstance);
    uninitialize_ = libraryFunction(ole_, "CoUninitialize", &CoUninitialize);
    if (!initialize || !createInstance_ || !uninitialize_)
        return false;
    // The window's thread is a single-threaded apartment, as windows and their screen readers
    // expect; S_FALSE (already one) counts as started too, and must be balanced as well.
    return SUCCEEDED(initialize(nullptr, COINIT_APARTMENTTHREADED));
}

IAccPropServices* LiveRegions::propertyServices() const
{
    IAccPropServices* services = nullptr;
    if (!comStarted_ || FAILED(createInstance_(CLSID_AccPropServices, nullptr, CLSCTX_INPROC_SERVER,
                                               IID_IAccPropServices, reinterpret_cast<void**>(&services))))
        return nullptr;
    return services;
}

LiveRegions::~LiveRegions()
{
    if (comStarted_)
        uninitialize_();
    if (ole_)
        FreeLibrary(ole_);
}

void LiveRegions::watch(std::initializer_list<HWND> labels)
{
    for (HWND label : labels)
        regions_.push_back({label, windowText(label)});
}

void LiveRegions::mark()
{
    if (ole_)
        return;
    comStarted_ = startCom();
    IAccPropServices* services = propertyServices();
    if (!services)
        return;
    VARIANT polite{};
    polite.vt = VT_I4;
    polite.lVal = kPolite;
    for (const Region& region : regions_)
        marked_ = SUCCEEDED(services->SetHwndProp(region.label, static_cast<DWORD>(OBJID_CLIENT), CHILDID_SELF,
                                                  kLiveSettingProperty, polite)) || marked_;
    services->Release();
}

void LiveRegions::announceChanges()
{
    bool told = false;
    for (Region& region : regions_) {
        std::wstring text = windowText(region.label);
        if (text == region.announced)
            continue;
        region.announced = std::move(text);
        if (region.announced.empty())
            continue;
        NotifyWinEvent(EVENT_OBJECT_LIVEREGIONCHANGED, region.label, OBJID_CLIENT, CHILDID_SELF);
        told = true;
    }
    if (told)
        return;
    for (const Region& region : regions_)
        if (!region.announced.empty()) {
            NotifyWinEvent(EVENT_OBJECT_LIVEREGIONCHANGED, region.label, OBJID_CLIENT, CHILDID_SELF);
            return;
        }
}

void LiveRegions::unmark()
{
    if (!marked_)
        return;
    if (IAccPropServices* services = propertyServices()) {
        MSAAPROPID property = kLiveSettingProperty;
        for (const Region& region : regions_)
            services->ClearHwndProps(region.label, static_cast<DWORD>(OBJID_CLIENT), CHILDID_SELF, &property, 1);
        services->Release();
    }
    marked_ = false;
}
