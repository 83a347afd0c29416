#!/usr/bin/python3
"""Play-tests: the built game played from outside on a real X server, as a person plays it.

    /usr/bin/python3 playtest.py --game build/window/hangman [--repeat N] TEST...
    /usr/bin/python3 playtest.py --list

Debian's own python3, because python3-pyatspi is a module of it. Each test runs in a process, a
D-Bus session and a session of its own (see session.py). With HANGMAN_SCREENSHOTS=<dir> set,
the window is saved there as word-entry.png, guessing.png and lost.png on the way.
"""

import argparse
import glob
import os
import signal
import subprocess
import sys
import time

sys.dont_write_bytecode = True  # no __pycache__ in the source tree
import desk
from contrast import check_strokes, check_text, luminance, stroke_pixels
from session import (FIGURE_ORIGIN, Failure, Session, alert_texts, check, hex_colour, wait_equal, wait_for,
                     where_it_waits)

WON = "Gewonnen! Glückwunsch."
LOST = "Verloren! Das richtige wort war: "
TRIES = "Versuche: "
TRIES_AFTER_RESET = "Versuche:11"

BLACK = (0, 0, 0)
WHITE = (255, 255, 255)


def shown(word):
    """The word as the game keeps it: a to z raised, everything else as typed."""
    return "".join(c.upper() if "a" <= c <= "z" else c for c in word)


def pattern(word, revealed=""):
    return "".join(" " + (c if c in revealed else "_") for c in shown(word))


def tries(left):
    return TRIES + str(left)


# -- steps -------------------------------------------------------------------------------

def start_round(s, word, typed=None):
    """Confirms the word already in the secret-word box (or types it first) with Enter."""
    if typed is not None:
        s.type(typed)
    s.key("Return")
    return s.wait_view("the round to start", lambda v: v.phase == "guessing" and v.pattern == pattern(word))


def guess(s, keys, expected_pattern, expected_tries, typed=False):
    """One guess by key (or typed text), then waits until both labels show what it leads to."""
    if typed:
        s.type(keys)
    else:
        s.key(keys)
    view = s.wait_view(f"the guess {keys!r}",
                       lambda v: v.alerts or (v.pattern == expected_pattern and v.tries == expected_tries))
    check(not view.alerts, f"the guess {keys!r} ended the round: {view.messages}; tries {view.tries!r}")
    return view


def focus_guess_box(s):
    s.key("Tab")
    s.wait_view("the guess box to take the focus", lambda v: v.focused == "text 'Eingabe'")


def check_no_control_focused(s):
    view = s.view()
    check(view.window.focused, "the game window itself does not hold the focus")
    check(view.focused is None, f"a control has the focus: {view.focused}")
    check(s.active_window() == s.game_window, "the game window is not active")


def check_secret_hidden(s, word):
    """The hidden word is in none of the places a screen reader, the window manager, the
    clipboard or a log could take it from."""
    needles = {word.casefold(), shown(word).casefold()}

    def leaks(text):
        return text is not None and any(n in text.casefold() for n in needles)

    for node in s.view().tree.walk():
        for what, text in (("name", node.name), ("description", node.description), ("text", node.text)):
            check(not leaks(text), f"the secret word is readable as the {what} of {node.role} {node.name!r}")
    for names in s.window_names():
        check(not leaks(names), f"the secret word is in a window title: {names}")
    for selection in ("clipboard", "primary"):
        check(not leaks(s.selection(selection)), f"the secret word is in the {selection} selection")
    check(not leaks(s.game_output()), "the secret word is in the game's output")


def wait_figure(s, what, condition):
    """Waits until `condition(screenshot)` holds for a screenshot and returns that screenshot."""
    seen = []

    def probe():
        seen[:] = [s.screenshot()]
        return condition(seen[0])

    wait_for(what, probe)
    return seen[0]


# -- tests -------------------------------------------------------------------------------

def test_frame(s):
    """Where the window manager puts the window, how big the frame is, and the first state."""
    def frame():
        info = s.frame_info()
        return info["Absolute upper-left X"], info["Absolute upper-left Y"], info["Width"], info["Height"]

    # The window sets its size once the window manager has told it the frame's; wait for that.
    wait_equal("the frame's place and size", frame, (261, 200, 571, 308))

    left, right, top, bottom = s.frame_extents()
    check(top > 0, "openbox gave the window no title bar; the check below would prove nothing")
    client = s.window_info()
    check((client["Absolute upper-left X"] - left, client["Absolute upper-left Y"] - top) == (261, 200),
          f"client at {client['Absolute upper-left X']},{client['Absolute upper-left Y']} with extents {left, right, top, bottom}")
    check((client["Width"] + left + right, client["Height"] + top + bottom) == (571, 308),
          f"client {client['Width']}x{client['Height']} with extents {left, right, top, bottom}")

    check(any('"Hangman"' in names for names in s.window_names()), f"no window titled Hangman: {s.window_names()}")
    view = s.wait_view("the focus in the secret-word box", lambda v: v.focused == "password text 'Suchwort'")
    check(view.window.name == "Hangman", f"the window reads as {view.window.name!r}")
    check(view.phase == "word entry", f"starts in {view.phase}")
    check(view.tries == tries(11), f"tries label reads {view.tries!r}")

    # Nothing is drawn before the first miss: the window's colour shows through the picture.
    shot = s.screenshot()
    background = s.window_colour(shot)
    colours = s.figure_colours(shot)
    check(colours == {background}, f"picture before the first miss: {sorted(map(hex_colour, colours))}")


