#!/usr/bin/env node
// The browser edition's play-tests: the built site in Debian's Chromium, typed at with real key
// events and clicks, read back through the page's accessible roles, its texts and screenshots.
//
// Usage: playtest.mjs --site FOLDER NAME   runs one test
//        playtest.mjs --list               names the tests, one a line
import { BLACK, CheckFailed, FIGURE, WHITE, WINDOW_SIZE, check } from "./checks.mjs";
import { runDriver, testTable } from "./driver.mjs";
import { STROKES, checkFigure, inked, linePixels } from "./figurecheck.mjs";

const { tests, test } = testTable();

// The form's places and sizes (left, top, width, height) in CSS pixels; labels by their place.
const PLACES = {
    ImHangman: [280, 8, 265, 249],
    Edeingabe: [80, 200, 25, 21],
    MaskEdSuchwort: [24, 40, 185, 21],
    BTOk: [64, 88, 137, 33],
};
const LABEL_PLACES = { LBEingabe: [32, 200], Lbversuche: [32, 136], Lbsuchwort: [24, 16], LbWort: [24, 80] };
const WORD_ENTRY = ["ImHangman", "Lbversuche", "Lbsuchwort", "MaskEdSuchwort", "BTOk"];
const GUESSING = ["ImHangman", "LBEingabe", "Lbversuche", "Lbsuchwort", "LbWort", "Edeingabe"];
const AFTER_RESET = ["ImHangman", "Lbversuche", "Lbsuchwort", "LbWort", "MaskEdSuchwort", "BTOk"];

function sameList(actual, expected, what) {
    check(JSON.stringify(actual) === JSON.stringify(expected), `${what}: ${JSON.stringify(actual)}, expected ${JSON.stringify(expected)}`);
}

async function expectPhase(s, shown, what) {
    await sameList(await s.shown(), shown, `controls shown ${what}`);
}

async function expectTexts(s, pattern, tries) {
    const [wort, versuche] = [await s.text("LbWort"), await s.text("Lbversuche")];
    check(wort === pattern, `LbWort holds "${wort}", expected "${pattern}"`);
    check(versuche === tries, `Lbversuche holds "${versuche}", expected "${tries}"`);
}

test("startup", async s => {
    check((await s.page.title()) === "Hangman", `the title is "${await s.page.title()}"`);
    const area = await s.rect("FHangman");
    check(area.width === WINDOW_SIZE.width && area.height === WINDOW_SIZE.height, `the window is ${area.width} x ${area.height}`);
    await expectPhase(s, WORD_ENTRY, "at start-up");
    for (const [id, [left, top, width, height]] of Object.entries(PLACES)) {
        if (id === "Edeingabe")
            continue;
        const box = await s.rect(id);
        sameList([box.left, box.top, box.width, box.height], [left, top, width, height], `${id}'s place and size`);
    }
    for (const [id, [left, top]] of Object.entries(LABEL_PLACES)) {
        if (id === "LBEingabe" || id === "LbWort")
            continue;
        const label = await s.rect(id);
        check(label.left === left && label.top === top && label.height === 13, `${id} stands at ${label.left},${label.top} (${label.height} high)`);
    }
    // Labels are as wide as their text: "Suchwort" is narrower than "Versuche: 11".
    check((await s.rect("Lbsuchwort")).width < (await s.rect("Lbversuche")).width, "the labels are not sized to their texts");
    await expectTexts(s, "", "Versuche: 11");
    check((await s.text("Lbsuchwort")) === "Suchwort", "the secret-word label");
    check((await s.focused()) === "MaskEdSuchwort", `the focus is on "${await s.focused()}" at start-up`);
    // The controls are the page's own, named as a screen reader finds them.
    const secret = s.box("Suchwort");
    check((await secret.getAttribute("type")) === "password" && (await secret.getAttribute("maxlength")) === null, "the secret-word box is no password box without a length limit");
    check((await s.page.getByRole("img", { name: "Galgen" }).count()) === 1, "no image named Galgen");
    check((await s.okButton().count()) === 1, "no button OK");
    const font = await s.page.evaluate(() => getComputedStyle(document.getElementById("Lbsuchwort")).font);
    check(/^11px( \/ 13px)? "MS Sans Serif"/.test(font), `the window's font is ${font}`);
    // ... and the face the text is really drawn in: MS Sans Serif or, where the browser cannot
    // draw that bitmap face, its look-alike Tahoma (scripts/test makes both known).
    for (const id of ["Lbsuchwort", "BTOk", "Lbversuche"])
        check(/^(MS Sans Serif|Microsoft Sans Serif|Tahoma)$/.test(await s.drawnFont(id)), `${id} is drawn in ${await s.drawnFont(id)}`);
    // The window is in the button face, and the picture shows nothing of its own yet.
    const face = await s.systemColour("ButtonFace");
    const window = await s.screenshot({ x: 0, y: 0, width: WINDOW_SIZE.width, height: WINDOW_SIZE.height });
    for (const [x, y] of [[2, 2], [550, 264], [FIGURE.left + 100, FIGURE.top + 100]])
        check(window.pixel(x, y) === face, `the window at ${x},${y} is ${window.pixel(x, y)}, not the button face ${face}`);
    // A click on the picture, the window's background or the page beside the window leaves the
    // focus in the box.
    for (const [x, y] of [[FIGURE.left + 100, FIGURE.top + 100], [240, 200], [500, 264], [700, 300]]) {
        await s.page.mouse.click(x, y);
        check((await s.focused()) === "MaskEdSuchwort", `a click at ${x},${y} took the focus to "${await s.page.evaluate(() => document.activeElement.id)}"`);
    }
    // Typing goes into the box at once, each character an "x": two words of one length look
    // the same, and they are not the letters themselves.
    await s.type("abcd");
    const boxArea = await s.page.evaluate(() => { const b = document.getElementById("MaskEdSuchwort").getBoundingClientRect(); return { x: b.left, y: b.top, width: b.width, height: b.height }; });
    const first = await s.page.screenshot({ clip: boxArea, caret: "hide" });
    check((await s.text("MaskEdSuchwort")) === "abcd", "typing at start-up did not reach the secret-word box");
    await s.page.keyboard.press("Control+a");
    await s.type("wxyz");
    const second = await s.page.screenshot({ clip: boxArea, caret: "hide" });
    check(first.equals(second), "two secret words of one length look different in the box");
    await s.page.evaluate(() => { const box = document.getElementById("MaskEdSuchwort"); box.type = "text"; box.style.fontFamily = "sans-serif"; });
    const plain = await s.page.screenshot({ clip: boxArea, caret: "hide" });
    check(!plain.equals(second), "the box shows the word itself");
});

