#pragma once

// Whether a key release that the window system does not mark as a repeat is always the key's
// real one. On X11 the server repeats a held key as pairs of release and press, which Qt marks
// only when it finds the press already queued; asked for detectable auto-repeat (an XKB flag of
// each client), the server repeats the press alone and sends one release when the key comes up.
// Wayland's clients repeat keys themselves, and Qt marks both events of its own repeats.

namespace keyrepeat {

// Asks the X server for press-only repeats where the game runs on X11. True where every
// unmarked release is then real; false where one may still be half of a repeated pair (an X
// server without XKB, or a platform that does not say, such as the tests' offscreen one).
bool unmarkedReleasesAreReal();

} // namespace keyrepeat