def test_accessibility(s):
    """What a screen reader gets, and that it never gets the hidden word."""
    view = s.view()
    secret, guess_box = view.secret_box, view.guess_box
    check(secret.name == "Suchwort" and secret.labelled_by == ["Suchwort"],
          f"secret-word box reads as {secret.name!r}, labelled by {secret.labelled_by}")
    check(guess_box.name == "Eingabe" and guess_box.labelled_by == ["Eingabe"],
          f"guess box reads as {guess_box.name!r}, labelled by {guess_box.labelled_by}")
    controls = ("label", "text", "password text", "push button")
    others = [node for node in view.window.children if node.role not in controls]
    check(len(others) == 1, f"expected the picture as the one other object, found {[(n.role, n.name) for n in others]}")
    check(others[0].name.strip() != "", "the picture has no accessible name")
    check(view.tries == tries(11), f"tries label reads {view.tries!r}")
    button = view.controls("push button")[0]
    check(button.name == "OK" and button.showing, f"the button reads as {button.name!r}")

    word = "Geheimnis"
    s.type(word)
    s.save_screenshot("word-entry")
    # Selecting and copying must not hand the word out either.
    s.set_clipboard("vorher")
    s.key("ctrl+a", "ctrl+c", "ctrl+Insert", "shift+Home")
    check_secret_hidden(s, word)
    check(s.selection("clipboard") == "vorher", f"copying changed the clipboard to {s.selection('clipboard')!r}")
    check(secret.role == "password text", f"the secret-word box is a {secret.role!r}")

    view = start_round(s, word)
    check(view.pattern == pattern(word), f"pattern reads {view.pattern!r}")
    check_secret_hidden(s, word)
    focus_guess_box(s)
    guess(s, "e", pattern(word, "E"), tries(11))
    guess(s, "x", pattern(word, "E"), tries(10))
    check_secret_hidden(s, word)


def test_focus(s):
    """No control has the focus after confirming or after a reset, so typing goes nowhere until
    Tab, which goes to the first shown box."""
    start_round(s, "anna", typed="anna")
    check_no_control_focused(s)
    s.type("bn")  # a miss and a hit, had they reached the guess box
    focus_guess_box(s)
    # Waiting for the next guess also lets anything the two letters did show up first.
    guess(s, "a", pattern("anna", "A"), tries(11))
    s.type("n")
    s.expect_message(WON)
    s.close_message()

    view = s.wait_view("the reset", lambda v: v.phase == "word entry")
    check(view.pattern == "" and view.tries == TRIES_AFTER_RESET, f"after the reset: {view.pattern!r}, {view.tries!r}")
    check_no_control_focused(s)
    s.type("xyz")
    s.key("Tab")
    s.wait_view("the secret-word box to take the focus", lambda v: v.focused == "password text 'Suchwort'")
    start_round(s, "q", typed="q")


def test_held_key(s):
    """A key held until the X server repeats it is one guess, hit or miss."""
    repeats = 20
    s.hold("k", repeats)
    s.type("yz")
    s.key("Return")
    view = s.wait_view("the round to start", lambda v: v.phase == "guessing")
    held = len(view.pattern) // 2 - 2
    check(held >= 5, f"holding k typed {held} of them; the X server did not repeat the key")
    word = "k" * held + "yz"
    check(view.pattern == pattern(word), f"pattern {view.pattern!r} for {word!r}")

    focus_guess_box(s)
    left = 11
    for miss in "qwertuio":
        s.hold(miss, repeats)
        left -= 1
        s.wait_view(f"the held {miss!r} to count", lambda v: v.tries != tries(left + 1))
    s.hold("k", repeats)
    # A plain key press as the last step: once it shows, every event of the holds before has
    # been handled, so a second try taken late by a hold would show in the count now.
    view = guess(s, "y", pattern(word, "KY"), tries(left))
    check(view.tries == tries(3), f"eight held misses left {view.tries!r}")


def test_german_keys(s):
    """ä, Ä (Shift with the ä key), ß and € (AltGr+E) on the German layout, each as itself, in
    the word and as guesses; Shift with a letter and Backspace."""
    s.type("ä")
    s.key("shift+adiaeresis")
    s.type("ßz")
    s.key("BackSpace", "ISO_Level3_Shift+e")
    s.type("n")
    word = "äÄß€n"
    start_round(s, word)
    focus_guess_box(s)
    guess(s, "shift+q", pattern(word), tries(10))
    s.key("BackSpace")
    guess(s, "ä", pattern(word, "ä"), tries(10), typed=True)
    guess(s, "shift+adiaeresis", pattern(word, "äÄ"), tries(10))
    guess(s, "ß", pattern(word, "äÄß"), tries(10), typed=True)
    guess(s, "ISO_Level3_Shift+e", pattern(word, "äÄß€"), tries(10))
    s.key("shift+n")
    s.expect_message(WON)
    s.close_message()