test("won_round", async s => {
    await s.box("Suchwort").click();
    await s.type("anna");
    await s.page.keyboard.press("Enter");
    await expectPhase(s, GUESSING, "after the word");
    await expectTexts(s, " _ _ _ _", "Versuche: 11");
    check((await s.focused()) === "", `after the word the focus is on "${await s.focused()}"`);
    // Typing goes nowhere until Tab reaches the guess box.
    await s.press("n");
    await expectTexts(s, " _ _ _ _", "Versuche: 11");
    await s.page.keyboard.press("Tab");
    check((await s.focused()) === "Edeingabe", `Tab went to "${await s.focused()}"`);
    await s.press("n");
    await expectTexts(s, " _ N N _", "Versuche: 11");
    check((await s.text("Edeingabe")) === "", "the guess box is not emptied after a guess");
    await s.page.keyboard.press("Shift+N");
    await expectTexts(s, " _ N N _", "Versuche: 11");
    await s.press("x");
    await expectTexts(s, " _ N N _", "Versuche: 10");
    // The first miss brings the white surface; its ground lies below the picture.
    const first = await s.figure();
    check(inked(first, WHITE).size === 0, "the first miss painted more than a white surface");
    await s.press("a");
    check((await s.waitForMessage()) === "Gewonnen! Glückwunsch.", "no win message");
    await expectTexts(s, " A N N A", "Versuche: 10");
    await s.page.keyboard.press("Enter");
    await s.waitForNoMessage();
    await expectPhase(s, AFTER_RESET, "after the reset");
    await expectTexts(s, "", "Versuche:11");
    check((await s.text("MaskEdSuchwort")) === "" && (await s.text("Edeingabe")) === "", "the boxes are not emptied by the reset");
    check((await s.focused()) === "", `after the reset the focus is on "${await s.focused()}"`);
    const face = await s.systemColour("ButtonFace");
    check(inked(await s.figure(), face).size === 0, "the figure is not cleared to the button face");
    await s.page.keyboard.press("Tab");
    check((await s.focused()) === "MaskEdSuchwort", `Tab after the reset went to "${await s.focused()}"`);
});

