#include "keyrepeat.h"

#include <QGuiApplication>
#include <QtGui/qguiapplication_platform.h>

#include <xcb/xcb.h>
// The XKB header is C and names two fields "explicit"; they are not used here.
#define explicit explicit_field
#include <xcb/xkb.h>
#undef explicit

#include <cstdlib>

namespace keyrepeat {
namespace {

bool askForDetectableAutoRepeat(xcb_connection_t* connection)
{
    // Qt has taken the XKB extension into use on its connection already; without it the
    // request fails and the reply says so.
    const xcb_xkb_per_client_flags_cookie_t cookie = xcb_xkb_per_client_flags(connection, XCB_XKB_ID_USE_CORE_KBD,
        XCB_XKB_PER_CLIENT_FLAG_DETECTABLE_AUTO_REPEAT, XCB_XKB_PER_CLIENT_FLAG_DETECTABLE_AUTO_REPEAT, 0, 0, 0);
    xcb_xkb_per_client_flags_reply_t* reply = xcb_xkb_per_client_flags_reply(connection, cookie, nullptr);
    const bool set = reply && (reply->value & XCB_XKB_PER_CLIENT_FLAG_DETECTABLE_AUTO_REPEAT);
    std::free(reply);
    return set;
}

} // namespace

bool unmarkedReleasesAreReal()
{
    const QString platform = QGuiApplication::platformName();
    if (platform.startsWith(QLatin1String("wayland")))
        return true;
    if (platform != QLatin1String("xcb"))
        return false;
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    return x11 && askForDetectableAutoRepeat(x11->connection());
}

} // namespace keyrepeat