def test_lost_rounds(s):
    """The strokes of a lost round on the white surface, the reset to the window's colour, and
    the next round drawn on that colour."""
    word = "anna"
    start_round(s, word, typed=word)
    focus_guess_box(s)
    background = s.window_colour(s.screenshot())
    check(background not in (WHITE, BLACK), f"window colour {hex_colour(background)} cannot tell the surfaces apart")

    # The first miss draws the ground, below the picture: only the white surface appears.
    guess(s, "b", pattern(word), tries(10))
    wait_figure(s, "the white surface", lambda shot: s.figure_colours(shot) == {WHITE})

    # One pixel inside each stroke, white before its miss and black after.
    probes = [("c", (60, 150)), ("d", (100, 50)), ("e", (85, 75)), ("f", (150, 65)), ("g", (140, 90)),
              ("h", (150, 140)), ("i", (135, 110)), ("j", (165, 110)), ("k", (135, 185))]
    left, revealed = 10, ""
    for letter, (x, y) in probes:
        check(s.figure_pixel(s.screenshot(), x, y) == WHITE, f"({x},{y}) is drawn before the miss {letter!r}")
        left -= 1
        guess(s, letter, pattern(word, revealed), tries(left))
        wait_figure(s, f"the stroke of {letter!r} through ({x},{y})", lambda shot: s.figure_pixel(shot, x, y) == BLACK)
        if letter == "e":
            revealed = "N"
            guess(s, "n", pattern(word, revealed), tries(left))
            s.save_screenshot("guessing")
    shot = s.screenshot()
    check(s.figure_pixel(shot, 150, 90) == WHITE, "the head is not filled white")
    check(s.figure_colours(shot) == {WHITE, BLACK}, f"colours: {sorted(map(hex_colour, s.figure_colours(shot)))}")

    s.key("l")
    view = s.expect_message(LOST + "ANNA")
    check(view.tries == tries(0), f"tries label reads {view.tries!r} while the loss is shown")
    s.save_screenshot("lost")
    # Drag the message box aside to see all of the figure at the loss.
    s.move_aside(s.other_window(), s.client_origin()[0] + FIGURE_ORIGIN[0] * s.scale)
    shot = wait_figure(s, "the right leg", lambda shot: s.figure_pixel(shot, 165, 185) == BLACK)
    for point, colour in (((180, 200), WHITE), ((120, 100), WHITE), ((150, 120), BLACK), ((60, 150), BLACK)):
        check(s.figure_pixel(shot, *point) == colour, f"{point} is {hex_colour(s.figure_pixel(shot, *point))} at the loss")
    s.close_message()

    view = s.wait_view("the reset", lambda v: v.phase == "word entry")
    check(view.pattern == "" and view.tries == TRIES_AFTER_RESET, f"after the reset: {view.pattern!r}, {view.tries!r}")
    check_no_control_focused(s)
    wait_figure(s, "the picture in the window's colour", lambda shot: s.figure_colours(shot) == {background})

    s.key("Tab")
    start_round(s, "b", typed="b")
    focus_guess_box(s)
    for misses, letter in enumerate("cdefgh", start=1):
        guess(s, letter, pattern("b"), tries(11 - misses))
    shot = wait_figure(s, "the post", lambda shot: s.figure_pixel(shot, 60, 150) == BLACK)
    check(s.figure_pixel(shot, 150, 90) == background, "the head of the second round is not filled with the window colour")
    check(s.figure_pixel(shot, 10, 10) == background, "the second round's surface is not the window colour")
    colours = s.figure_colours(shot)
    check(colours == {background, BLACK}, f"second round colours: {sorted(map(hex_colour, colours))}")


def test_paste(s):
    """Ctrl+V: a text with a character outside the code page is refused whole, in either box;
    a long word is taken whole."""
    s.type("ok")
    s.set_clipboard("Łódź")  # ó alone would fit; Ł and ź do not
    s.key("ctrl+v")
    start_round(s, "ok")
    focus_guess_box(s)
    s.key("ctrl+v")
    guess(s, "o", pattern("ok", "O"), tries(11), typed=True)
    s.set_clipboard("k")
    s.key("ctrl+v")
    s.expect_message(WON)
    s.close_message()

    s.wait_view("the reset", lambda v: v.phase == "word entry")
    s.key("Tab")
    long_word = "Donaudampfschifffahrtsgesellschaftskapitän" * 12
    s.set_clipboard(long_word)
    s.key("ctrl+v")
    start_round(s, long_word)
    focus_guess_box(s)
    # The tries label keeps the reset's text until the first miss.
    guess(s, "d", pattern(long_word, "D"), TRIES_AFTER_RESET)
    guess(s, "ä", pattern(long_word, "Dä"), TRIES_AFTER_RESET, typed=True)
    guess(s, "q", pattern(long_word, "Dä"), tries(10))