test("shift_tab_goes_round", async s => {
    // With no control focused, Shift+Tab goes to the last shown control, as the desktop's
    // focus chain goes round, and does not leave the window.
    await s.box("Suchwort").click();
    await s.type("ab");
    await s.page.keyboard.press("Enter");
    await s.page.keyboard.press("Shift+Tab");
    check((await s.focused()) === "Edeingabe", `Shift+Tab after the word went to "${await s.page.evaluate(() => document.activeElement.id || document.activeElement.tagName)}"`);
    await s.guesses("ab");
    await s.waitForMessage();
    await s.page.keyboard.press("Enter");
    await s.waitForNoMessage();
    check((await s.focused()) === "", "a control has the focus after the reset");
    await s.page.keyboard.press("Shift+Tab");
    check((await s.focused()) === "BTOk", `Shift+Tab after the reset went to "${await s.page.evaluate(() => document.activeElement.id || document.activeElement.tagName)}"`);
});

test("lost_round", async s => {
    await s.startRound("anna");
    const misses = "bcdefghijkl";
    for (let i = 0; i < 10; ++i) {
        await s.press(misses[i]);
        await expectTexts(s, " _ _ _ _", `Versuche: ${10 - i}`);
        if (i === 4)
            await s.keep("web-guessing");
    }
    checkFigure(await s.figure(), 10);
    await s.press(misses[10]);
    check((await s.waitForMessage()) === "Verloren! Das richtige wort war: ANNA", `the loss message is "${await s.message()}"`);
    await expectTexts(s, " _ _ _ _", "Versuche: 0");
    // The last leg is drawn before the message; the message box covers the figure's left side.
    const shot = await s.figure();
    for (const [x, y] of linePixels(STROKES[10]))
        check(shot.pixel(x, y) === BLACK, `the last leg misses ${x},${y}`);
    await s.page.keyboard.press("Escape");
    await s.waitForNoMessage();
    await expectPhase(s, AFTER_RESET, "after the loss");
    await expectTexts(s, "", "Versuche:11");
    // The next round draws on the button face, the head filled with it too.
    const face = await s.systemColour("ButtonFace");
    await s.page.keyboard.press("Tab");
    await s.type("ebbe");
    await s.page.keyboard.press("Enter");
    await s.page.keyboard.press("Tab");
    await s.guesses("xyzqwv");
    const second = await s.figure();
    check(second.pixel(150, 90) === face && second.pixel(140, 90) === BLACK && second.pixel(60, 200) === BLACK, "the second round's strokes are not drawn on the button face");
    check(second.pixel(10, 10) === face, "the second round's surface is not the button face");
});

test("empty_word", async s => {
    await s.page.keyboard.press("Enter");
    check((await s.waitForMessage()) === "Bitte geben sie ein Suchwort ein!", "no message for an empty word after Enter");
    check((await s.focused()) === "messageOk", "the message's OK does not have the focus");
    // Modal: a click into the secret-word box beside the message does not reach it, nor do the
    // keys typed then; a click on OK under the window starts nothing.
    await s.page.mouse.click(24 + 50, 40 + 10);
    await s.page.keyboard.press("a");
    check((await s.text("MaskEdSuchwort")) === "", "a click and a key reached the secret-word box under the message");
    check((await s.focused()) === "messageOk", `under the message the focus went to "${await s.focused()}"`);
    await s.page.mouse.click(64 + 60, 88 + 15);
    check((await s.message()) === "Bitte geben sie ein Suchwort ein!", "a click under the message closed or changed it");
    await s.page.keyboard.press("Escape");
    await s.waitForNoMessage();
    await expectPhase(s, WORD_ENTRY, "after the empty-word message");
    check((await s.focused()) === "MaskEdSuchwort", `after Enter and the message the focus is on "${await s.focused()}"`);
    await s.okButton().click();
    check((await s.waitForMessage()) === "Bitte geben sie ein Suchwort ein!", "no message for an empty word after a click");
    await s.page.keyboard.press("Space");
    await s.waitForNoMessage();
    check((await s.focused()) === "BTOk", `after a click and the message the focus is on "${await s.focused()}"`);
    // The box takes a word afterwards as ever.
    await s.box("Suchwort").click();
    await s.type("ja");
    await s.page.keyboard.press("Enter");
    await expectTexts(s, " _ _", "Versuche: 11");
});

