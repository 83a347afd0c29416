// A keyboard on a Wayland seat for the play-tests, with the German layout: it types by key
// position, as a person on a German keyboard does (Shift with the ä key gives Ä, AltGr+E gives €),
// which a client with a keymap of its own per character cannot do. It stays on the seat as long
// as it runs, so the window keeps its keyboard between steps.
//
// Commands, one a line on standard input:
//   press NAME | release NAME   the key whose first level is the keysym NAME (e.g. Shift_L, e)
//   char TEXT                   the key and modifiers that give the one character TEXT
//   sync                        answers "done" once the compositor has every event before it
// Errors go to standard error and end the program with status 1.

#define _GNU_SOURCE // memfd_create

#include "virtual-keyboard-unstable-v1-client-protocol.h"

#include <linux/input-event-codes.h>
#include <wayland-client.h>
#include <xkbcommon/xkbcommon.h>

#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/mman.h>
#include <time.h>
#include <unistd.h>

// xkbcommon's key codes are evdev's plus 8.
enum { kEvdevOffset = 8 };

static struct wl_seat* seat;
static struct zwp_virtual_keyboard_manager_v1* manager;
static struct zwp_virtual_keyboard_v1* keyboard;
static struct wl_display* display;
static struct xkb_keymap* keymap;
static struct xkb_state* state;

static void fail(const char* what, const char* detail)
{
    fprintf(stderr, "desk_keyboard: %s%s%s\n", what, detail ? ": " : "", detail ? detail : "");
    exit(1);
}

static void global(void* data, struct wl_registry* registry, uint32_t name, const char* interface, uint32_t version)
{
    (void)data;
    (void)version;
    if (strcmp(interface, wl_seat_interface.name) == 0 && !seat)
        seat = wl_registry_bind(registry, name, &wl_seat_interface, 1);
    else if (strcmp(interface, zwp_virtual_keyboard_manager_v1_interface.name) == 0)
        manager = wl_registry_bind(registry, name, &zwp_virtual_keyboard_manager_v1_interface, 1);
}

static void global_remove(void* data, struct wl_registry* registry, uint32_t name)
{
    (void)data;
    (void)registry;
    (void)name;
}

static const struct wl_registry_listener registry_listener = {global, global_remove};

static uint32_t now_ms(void)
{
    struct timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    return (uint32_t)(now.tv_sec * 1000 + now.tv_nsec / 1000000);
}

// One key event, and the modifiers it leaves, which a virtual keyboard reports itself.
static void send_key(xkb_keycode_t code, int pressed)
{
    zwp_virtual_keyboard_v1_key(keyboard, now_ms(), code - kEvdevOffset,
                                pressed ? WL_KEYBOARD_KEY_STATE_PRESSED : WL_KEYBOARD_KEY_STATE_RELEASED);
    xkb_state_update_key(state, code, pressed ? XKB_KEY_DOWN : XKB_KEY_UP);
    zwp_virtual_keyboard_v1_modifiers(keyboard, xkb_state_serialize_mods(state, XKB_STATE_MODS_DEPRESSED),
                                      xkb_state_serialize_mods(state, XKB_STATE_MODS_LATCHED),
                                      xkb_state_serialize_mods(state, XKB_STATE_MODS_LOCKED),
                                      xkb_state_serialize_layout(state, XKB_STATE_LAYOUT_EFFECTIVE));
}

// The key that gives `sym` on the level with the fewest modifiers; `mods` gets that level's.
static xkb_keycode_t find_key(xkb_keysym_t sym, xkb_mod_mask_t* mods)
{
    xkb_keycode_t best = XKB_KEYCODE_INVALID;
    int best_count = 99;
    for (xkb_keycode_t code = xkb_keymap_min_keycode(keymap); code <= xkb_keymap_max_keycode(keymap); ++code) {
        const xkb_level_index_t levels = xkb_keymap_num_levels_for_key(keymap, code, 0);
        for (xkb_level_index_t level = 0; level < levels; ++level) {
            const xkb_keysym_t* syms = NULL;
            if (xkb_keymap_key_get_syms_by_level(keymap, code, 0, level, &syms) != 1 || syms[0] != sym)
                continue;
            xkb_mod_mask_t masks[8];
            const size_t found = xkb_keymap_key_get_mods_for_level(keymap, code, 0, level, masks, 8);
            for (size_t i = 0; i < found; ++i) {
                const int count = __builtin_popcount(masks[i]);
                if (count < best_count) {
                    best = code;
                    best_count = count;
                    *mods = masks[i];
                }
            }
        }
    }
    return best;
}