def test_messages(s):
    """The message for an empty word: a box of its own that takes the focus, closed with Enter,
    and the focus back in the secret-word box."""
    s.key("Return")
    s.expect_message("Bitte geben sie ein Suchwort ein!")
    s.close_message()
    s.wait_view("the focus back in the secret-word box", lambda v: v.focused == "password text 'Suchwort'")
    start_round(s, "ja", typed="ja")


def test_switching_windows(s):
    """Another program's window takes the focus and gives it back: the guess box has it again
    and the next key is a guess."""
    start_round(s, "ja", typed="ja")
    focus_guess_box(s)
    guess(s, "j", pattern("ja", "J"), tries(11))
    s.start_other_program()
    s.wait_view("the window to lose the focus", lambda v: v.focused is None or not v.window.focused)
    s.activate(s.game_window)
    s.wait_view("the focus back in the guess box", lambda v: v.focused == "text 'Eingabe'")
    guess(s, "x", pattern("ja", "J"), tries(10))
    s.key("a")
    s.expect_message(WON)
    s.close_message()


# "Suchwort" on the screen at the design scale (96 dpi, the look-alike face): the box and the
# amount of its ink, as scaled_96 measures them.
DESIGN_INK = (44, 9)
DESIGN_DARKNESS = 102


def label_ink(s, shot, caption):
    """The ink box and darkness of a label, in screen pixels, and its extents there."""
    left, top, width, height = s.label_extents(caption)
    if s.wayland:
        origin = s.client_origin()
        left, top = left + origin[0] / s.scale, top + origin[1] / s.scale
    area = s.at_scale(left, top, width, height)
    background = s.window_colour(shot)
    box, darkness = shot.ink(area[0] - 2, area[1] - 2, area[2] + 4, area[3] + 4, background)
    check(box is not None, f"no ink of {caption!r}")
    return box, darkness, area


def check_scaled_text(s):
    """The captions on the screen: grown with the scale in height and ink, not spaced out, and
    not cut by their labels."""
    shot = s.screenshot()
    for caption in ("Suchwort", "Versuche: 11"):
        box, darkness, area = label_ink(s, shot, caption)
        inside = (area[0] <= box[0] and area[1] <= box[1] and box[0] + box[2] <= area[0] + area[2]
                  and box[1] + box[3] <= area[1] + area[3])
        check(inside, f"{caption!r}: ink {box} outside its label {area}")
        print(f"scale {s.scale:g}: {caption!r} ink {box[2]}x{box[3]} screen pixels, darkness {darkness:.0f}", flush=True)
        if caption != "Suchwort":
            continue
        if s.scale == 1:
            check((box[2], box[3]) == DESIGN_INK and round(darkness) == DESIGN_DARKNESS,
                  f"at the design scale 'Suchwort' is {box[2]}x{box[3]} with darkness {darkness:.0f}")
        check(box[3] >= 0.85 * DESIGN_INK[1] * s.scale, f"'Suchwort' is {box[3]} pixels high at scale {s.scale:g}")
        check(darkness >= 0.5 * DESIGN_DARKNESS * s.scale ** 2,
              f"'Suchwort' has {darkness:.0f} of ink at scale {s.scale:g}")
        # Cut to "Suchwor", or drawn with stretched spacing, the ink would be wider or narrower
        # for its height by a tenth or more.
        shape, design_shape = box[2] / box[3], DESIGN_INK[0] / DESIGN_INK[1]
        check(abs(shape - design_shape) < 0.06 * design_shape, f"'Suchwort' ink {box[2]}x{box[3]} at scale {s.scale:g}")


def scaled_round(s):
    check_scaled_text(s)
    s.type("Ja")
    if s.scale == 2:
        s.save_screenshot("word-entry-200")
    start_round(s, "Ja")
    focus_guess_box(s)
    guess(s, "x", pattern("Ja"), tries(10))
    # The surface in screen pixels, the strokes at fixed ones: the ground at y 300 shows once
    # the surface is higher than 300.
    wait_figure(s, "the white surface", lambda shot: s.figure_colours(shot) == ({WHITE, BLACK} if s.scale * 249 > 300 else {WHITE}))
    if s.scale * 249 > 300:
        check(s.figure_pixel(s.screenshot(), 100, 300) == BLACK, "the ground does not show")
    guess(s, "j", pattern("Ja", "J"), tries(10))
    box, _, area = label_ink(s, s.screenshot(), pattern("Ja", "J"))
    check(area[0] <= box[0] and box[0] + box[2] <= area[0] + area[2], f"the pattern's ink {box} is cut by {area}")
    s.key("a")
    s.expect_message(WON)
    s.close_message()
    s.wait_view("the reset", lambda v: v.phase == "word entry")


def test_scaled_96(s):
    """At 96 dpi the captions are the look-alike's, as the screenshots in docs/screenshots/ show them."""
    scaled_round(s)


def test_scaled_144(s):
    """At 150 % (Xft.dpi 144) the text is larger and whole, and a round plays."""
    scaled_round(s)