test("held_key_and_shift", async s => {
    await s.startRound("ebbe");
    // A held key repeats its press and is one guess, on release.
    for (let i = 0; i < 8; ++i)
        await s.page.keyboard.down("x");
    await s.page.keyboard.up("x");
    await expectTexts(s, " _ _ _ _", "Versuche: 10");
    for (let i = 0; i < 8; ++i)
        await s.page.keyboard.down("b");
    await expectTexts(s, " _ _ _ _", "Versuche: 10");
    await s.page.keyboard.up("b");
    await expectTexts(s, " _ B B _", "Versuche: 10");
    // Shift with a letter is one guess; Shift's own release finds the box empty.
    await s.page.keyboard.down("Shift");
    await s.page.keyboard.press("Q");
    await s.page.keyboard.up("Shift");
    await expectTexts(s, " _ B B _", "Versuche: 9");
    // Keys without a character are no guess.
    for (const key of ["ArrowLeft", "Home", "Control", "Backspace", "Delete", "Shift"])
        await s.page.keyboard.press(key);
    await expectTexts(s, " _ B B _", "Versuche: 9");
});

test("enter_is_a_blank", async s => {
    await s.startRound("zwei worte");
    await expectTexts(s, " _ _ _ _ _ _ _ _ _ _", "Versuche: 11");
    await s.page.keyboard.press("Enter");
    await expectTexts(s, " _ _ _ _   _ _ _ _ _", "Versuche: 11");
    check((await s.text("Edeingabe")) === "", "the guess box keeps Enter's blank");
    await s.keypadEnter();
    await expectTexts(s, " _ _ _ _   _ _ _ _ _", "Versuche: 11");
    await s.press("w");
    await expectTexts(s, " _ W _ _   W _ _ _ _", "Versuche: 11");
    // In a word without a blank, both are misses.
    await s.guesses("zeiort");
    await s.waitForMessage();
    await s.page.keyboard.press("Enter");
    await s.waitForNoMessage();
    await s.page.keyboard.press("Tab");
    await s.type("ab");
    await s.page.keyboard.press("Enter");
    await s.page.keyboard.press("Tab");
    await s.page.keyboard.press("Enter");
    await expectTexts(s, " _ _", "Versuche: 10");
    await s.keypadEnter();
    await expectTexts(s, " _ _", "Versuche: 9");
});

test("german_characters", async s => {
    await s.box("Suchwort").click();
    await s.type("Straße€ä");
    check((await s.text("MaskEdSuchwort")) === "Straße€ä", `the secret-word box holds "${await s.text("MaskEdSuchwort")}"`);
    // A character the code page lacks is refused, typed or pasted (a paste whole).
    await s.press("ł");
    await s.insertText("abł");
    check((await s.text("MaskEdSuchwort")) === "Straße€ä", `after refused text the box holds "${await s.text("MaskEdSuchwort")}"`);
    await s.page.keyboard.press("Enter");
    await s.page.keyboard.press("Tab");
    await expectTexts(s, " _ _ _ _ _ _ _ _", "Versuche: 11");
    await s.press("s");
    await expectTexts(s, " S _ _ _ _ _ _ _", "Versuche: 11");
    await s.press("Ä");
    await expectTexts(s, " S _ _ _ _ _ _ _", "Versuche: 10");
    await s.press("ä");
    await expectTexts(s, " S _ _ _ _ _ _ ä", "Versuche: 10");
    await s.press("ß");
    await expectTexts(s, " S _ _ _ ß _ _ ä", "Versuche: 10");
    await s.press("€");
    await expectTexts(s, " S _ _ _ ß _ € ä", "Versuche: 10");
    await s.press("ł");
    await expectTexts(s, " S _ _ _ ß _ € ä", "Versuche: 10");
    // A phone's on-screen keyboard: key code 229 and the text through the input.
    await s.onScreenKey("t");
    await expectTexts(s, " S T _ _ ß _ € ä", "Versuche: 10");
    await s.onScreenKey("ö");
    await expectTexts(s, " S T _ _ ß _ € ä", "Versuche: 9");
});

test("dead_key", async s => {
    // A dead key and the letter after it, as a desk's input method composes them: one guess,
    // of the composed character, when the letter's key is released.
    await s.box("Suchwort").click();
    await s.insertText("âne");
    await s.page.keyboard.press("Enter");
    await s.page.keyboard.press("Tab");
    const dead = { key: "Dead", code: "Backquote", windowsVirtualKeyCode: 220 };
    await s.cdp.send("Input.dispatchKeyEvent", { type: "rawKeyDown", ...dead });
    await s.cdp.send("Input.imeSetComposition", { text: "^", selectionStart: 1, selectionEnd: 1 });
    await s.cdp.send("Input.dispatchKeyEvent", { type: "keyUp", ...dead });
    await expectTexts(s, " _ _ _", "Versuche: 11");
    const letter = { key: "a", code: "KeyA", windowsVirtualKeyCode: 65 };
    await s.cdp.send("Input.dispatchKeyEvent", { type: "rawKeyDown", ...letter });
    await s.cdp.send("Input.insertText", { text: "â" });
    await s.cdp.send("Input.dispatchKeyEvent", { type: "keyUp", ...letter });
    await expectTexts(s, " â _ _", "Versuche: 11");
    check((await s.text("Edeingabe")) === "", "the guess box is not emptied after the composed guess");
});