static xkb_keycode_t key_named(const char* name)
{
    const xkb_keysym_t sym = xkb_keysym_from_name(name, XKB_KEYSYM_NO_FLAGS);
    xkb_mod_mask_t mods = 0;
    const xkb_keycode_t code = sym == XKB_KEY_NoSymbol ? XKB_KEYCODE_INVALID : find_key(sym, &mods);
    if (code == XKB_KEYCODE_INVALID)
        fail("no key for", name);
    return code;
}

// Types one character: holds the modifier keys its level needs around the key.
static void type_char(const char* text)
{
    uint32_t codepoint = 0;
    const unsigned char* bytes = (const unsigned char*)text;
    if (bytes[0] < 0x80)
        codepoint = bytes[0];
    else if ((bytes[0] & 0xe0) == 0xc0)
        codepoint = ((bytes[0] & 0x1fu) << 6) | (bytes[1] & 0x3fu);
    else if ((bytes[0] & 0xf0) == 0xe0)
        codepoint = ((bytes[0] & 0x0fu) << 12) | ((bytes[1] & 0x3fu) << 6) | (bytes[2] & 0x3fu);
    else
        fail("cannot type", text);
    const xkb_keysym_t sym = xkb_utf32_to_keysym(codepoint);
    xkb_mod_mask_t mods = 0;
    const xkb_keycode_t code = find_key(sym, &mods);
    if (code == XKB_KEYCODE_INVALID)
        fail("no key on the German layout for", text);
    const struct { const char* mod; const char* key; } holders[] = {
        {XKB_MOD_NAME_SHIFT, "Shift_L"}, {"Mod5", "ISO_Level3_Shift"}, {XKB_MOD_NAME_CTRL, "Control_L"}};
    xkb_keycode_t held[3];
    size_t count = 0;
    for (size_t i = 0; i < 3; ++i) {
        const xkb_mod_index_t index = xkb_keymap_mod_get_index(keymap, holders[i].mod);
        if (index != XKB_MOD_INVALID && (mods & (1u << index))) {
            held[count] = key_named(holders[i].key);
            send_key(held[count++], 1);
        }
    }
    send_key(code, 1);
    send_key(code, 0);
    while (count > 0)
        send_key(held[--count], 0);
}

static void set_keymap(void)
{
    struct xkb_context* context = xkb_context_new(XKB_CONTEXT_NO_FLAGS);
    const struct xkb_rule_names names = {.rules = "evdev", .model = "pc105", .layout = "de", .variant = "", .options = ""};
    keymap = context ? xkb_keymap_new_from_names(context, &names, XKB_KEYMAP_COMPILE_NO_FLAGS) : NULL;
    if (!keymap)
        fail("cannot compile the German keymap", NULL);
    state = xkb_state_new(keymap);
    char* text = xkb_keymap_get_as_string(keymap, XKB_KEYMAP_FORMAT_TEXT_V1);
    const size_t size = strlen(text) + 1;
    const int fd = memfd_create("desk-keymap", MFD_CLOEXEC);
    if (fd < 0 || write(fd, text, size) != (ssize_t)size)
        fail("cannot hand the keymap over", NULL);
    free(text);
    zwp_virtual_keyboard_v1_keymap(keyboard, WL_KEYBOARD_KEYMAP_FORMAT_XKB_V1, fd, (uint32_t)size);
    close(fd);
}

int main(void)
{
    display = wl_display_connect(NULL);
    if (!display)
        fail("cannot connect to the Wayland display", getenv("WAYLAND_DISPLAY"));
    struct wl_registry* registry = wl_display_get_registry(display);
    wl_registry_add_listener(registry, &registry_listener, NULL);
    wl_display_roundtrip(display);
    if (!seat || !manager)
        fail("the compositor offers no seat or no virtual keyboards", NULL);
    keyboard = zwp_virtual_keyboard_manager_v1_create_virtual_keyboard(manager, seat);
    set_keymap();
    if (wl_display_roundtrip(display) < 0)
        fail("the compositor refused the keyboard", NULL);
    printf("ready\n");
    fflush(stdout);

    char line[256];
    while (fgets(line, sizeof line, stdin)) {
        line[strcspn(line, "\n")] = '\0';
        char* argument = strchr(line, ' ');
        if (argument)
            *argument++ = '\0';
        if (strcmp(line, "press") == 0 && argument)
            send_key(key_named(argument), 1);
        else if (strcmp(line, "release") == 0 && argument)
            send_key(key_named(argument), 0);
        else if (strcmp(line, "char") == 0 && argument)
            type_char(argument);
        else if (strcmp(line, "sync") == 0) {
            if (wl_display_roundtrip(display) < 0)
                fail("lost the compositor", NULL);
            printf("done\n");
            fflush(stdout);
            continue;
        } else
            fail("unknown command", line);
        wl_display_flush(display);
    }
    zwp_virtual_keyboard_v1_destroy(keyboard);
    wl_display_roundtrip(display);
    wl_display_disconnect(display);
    return 0;
}