def test_scaled_192(s):
    """At 200 % (Xft.dpi 192) likewise."""
    scaled_round(s)


# -- colour schemes ----------------------------------------------------------------------

SCHEMES = os.path.join(os.path.dirname(os.path.abspath(__file__)), "schemes")
FUSION_WINDOW = (0xef, 0xef, 0xef)  # the window's colour in Qt's own palette


class GtkDarkSession(Session):
    """The game on Qt's GTK platform theme with GTK's dark Adwaita, as a dark GNOME desk has it."""

    def _start_game(self):
        self.desk.game_env.update(QT_QPA_PLATFORMTHEME="gtk3", GTK_THEME="Adwaita:dark")
        super()._start_game()


class Qt6ctSession(Session):
    """The game on qt6ct's platform theme, set up in a configuration folder of the session's own
    with a colour scheme file; qt6ct watches the folder, so a new scheme reaches the running game."""

    scheme = os.path.join(SCHEMES, "high-contrast-black.conf")

    def _start_game(self):
        self.config = os.path.join(self.workdir, "config")
        self.use_scheme(self.scheme)
        self.desk.game_env.update(QT_QPA_PLATFORMTHEME="qt6ct", XDG_CONFIG_HOME=self.config)
        super()._start_game()

    def use_scheme(self, path):
        """The scheme qt6ct gives its programs: a colour file, or None for Qt's own palette."""
        folder = os.path.join(self.config, "qt6ct")
        os.makedirs(folder, exist_ok=True)
        settings = os.path.join(folder, "qt6ct.conf")
        with open(settings + ".new", "w") as out:
            out.write("[Appearance]\nstyle=Fusion\n")
            out.write(f"custom_palette={'true' if path else 'false'}\ncolor_scheme_path={path or ''}\n")
        os.replace(settings + ".new", settings)


class Qt6ctDarkerSession(Qt6ctSession):
    scheme = "/usr/share/qt6ct/colors/darker.conf"


def check_tries_text(s, shot):
    box = s.at_scale(*s.label_extents(s.view().tries))
    return check_text(shot, box, "the tries label")


def six_misses(s, word):
    for misses, letter in enumerate("bcdefg", start=1):
        guess(s, letter, pattern(word), tries(11 - misses))
    return wait_figure(s, "the sixth stroke, the head", lambda shot: s.figure_pixel(shot, 140, 90) != s.figure_pixel(shot, 150, 90))


def lose_and_start_again(s, word):
    """The rest of the round's misses, the loss, and six misses into the next round, on "q"."""
    for misses, letter in enumerate("hijk", start=7):
        guess(s, letter, pattern(word), tries(11 - misses))
    s.key("l")
    s.expect_message(LOST + shown(word))
    s.close_message()
    s.wait_view("the reset", lambda v: v.phase == "word entry")
    background = s.window_colour(s.screenshot())
    wait_figure(s, "the picture in the window's colour", lambda shot: s.figure_colours(shot) == {background})
    s.key("Tab")
    start_round(s, "q", typed="q")
    focus_guess_box(s)
    return six_misses(s, "q")


def play_scheme_rounds(s, name, window_check, screenshot=None):
    """Six misses into a first round and into a later one: the window has the scheme's colours,
    and the strokes and the tries stand out in both rounds."""
    start_round(s, "anna", typed="anna")
    focus_guess_box(s)
    shot = six_misses(s, "anna")
    window = s.window_colour(shot)
    check(window_check(window), f"the window is {hex_colour(window)}: the scheme did not reach Qt's palette")
    first, label = check_strokes(s, shot, "the first round"), check_tries_text(s, shot)
    if screenshot:
        s.save_screenshot(screenshot)
    shot = lose_and_start_again(s, "anna")
    later = check_strokes(s, shot, "a later round")
    check(s.figure_pixel(shot, 10, 10) == window, "the later round is not drawn on the window's colour")
    print(f"{name}: strokes {first:.1f}:1 in the first round, {later:.1f}:1 in a later one; "
          f"tries label {label:.1f}:1 / {check_tries_text(s, shot):.1f}:1", flush=True)


def test_standard_scheme(s):
    """Qt's own palette: the figure as it always was, black on white, then on the window's colour."""
    play_scheme_rounds(s, "standard", lambda window: window == FUSION_WINDOW)
    shot = s.screenshot()
    check(s.figure_pixel(shot, 60, 150) == BLACK, "the standard scheme's strokes are not black")


def test_dark_scheme(s):
    """Qt's GTK theme in GTK's dark Adwaita."""
    play_scheme_rounds(s, "dark", lambda window: luminance(window) < 0.05, screenshot="dark")


def test_darker_scheme(s):
    """qt6ct's own "darker" scheme, whose window text is too faint on its window for a line."""
    play_scheme_rounds(s, "darker", lambda window: window == (0x22, 0x20, 0x20))