test("label_changed_by_others", async s => {
    // The browser's translation or an extension may rewrite a label's text; the game goes on
    // from what it wrote itself.
    await s.startRound("anna");
    await s.page.evaluate(() => { document.getElementById("LbWort").textContent = " ł"; });
    await s.press("n");
    await expectTexts(s, " _ N N _", "Versuche: 11");
    await s.page.evaluate(() => { document.getElementById("LbWort").textContent = ""; });
    await s.press("a");
    check((await s.waitForMessage()) === "Gewonnen! Glückwunsch.", "the round was not won after its label was changed");
    const translatable = await s.page.evaluate(() => document.getElementById("FHangman").getAttribute("translate"));
    check(translatable === "no", "the window may be translated by the browser");
});

test("long_word", async s => {
    const word = "ab".repeat(10000);
    await s.box("Suchwort").click();
    await s.insertText(word);
    check((await s.text("MaskEdSuchwort")).length === 20000, "the secret-word box did not take 20,000 characters");
    await s.page.keyboard.press("Enter");
    check((await s.text("LbWort")) === " _".repeat(20000), "the pattern of a 20,000-character word is wrong");
    await s.page.keyboard.press("Tab");
    await s.press("a");
    check((await s.text("LbWort")) === " A _".repeat(10000), "a guess on the long word did not reveal its A");
    // The label grows to the right from its place, past the window's edge.
    const label = await s.rect("LbWort");
    check(label.left === 24 && label.width > WINDOW_SIZE.width, `the long pattern's label is at ${label.left}, ${label.width} wide`);
    await s.press("b");
    check((await s.waitForMessage()) === "Gewonnen! Glückwunsch.", "the long word was not won");
});

test("tab_from_nowhere", async s => {
    // The page goes on after the window (a link beside it, or the browser's own toolbar): Tab
    // with no control focused starts at the window's first shown control all the same, not at
    // the place of the hidden control that last had the focus.
    await s.page.evaluate(() => {
        const after = document.createElement("button");
        after.id = "after";
        after.textContent = "after the window";
        document.body.append(after);
    });
    await s.box("Suchwort").click();
    await s.type("anna");
    await s.okButton().click();
    check((await s.focused()) === "", `a control has the focus after a click on OK: "${await s.focused()}"`);
    await s.page.keyboard.press("Tab");
    check((await s.focused()) === "Edeingabe", `Tab after the click went to "${await s.page.evaluate(() => document.activeElement.id)}"`);
});

test("activation_without_focus", async s => {
    await s.box("Suchwort").click();
    await s.type("anna");
    await s.page.keyboard.press("Enter");
    check((await s.focused()) === "", "a control has the focus after the word");
    // Another tab comes to the front, then the game's again. (Playwright makes every page act
    // as focused; without that, the page is really deactivated and activated.)
    await s.cdp.send("Emulation.setFocusEmulationEnabled", { enabled: false });
    const other = await s.context.newPage();
    await other.bringToFront();
    await s.page.bringToFront();
    check((await s.focused()) === "Edeingabe", `on activation the focus went to "${await s.focused()}"`);
    await other.close();
});

test("resizing", async s => {
    // As long as the window fits, at a fine pointer: narrower, the touch layout takes over
    // (touch.mjs).
    const before = {};
    for (const id of Object.keys(PLACES).concat(Object.keys(LABEL_PLACES), ["FHangman"]))
        before[id] = await s.rect(id);
    for (const viewport of [{ width: 555, height: 200 }, { width: 1600, height: 1000 }]) {
        await s.page.setViewportSize(viewport);
        for (const id of Object.keys(before))
            sameList(await s.rect(id), before[id], `${id} after resizing to ${viewport.width} x ${viewport.height}`);
    }
});

test("one_and_a_half_pixels", async s => {
    // At 150 % the picture's CSS size is no whole number of device pixels: the surface is, and
    // the screen shows its pixels one to one, black strokes on white and nothing between.
    await s.startRound("anna");
    await s.guesses("xyzq");
    const size = await s.page.evaluate(() => [document.getElementById("ImHangman").width, document.getElementById("ImHangman").height]);
    sameList(size, [398, 374], "the canvas's own size at 150 %");
    const shot = await s.figure();
    const colours = new Set();
    for (let y = 0; y < shot.height; ++y)
        for (let x = 0; x < shot.width; ++x)
            colours.add(shot.pixel(x, y));
    check(colours.size === 2 && colours.has(WHITE) && colours.has(BLACK), `the figure at 150 % holds ${colours.size} colours`);
    checkFigure(shot, 4);
}, { scale: 1.5 });

test("twice_the_pixels", async s => {
    // Two device pixels to a CSS pixel, as at 200 % zoom: the layout is the same in CSS pixels,
    // the surface twice as large in device pixels, and the strokes keep their coordinates.
    const dpr = await s.page.evaluate(() => devicePixelRatio);
    check(dpr === 2, `the device pixel ratio is ${dpr}`);
    sameList(Object.values(await s.rect("ImHangman")), PLACES.ImHangman, "the picture in CSS pixels");
    const label = await s.screenshot({ x: 24, y: 16, width: 60, height: 13 });
    check(inked(label, await s.systemColour("ButtonFace")).size > 0 && label.width === 120, "the label is not drawn at twice the size");
    await s.startRound("anna");
    await s.guesses("xy");
    const shot = await s.figure();
    check(shot.width === 530 && shot.height === 498, `the surface is ${shot.width} x ${shot.height} device pixels`);
    const size = await s.page.evaluate(() => [document.getElementById("ImHangman").width, document.getElementById("ImHangman").height]);
    sameList(size, [530, 498], "the canvas's own size");
    // More of the ground and the post shows: the ground at y 300, the post from there up.
    checkFigure(shot, 2);
    check(shot.pixel(30, 300) === BLACK && shot.pixel(159, 300) === BLACK && shot.pixel(160, 300) === WHITE, "the ground line is not drawn at 300");
    check(shot.pixel(60, 299) === BLACK && shot.pixel(60, 301) === WHITE && shot.pixel(60, 50) === WHITE, "the post does not stand on the ground");
    await s.guesses("zqw");
    checkFigure(await s.figure(), 5);
    await s.keep("web-guessing-200");
}, { scale: 2 });

test("random_storm", async s => {
    // A seeded storm of keys and clicks; after each event exactly one phase's controls show,
    // the labels agree with each other, and the page reports no error.
    let seed = Number(process.env.HANGMAN_MONKEY_SEED || 1252);
    const random = () => ((seed = (seed * 1103515245 + 12345) % 2147483648) / 2147483648);
    const pick = list => list[Math.floor(random() * list.length)];
    const keys = ["a", "e", "n", "x", "Shift+A", "Enter", "Tab", "Shift+Tab", "Backspace", "Escape", "Space", "ArrowLeft", "ä", "ß", "€", "ł"];
    // The storm plays the window; the links beside it lead to another page when Tab reaches
    // them and Enter follows, which is theirs to do.
    await s.page.evaluate(() => document.getElementById("links").remove());
    for (let event = 0; event < 300; ++event) {
        if (await s.message() !== null) {
            await s.page.keyboard.press(pick(["Enter", "Escape", "Space"]));
            await s.waitForNoMessage();
            continue;
        }
        const roll = random();
        if (roll < 0.1)
            await s.page.mouse.click(pick([64 + 60, 24 + 50, 80 + 10, 300, 10]), pick([88 + 15, 40 + 10, 200 + 10, 100, 10]));
        else if (roll < 0.15)
            await s.insertText(pick(["ab", "ł", "xyz", " "]));
        else
            await s.press(pick(keys));
        const shown = await s.shown();
        const entering = shown.includes("MaskEdSuchwort");
        check(entering !== shown.includes("Edeingabe") && entering === shown.includes("BTOk") && !entering === shown.includes("LBEingabe"),
            `after event ${event} the controls shown are ${shown}`);
        const pattern = await s.text("LbWort");
        const tries = await s.text("Lbversuche");
        check(pattern.length % 2 === 0 && /^( .)*$/s.test(pattern), `after event ${event} the pattern is "${pattern}"`);
        check(/^Versuche: ?(\d|1[01])$/.test(tries), `after event ${event} the tries read "${tries}"`);
        check(!entering || (await s.message()) !== null || pattern === "", `after event ${event} word entry shows the pattern "${pattern}"`);
    }
    check(s.errors.length === 0, `the page reported errors: ${s.errors.join("; ")}`);
});