def test_high_contrast_scheme(s):
    """A high-contrast black scheme, switched off while the first round runs and on again in a
    later one: each time the figure is made anew, the same strokes in the new colours."""
    start_round(s, "anna", typed="anna")
    focus_guess_box(s)
    shot = six_misses(s, "anna")
    check(s.window_colour(shot) == BLACK, f"the window is {hex_colour(s.window_colour(shot))}, not black")
    first, label = check_strokes(s, shot, "high contrast, the first round"), check_tries_text(s, shot)
    s.save_screenshot("high-contrast")
    switched_off = switch_scheme(s, None, shot, WHITE, BLACK)
    shot = lose_and_start_again(s, "anna")
    check(s.figure_pixel(shot, 10, 10) == FUSION_WINDOW and s.figure_pixel(shot, 60, 150) == BLACK,
          "the standard scheme's later round is not black on the window's colour")
    switched_on = switch_scheme(s, Qt6ctSession.scheme, shot, BLACK, WHITE)
    print(f"high contrast: strokes {first:.1f}:1, tries label {label:.1f}:1; after switching off "
          f"{switched_off:.1f}:1, on again {switched_on:.1f}:1", flush=True)


test_dark_scheme.session_class = GtkDarkSession
test_darker_scheme.session_class = Qt6ctDarkerSession
test_high_contrast_scheme.session_class = Qt6ctSession


def switch_scheme(s, scheme, shot, surface, pen):
    """Switches qt6ct's scheme while the game runs and waits for the figure made anew: the same
    strokes, now `pen` on `surface`; the contrast."""
    before = stroke_pixels(s, shot)[1]
    s.use_scheme(scheme)
    try:
        shot = wait_figure(s, "the figure made anew",
                           lambda shot: stroke_pixels(s, shot) == (surface, before)
                           and s.figure_pixel(shot, 60, 150) == pen)
    except Failure:
        found = stroke_pixels(s, s.screenshot())
        raise Failure(f"after the switch the figure is on {hex_colour(found[0])}, expected {hex_colour(surface)}, "
                      f"with {len(found[1])} stroke pixels where there were {len(before)}") from None
    check_tries_text(s, shot)
    return check_strokes(s, shot, "after the switch")


# -- playing alone ------------------------------------------------------------------------

DEFAULT_WORD_LIST = "/usr/share/dict/ngerman"
ALONE_WORD = "Igel"


def alone_arguments(workdir):
    """The command line for playing alone on a list of one word, written into `workdir`."""
    path = os.path.join(workdir, "wortliste.txt")
    with open(path, "w", encoding="utf-8") as out:
        out.write(ALONE_WORD + "\n")
    return ["--allein", "--wortliste", path]


class AloneSession(Session):
    """The game played alone, on a list of one word of the session's own."""

    def game_arguments(self):
        return alone_arguments(self.workdir)


class AloneDefaultSession(Session):
    def game_arguments(self):
        return ["--allein"]


class NoGameSession(Session):
    """A desk with its accessibility bus, where the test starts the game itself."""

    def _start_game(self):
        import pyatspi
        self.atspi = pyatspi

    def close_game(self):
        pass


def check_round_alone(s, word, when):
    """A round started by itself: the pattern of a new word, and the focus in the guess box."""
    view = s.wait_view(f"{when}: a round to start by itself", lambda v: v.phase == "guessing" and v.pattern == pattern(word))
    wait_for(f"{when}: the guess box to take the focus", lambda: s.view().focused == "text 'Eingabe'")
    return view


def test_alone_rounds(s):
    """A round won and one lost on a list of one word; each next round starts by itself, the
    focus in the guess box, and the word never reaches a screen reader."""
    check_round_alone(s, ALONE_WORD, "at the start")
    check_secret_hidden(s, ALONE_WORD)
    guess(s, "i", pattern(ALONE_WORD, "I"), tries(11))
    guess(s, "g", pattern(ALONE_WORD, "IG"), tries(11))
    guess(s, "e", pattern(ALONE_WORD, "IGE"), tries(11))
    s.key("l")
    s.expect_message(WON)
    s.close_message()
    check_round_alone(s, ALONE_WORD, "after the won round")
    check_secret_hidden(s, ALONE_WORD)
    for misses, letter in enumerate("abcdfhjkmn", start=1):
        guess(s, letter, pattern(ALONE_WORD), tries(11 - misses))
    s.key("o")
    s.expect_message(LOST + shown(ALONE_WORD))
    s.close_message()
    check_round_alone(s, ALONE_WORD, "after the lost round")


def test_alone_default_list(s):
    """Without --wortliste the words come from Debian's German list: a noun of 4 to 12 German
    letters from it, as the loss message shows."""
    view = s.wait_view("a round to start by itself", lambda v: v.phase == "guessing")
    positions = len(view.pattern) // 2
    check(4 <= positions <= 12, f"the pattern {view.pattern!r} has {positions} positions")
    wait_for("the guess box to take the focus", lambda: s.view().focused == "text 'Eingabe'")
    # No word of the list holds a digit or a comma: eleven sure misses.
    for misses, key in enumerate("1234567890", start=1):
        guess(s, key, view.pattern, tries(11 - misses))
    s.key("comma")
    view = s.wait_view("the loss", lambda v: v.messages)
    message = view.messages[0]
    check(message.startswith(LOST), f"the message is {message!r}")
    word = message[len(LOST):]
    with open(DEFAULT_WORD_LIST, encoding="utf-8") as source:
        nouns = {shown(line.strip()) for line in source
                 if 4 <= len(line.strip()) <= 12 and line[0] in "ABCDEFGHIJKLMNOPQRSTUVWXYZÄÖÜ"
                 and all(c in "abcdefghijklmnopqrstuvwxyzäöüß" for c in line.strip()[1:])}
    check(word in nouns, f"{word!r} is no noun of 4 to 12 letters of {DEFAULT_WORD_LIST}")
    s.close_message()
    s.wait_view("the next round to start by itself", lambda v: v.phase == "guessing" and v.tries == TRIES_AFTER_RESET)


def test_command_line(s):
    """--help, --version and a wrong option answer without a window; a word list that gives no
    words is told in a message box and on standard error, and the game ends with status 1."""
    env = dict(s.desk.game_env, QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1")
    for arguments, status, output in ((["--help"], 0, "Aufruf: hangman [--allein] [--wortliste DATEI]\n"),
                                      (["--version"], 0, "hangman 1.0.0\n"),
                                      (["--allein", "--gibtsnicht"], 2, "Unbekannte Option: --gibtsnicht"),
                                      (["--wortliste"], 2, "Nach --wortliste fehlt der Name der Datei"),
                                      (["--wortliste="], 2, "Nach --wortliste fehlt der Name der Datei"),
                                      (["liste.txt"], 2, "Unbekannte Option: liste.txt")):
        answer = subprocess.run([s.game_path, *arguments], env=env, capture_output=True, text=True, timeout=30)
        check(answer.returncode == status, f"{arguments}: status {answer.returncode}, expected {status}")
        check((answer.stdout + answer.stderr).startswith(output) or output in answer.stderr,
              f"{arguments} answered {answer.stdout!r} {answer.stderr!r}")

    # A list as large as Debian's is sampled, and a byte that is not UTF-8 at its end is found only
    # once the window is up: then it is told in the same words, and the game ends the same way.
    with open(DEFAULT_WORD_LIST, "rb") as source:
        large = source.read()
    large_lines = large.count(b"\n")
    cases = (("missing", None, "Die Datei gibt es nicht."),
             ("latin1", "Haus\nK\xe4se\n".encode("latin-1"), "Die Datei ist kein UTF-8-Text, Zeile 2."),
             ("no-word", "faulenzendem\nDDR\nBär\n".encode("utf-8"), "Kein Wort der Datei taugt für eine Runde"),
             ("large-latin1", large + "K\xe4se\n".encode("latin-1"),
              f"Die Datei ist kein UTF-8-Text, Zeile {large_lines + 1}."))
    for name, content, cause in cases:
        path = os.path.join(s.workdir, name + ".txt")
        if content is not None:
            with open(path, "wb") as out:
                out.write(content)
        game = s._spawn(name, [s.game_path, "--allein", "--wortliste", path], env=env)
        expected = f"Wortliste „{path}“: {cause}"

        def shown_message():
            """The game's accessible tree once it shows its message box."""
            check(game.poll() is None, f"{name}: the game ended before showing its message")
            desktop = s.atspi.Registry.getDesktop(0)
            for index in range(desktop.childCount):
                app = desktop.getChildAtIndex(index)
                if app is not None and app.get_process_id() == game.pid and app.childCount > 0:
                    tree = s._read(app)
                    if any(child.role == "alert" for child in tree.children):
                        return tree
            return None

        tree = wait_for(f"{name}: the message box", shown_message)
        shown = [c.role for c in tree.children if c.showing]
        check(shown == ["alert"], f"{name}: more than the message box: {shown}")
        # The window comes up only when the list was sampled, and is hidden before the message.
        hidden = [c.role for c in tree.children if not c.showing]
        check(hidden == (["frame"] if name.startswith("large") else []), f"{name}: hidden windows {hidden}")
        texts = alert_texts(next(c for c in tree.children if c.role == "alert"))
        check(any(text.startswith(expected) for text in texts), f"{name}: the message box says {texts}, expected {expected!r}")
        wait_for(f"{name}: the message box to be active", lambda: s.active_window() is not None)
        s.key("Return")
        try:
            status = game.wait(timeout=30)
        except subprocess.TimeoutExpired:
            raise Failure(f"{name}: the game did not end when its message box was closed; where it waits:\n"
                          + where_it_waits(game.pid)) from None
        check(status == 1, f"{name}: the game ended with status {status}")
        with open(os.path.join(s.workdir, name + ".log"), encoding="utf-8", errors="replace") as log:
            lines = [line for line in log.read().splitlines() if line.startswith("Wortliste")]
        check(len(lines) == 1 and lines[0] == texts[0], f"{name}: standard error says {lines}, the box {texts}")


test_alone_rounds.session_class = AloneSession
test_alone_default_list.session_class = AloneDefaultSession
test_command_line.session_class = NoGameSession


TESTS = {name[len("test_"):]: test for name, test in globals().items() if name.startswith("test_")}
# On X11 openbox gives or keeps the focus from a newly started second program at moments of its
# own, which made that test race; there the QtTest window test covers switching windows.
X11_TESTS = [name for name in TESTS if name != "switching_windows"]
# The Xft.dpi a test's X server gets; the others run at 96.
DPI = {"scaled_96": 96, "scaled_144": 144, "scaled_192": 192}
# What runs on the Wayland desk too: the others read X properties and the X clipboard, or
# set Xft.dpi.
# There the scaled tests run on an output of that scale (192 dpi: scale 2).
WAYLAND_TESTS = ["focus", "held_key", "german_keys", "lost_rounds", "messages", "switching_windows",
                 "scaled_96", "scaled_192"]


def main(tests=TESTS, driver=__file__, x11_tests=X11_TESTS, wayland_tests=WAYLAND_TESTS):
    """Runs `tests` (name to function) of the driver file `driver`, those of `x11_tests` on the X
    desk and those of `wayland_tests` on the Wayland one; a test that needs a session of another
    kind names its class as its `session_class`."""
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--game", help="the built hangman executable")
    parser.add_argument("--repeat", type=int, default=1, help="run each test this many times, each in a new session")
    parser.add_argument("--list", action="store_true", help="print the test names, one a line")
    parser.add_argument("--desk", choices=("x11", "wayland"), default="x11",
                        help="Xvfb with openbox, or sway (with --keyboard, the built desk_keyboard)")
    parser.add_argument("--keyboard", help="the built desk_keyboard, for --desk wayland")
    parser.add_argument("--inside-bus", action="store_true", help=argparse.SUPPRESS)
    parser.add_argument("tests", nargs="*", metavar="TEST", help="the tests to run; all without any")
    args = parser.parse_args()
    available = wayland_tests if args.desk == "wayland" else x11_tests
    unknown = [name for name in args.tests if name not in available]
    if unknown:
        parser.error(f"no such test on {args.desk}: {', '.join(unknown)}; there are {', '.join(available)}")
    # Ended from outside (a test's timeout), a run still ends what it started.
    signal.signal(signal.SIGTERM, lambda number, frame: sys.exit(128 + number))
    if args.list:
        print("\n".join(available))
        return 0
    if not args.game:
        parser.error("--game is needed")
    if args.desk == "wayland" and not args.keyboard:
        parser.error("--desk wayland needs --keyboard")

    if args.inside_bus:
        return run_one(args, args.tests[0], tests)

    driver, game = os.path.abspath(driver), os.path.abspath(args.game)
    keyboard = args.keyboard and os.path.abspath(args.keyboard)
    staging = None
    if args.desk == "wayland" and desk.needs_ordinary_user():
        # sway refuses to run as root; the whole run, bus included, then runs as nobody, from
        # copies it can read wherever the clone and the build lie.
        problem = desk.ordinary_user_problem()
        if problem:
            print(problem, flush=True)
            return 1
        staging = desk.Staging()
        for module in glob.glob(os.path.join(os.path.dirname(driver), "*.py")):
            staging.add(module)
        driver = os.path.join(staging.folder, os.path.basename(driver))
        game, keyboard = staging.add(game), staging.add(keyboard)
    try:
        return run_all(args, args.tests or available, driver, game, keyboard,
                       cwd=staging.folder if staging else None,
                       env=staging.environment(os.environ) if staging else None)
    finally:
        if staging:
            staging.remove()


def run_all(args, names, driver, game, keyboard, cwd, env):
    """Runs each test `args.repeat` times, each in a process of its own; 1 if any failed."""
    failures = 0
    for name in names:
        for round_number in range(1, args.repeat + 1):
            # A process and a D-Bus session for each run: the accessibility library stays with
            # the first bus it finds.
            started = time.monotonic()
            command = ["dbus-run-session", "--", sys.executable, driver, "--inside-bus", "--desk", args.desk,
                       "--game", game]
            if args.desk == "wayland":
                command = desk.as_ordinary_user(command + ["--keyboard", keyboard])
            child = subprocess.Popen(command + [name], start_new_session=True, cwd=cwd, env=env)
            try:
                status = child.wait()
            finally:
                if child.poll() is None:  # interrupted: the run ends what it started on SIGTERM
                    os.killpg(child.pid, signal.SIGTERM)
                    child.wait()
            verdict = "PASS" if status == 0 else "FAIL"
            failures += status != 0
            print(f"{verdict} {name} #{round_number} ({time.monotonic() - started:.1f} s)", flush=True)
    return 1 if failures else 0


def run_one(args, name, tests):
    try:
        wayland = args.desk == "wayland"
        session_class = getattr(tests[name], "session_class", Session)
        with session_class(args.game, None if wayland else os.environ.get("HANGMAN_SCREENSHOTS"), desk=args.desk,
                           dpi=None if wayland else DPI.get(name), scale=DPI.get(name, 96) / 96 if wayland else 1,
                           keyboard=args.keyboard) as session:
            tests[name](session)
    except Failure as failure:
        print(f"{name}: {failure}", flush=True)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