// --- rounds to their end

const WON = "Gewonnen! Glückwunsch.";
const LOST = "Verloren! Das richtige wort war: ";

// Eleven misses no word of a list can hold (less those already made); the loss message's word.
async function loseRound(s, made = 0) {
    await s.guesses("1234567890,".slice(made));
    const message = await s.waitForMessage();
    check(message.startsWith(LOST), `the message after eleven misses is "${message}"`);
    return message.slice(LOST.length);
}

// Closes the message at a round's end and starts the next round on `word`.
async function nextRound(s, word) {
    await s.page.keyboard.press("Escape");
    await s.waitForNoMessage();
    await s.startRound(word);
}

// --- colour schemes

// The schemes a page can be given: the standard light one, the desk's dark preference, and
// forced colours (Windows' contrast themes), light and dark.
const SCHEMES = {
    light: { colorScheme: "light" },
    dark: { colorScheme: "dark" },
    forced_colours: { forcedColors: "active" },
    forced_colours_dark: { colorScheme: "dark", forcedColors: "active" },
};

// The figure once its surface shows `surface` (a scheme's change repaints it).
async function figureOn(s, surface, when) {
    for (let attempt = 0; attempt < 50; ++attempt) {
        const shot = await s.figure();
        if (shot.pixel(10, 10) === surface)
            return shot;
        await s.page.waitForTimeout(20);
    }
    throw new CheckFailed(`${when}: the figure's surface is ${(await s.figure()).pixel(10, 10)}, not ${surface}`);
}

async function labelContrast(s, id, when) {
    const box = await s.page.evaluate(id => {
        const rect = document.getElementById(id).getBoundingClientRect();
        return { x: rect.left, y: rect.top, width: rect.width, height: rect.height };
    }, id);
    return s.contrast("text", await s.screenshot(box), when);
}

for (const [name, media] of Object.entries(SCHEMES)) {
    test(`scheme_${name}`, async s => {
        // The first round on the scheme's field colours, a later one on its window colour.
        await s.startRound("anna");
        await s.guesses("bcd");
        const first = s.contrast("strokes", await figureOn(s, await s.systemColour("Field"), "the first round"), "the first round");
        const label = await labelContrast(s, "Lbversuche", "the tries label");
        await loseRound(s, 3);
        await nextRound(s, "ebbe");
        await s.guesses("xyzq");
        const later = s.contrast("strokes", await figureOn(s, await s.systemColour("ButtonFace"), "a later round"), "a later round");
        const face = await s.systemColour("ButtonFace");
        console.log(`${name}: strokes ${first}:1 in the first round, ${later}:1 in a later one (on ${face}); tries label ${label}:1`);
        await s.keep(`web-${name.replaceAll("_", "-")}`);
    }, { device: media });
}

test("scheme_switch", async s => {
    // The scheme changes while a round runs: the figure is made anew in its colours with the
    // round's strokes, and back in the light scheme it is as it was, pixel for pixel.
    await s.startRound("anna");
    await s.guesses("bcdfg");
    const light = await s.figure();
    const strokes = inked(light, WHITE);
    for (const [name, media] of Object.entries(SCHEMES)) {
        await s.page.emulateMedia({ colorScheme: "light", forcedColors: "none", ...media });
        const shot = await figureOn(s, await s.systemColour("Field"), `switched to ${name}`);
        const surface = shot.pixel(10, 10);
        sameList([...inked(shot, surface)].sort(), [...strokes].sort(), `the strokes after switching to ${name}`);
        s.contrast("strokes", shot, `switched to ${name}`);
    }
    await s.page.emulateMedia({ colorScheme: "light", forcedColors: "none" });
    const back = await figureOn(s, WHITE, "back in the light scheme");
    check(back.ppm().equals(light.ppm()), "back in the light scheme the figure is not as it was");
    // A later round, switched to dark while it runs: on the window's colour.
    await loseRound(s, 5);
    await nextRound(s, "ebbe");
    await s.guesses("xyz");
    await s.page.emulateMedia({ colorScheme: "dark" });
    s.contrast("strokes", await figureOn(s, await s.systemColour("ButtonFace"), "a later round switched to dark"), "a later round switched to dark");
});

// --- playing alone

const NO_WORD = "Kein Wort der Datei taugt für eine Runde (4 bis 12 Buchstaben, groß geschrieben, nur A bis Z, Ä, Ö, Ü und ß).";
const ALONE = { query: "?allein" };

// A word as the game shows it: capitals for a to z, every other letter (ä, ö, ü, ß) as it is.
const inCapitals = word => word.replace(/[a-z]/g, letter => letter.toUpperCase());

// The pattern of a word with the letters shown that have been guessed (in capitals, as the
// label shows them).
function patternOf(word, guessed = "") {
    return [...inCapitals(word)].map(letter => ` ${inCapitals(guessed).includes(letter) ? letter : "_"}`).join("");
}

// A round started by itself: the guess box shown and focused, the tries full.
async function expectRoundAlone(s, pattern, when) {
    await s.page.waitForFunction(() => document.activeElement?.id === "Edeingabe", null, { timeout: 5000 });
    await expectPhase(s, GUESSING, when);
    const shown = await s.text("LbWort");
    check(pattern === undefined ? /^( _){4,12}$/.test(shown) : shown === pattern, `${when}: the pattern is "${shown}"`);
    check((await s.text("Lbversuche")).replace(" ", "") === "Versuche:11", `${when}: the tries read "${await s.text("Lbversuche")}"`);
    return shown;
}

// A file of the player's own, chosen in the page's file chooser.
async function chooseList(s, name, bytes) {
    await s.page.locator("#ownListFile").setInputFiles({ name, mimeType: "text/plain", buffer: Buffer.from(bytes) });
}

test("alone_shipped_list", async s => {
    // The links beside the window: back to two players, and a list of one's own.
    check(await s.page.getByRole("link", { name: "Zu zweit spielen" }).isVisible(), "no link back to two players");
    check(!(await s.page.getByRole("link", { name: "Allein spielen" }).isVisible()), "the link to play alone shows while alone");
    const first = await expectRoundAlone(s, undefined, "at the start");
    const word = await loseRound(s);
    check(patternOf(word) === first, `the lost word "${word}" does not fit the pattern "${first}"`);
    const { readFileSync } = await import("node:fs");
    const shipped = readFileSync(new URL("../../texts/wortliste.txt", import.meta.url), "utf8").split("\n").map(line => inCapitals(line.trim()));
    check(shipped.includes(word), `"${word}" is not in texts/wortliste.txt`);
    await s.page.keyboard.press("Enter");
    await s.waitForNoMessage();
    await expectRoundAlone(s, undefined, "after the lost round");
}, ALONE);

test("alone_own_list", async s => {
    await expectRoundAlone(s, undefined, "at the start");
    // A list of one's own takes over from the next round: the round being played goes on.
    await chooseList(s, "igel.txt", "# Tiere\nIgel\nigel\nIGEL\n");
    await s.press("1");
    check((await s.text("Lbversuche")) === "Versuche: 10", "the round did not go on after a list was chosen");
    await loseRound(s, 1);
    await s.page.keyboard.press("Enter");
    await s.waitForNoMessage();
    await expectRoundAlone(s, patternOf("Igel"), "the first round from the own list");
    for (const [letter, shown] of [["i", "I"], ["g", "IG"], ["e", "IGE"]]) {
        await s.press(letter);
        await expectTexts(s, patternOf("Igel", shown), "Versuche:11");
    }
    await s.press("l");
    check((await s.waitForMessage()) === WON, `the message after the last letter is "${await s.message()}"`);
    await s.page.keyboard.press("Escape");
    await s.waitForNoMessage();
    await expectRoundAlone(s, patternOf("Igel"), "after the won round");
    // Lists that give no words are told in the game's own words, and the game goes on with the
    // list it had.
    const bad = [
        ["kaputt.txt", Buffer.from([0x49, 0x67, 0x65, 0x6c, 0x0a, 0xff, 0x0a]), "Wortliste „kaputt.txt“: Die Datei ist kein UTF-8-Text, Zeile 2."],
        ["leer.txt", "ab\nDDR\nCafé\n", `Wortliste „leer.txt“: ${NO_WORD}`],
    ];
    for (const [name, bytes, expected] of bad) {
        await chooseList(s, name, bytes);
        check((await s.waitForMessage()) === expected, `the message for ${name} is "${await s.message()}"`);
        await s.page.keyboard.press("Enter");
        await s.waitForNoMessage();
        await expectPhase(s, GUESSING, `after the message for ${name}`);
        check((await s.focused()) === "Edeingabe", `the focus is on "${await s.focused()}" after the message for ${name}`);
    }
    await s.press("x");
    check((await s.text("Lbversuche")) === "Versuche: 10", "the round did not go on after the bad lists");
}, ALONE);

await runDriver(tests);
