#!/usr/bin/env node
// The touch layout's play-tests: the built site in Debian's Chromium with a phone's or a
// tablet's screen and touch (Playwright's device emulation), played by taps alone, measured as
// the screen shows it, and the figure read back from screenshots.
//
// Usage: touch.mjs --site FOLDER NAME   runs one test
//        touch.mjs --list               names the tests, one a line
import { FIGURE, check } from "./checks.mjs";
import { runDriver, testTable } from "./driver.mjs";
import { checkFigure, checkFittedFigure } from "./figurecheck.mjs";

const { tests, test } = testTable();

const TOUCH = { isMobile: true, hasTouch: true };
const DEVICES = {
    phone: { scale: 3, viewport: { width: 360, height: 640 }, device: TOUCH },
    phone_on_its_side: { scale: 3, viewport: { width: 640, height: 360 }, device: TOUCH },
    tablet: { scale: 2, viewport: { width: 820, height: 1180 }, device: TOUCH },
    // The schemes hold in the touch layout, the pad's marks included.
    phone_dark: { scale: 3, viewport: { width: 360, height: 640 }, device: { ...TOUCH, colorScheme: "dark" } },
    phone_forced_colours: { scale: 3, viewport: { width: 360, height: 640 }, device: { ...TOUCH, forcedColors: "active" } },
};
const WON = "Gewonnen! Glückwunsch.";

async function expectTexts(s, pattern, tries) {
    const [wort, versuche] = [await s.text("LbWort"), await s.text("Lbversuche")];
    check(wort === pattern && versuche === tries, `the labels hold "${wort}" and "${versuche}", expected "${pattern}" and "${tries}"`);
}

// A tap on an element, where it shows.
const tap = (s, selector) => s.page.locator(selector).tap();
const tapLetter = (s, letter) => tap(s, `#pad [data-letter="${letter}"]`);

// The secret word typed as a phone's keyboard sends it (key code 229), and OK tapped.
async function tapWord(s, word) {
    await tap(s, "#MaskEdSuchwort");
    for (const letter of word)
        await s.onScreenKey(letter);
    await tap(s, "#BTOk");
    check((await s.text("LbWort")) !== "", `the word "${word}" did not start a round`);
}

async function closeMessageByTap(s) {
    await tap(s, "#messageOk");
    await s.waitForNoMessage();
}

// What the screen shows of an element, in CSS pixels of the screen (the page's times its scale).
async function onScreen(s, selector, index = 0) {
    return s.page.evaluate(([selector, index]) => {
        const element = document.querySelectorAll(selector)[index];
        const box = element.getBoundingClientRect();
        const { scale, offsetLeft, offsetTop, width, height } = visualViewport;
        return {
            left: (box.left - offsetLeft) * scale, top: (box.top - offsetTop) * scale,
            right: (box.right - offsetLeft) * scale, bottom: (box.bottom - offsetTop) * scale,
            width: box.width * scale, height: box.height * scale,
            font: parseFloat(getComputedStyle(element).fontSize) * scale,
            screen: { width: width * scale, height: height * scale },
        };
    }, [selector, index]);
}

function expectWithin(box, what) {
    check(box.left >= 0 && box.top >= 0 && box.right <= box.screen.width + 0.5 && box.bottom <= box.screen.height + 0.5,
        `${what} is not on the screen: ${JSON.stringify(box)}`);
}

// The sizes the screen shows: text of 16 pixels, targets of 44, keys of 28 x 40, and every key
// on the screen with the pattern and the tries, and no sideways scrolling.
async function expectGuessingSizes(s, when) {
    for (const id of ["Lbsuchwort", "LbWort", "Lbversuche", "LBEingabe"]) {
        const label = await onScreen(s, `#${id}`);
        check(label.font >= 16, `${when}: ${id}'s text is ${label.font} pixels`);
    }
    const box = await onScreen(s, "#Edeingabe");
    check(box.width >= 44 && box.height >= 44, `${when}: the guess box is ${box.width} x ${box.height}`);
    for (const id of ["LbWort", "Lbversuche"])
        expectWithin(await onScreen(s, `#${id}`), `${when}: ${id}`);
    const keys = await s.page.locator("#pad button").count();
    check(keys === 31, `${when}: the pad has ${keys} keys`);
    for (let at = 0; at < keys; ++at) {
        const key = await onScreen(s, "#pad button", at);
        check(key.width >= 28 && key.height >= 40, `${when}: key ${at} is ${key.width} x ${key.height}`);
        expectWithin(key, `${when}: key ${at}`);
    }
    const sideways = await s.page.evaluate(() => document.documentElement.scrollWidth - innerWidth);
    check(sideways <= 0, `${when}: the page scrolls ${sideways} pixels sideways`);
}

async function expectWordEntrySizes(s, when) {
    for (const id of ["MaskEdSuchwort", "BTOk"]) {
        const target = await onScreen(s, `#${id}`);
        check(target.width >= 44 && target.height >= 44, `${when}: ${id} is ${target.width} x ${target.height}`);
        expectWithin(target, `${when}: ${id}`);
    }
    const label = await onScreen(s, "#Lbsuchwort");
    check(label.font >= 16, `${when}: Suchwort's text is ${label.font} pixels`);
    const link = await onScreen(s, "#playAlone");
    check(link.width >= 44 && link.height >= 44 && link.font >= 16, `${when}: the link to play alone is ${link.width} x ${link.height}, its text ${link.font}`);
}

async function expectMessageSizes(s, when) {
    const text = await onScreen(s, "#messageText");
    check(text.font >= 16, `${when}: the message's text is ${text.font} pixels`);
    const ok = await onScreen(s, "#messageOk");
    check(ok.width >= 44 && ok.height >= 44, `${when}: the message's OK is ${ok.width} x ${ok.height}`);
    expectWithin(await onScreen(s, "#message"), `${when}: the message box`);
}

// The figure as the screen shows it: fitted to the picture, whole (figurecheck.mjs).
async function expectWholeFigure(s, misses, when) {
    const dpr = await s.page.evaluate(() => devicePixelRatio);
    const screen = await s.page.evaluate(() => Math.min(innerWidth, innerHeight));
    return checkFittedFigure(await s.figure(), misses, { dpr, screen, when });
}

// --- rounds by taps

// A won and a lost round by taps alone, with the sizes measured in each phase and the figure
// after the eleventh miss; each message closed by a tap on its OK.
async function playByTaps(s, name) {
    await expectWordEntrySizes(s, `${name}, word entry`);
    await tapWord(s, "anna");
    await expectTexts(s, " _ _ _ _", "Versuche: 11");
    await tapLetter(s, "n");
    await expectTexts(s, " _ N N _", "Versuche: 11");
    await tapLetter(s, "x");
    await expectTexts(s, " _ N N _", "Versuche: 10");
    await expectGuessingSizes(s, `${name}, guessing`);
    await tapLetter(s, "y");
    await tapLetter(s, "z");
    await s.keep(`web-touch-${name.replaceAll("_", "-")}`, { screen: true });
    await tapLetter(s, "a");
    check((await s.waitForMessage()) === WON, `${name}: the message after the last letter is "${await s.message()}"`);
    await expectMessageSizes(s, `${name}, won`);
    await closeMessageByTap(s);
    check((await s.text("LbWort")) === "", `${name}: the round did not end`);

    await tapWord(s, "ebbe");
    const misses = "qwrtzuiopüä";
    for (const [index, letter] of [...misses].entries()) {
        await tapLetter(s, letter);
        if (index < misses.length - 1)
            await expectTexts(s, " _ _ _ _", `Versuche: ${10 - index}`);
    }
    check((await s.waitForMessage()) === "Verloren! Das richtige wort war: EBBE", `${name}: the loss message is "${await s.message()}"`);
    const figure = await expectWholeFigure(s, 11, `${name}, lost`);
    console.log(`${name}: the figure ${figure.height.toFixed(1)} CSS pixels high, its strokes ${figure.pen} wide`);
    await closeMessageByTap(s);
    check((await s.page.locator("#pad").isVisible()) === false, `${name}: the pad shows after the round`);
}

for (const [name, options] of Object.entries(DEVICES))
    test(`touch_rounds_${name}`, async s => playByTaps(s, name), options);

test("touch_taps", async s => {
    await tapWord(s, "bär");
    // The guess box tapped raises the keyboard for a character the pad lacks; a tap on the pad
    // takes the focus from it, and gives it to no text box.
    await tap(s, "#Edeingabe");
    check((await s.focused()) === "Edeingabe", "a tap on the guess box did not focus it");
    await tapLetter(s, "r");
    const focused = await s.page.evaluate(() => document.activeElement.tagName);
    check(focused !== "INPUT", "a tap on the pad left a text box focused");
    await expectTexts(s, " _ _ R", "Versuche: 11");
    // Small ä is the word's; Shift gives Ä, another character, a miss.
    await tap(s, "#padShift");
    check((await s.page.locator('#pad [data-letter="ä"]').textContent()) === "Ä", "Shift did not show the capitals");
    await tapLetter(s, "ä");
    await expectTexts(s, " _ _ R", "Versuche: 10");
    check((await s.page.locator('#pad [data-letter="ä"]').textContent()) === "ä", "Shift held after a letter");
    // A tried key is marked for the eye and for a screen reader, and stays a key: a repeated
    // miss costs again.
    const marked = () => s.page.evaluate(() => [...document.querySelectorAll("#pad button.tried")].map(key => key.dataset.letter).join(""));
    check((await marked()) === "rä", `the marked keys are "${await marked()}"`);
    const description = await s.page.evaluate(() => {
        const key = document.querySelector('#pad [data-letter="r"]');
        return document.getElementById(key.getAttribute("aria-describedby"))?.textContent;
    });
    check(description === "schon geraten", `a tried key is described as "${description}"`);
    await tapLetter(s, "q");
    await tapLetter(s, "q");
    await expectTexts(s, " _ _ R", "Versuche: 8");
    // A finger that slides off the key takes the tap back.
    const key = await s.page.locator('#pad [data-letter="w"]').boundingBox();
    const start = { x: key.x + key.width / 2, y: key.y + key.height / 2 };
    await s.cdp.send("Input.dispatchTouchEvent", { type: "touchStart", touchPoints: [start] });
    for (const dy of [10, 40, 90])
        await s.cdp.send("Input.dispatchTouchEvent", { type: "touchMove", touchPoints: [{ x: start.x, y: start.y - dy }] });
    await s.cdp.send("Input.dispatchTouchEvent", { type: "touchEnd", touchPoints: [] });
    await expectTexts(s, " _ _ R", "Versuche: 8");
    check(!(await marked()).includes("w"), "a tap that slid off marked its key");
    // The marks go with the round.
    await tapLetter(s, "b");
    await tapLetter(s, "ä");
    check((await s.waitForMessage()) === WON, `the round was not won: "${await s.message()}"`);
    await closeMessageByTap(s);
    await tapWord(s, "igel");
    check((await marked()) === "", `the new round starts with the keys "${await marked()}" marked`);
}, DEVICES.phone);

test("touch_turning", async s => {
    // The phone turned in a round: the round, its figure and the focus stay.
    await tapWord(s, "anna");
    for (const letter of "nqwe")
        await tapLetter(s, letter);
    await expectWholeFigure(s, 3, "upright");
    const focused = await s.page.evaluate(() => document.activeElement.dataset.letter);
    for (const [viewport, when] of [[{ width: 640, height: 360 }, "on its side"], [{ width: 360, height: 640 }, "upright again"]]) {
        await s.page.setViewportSize(viewport);
        // Until the picture has been made anew at its new size: tall beside the controls, wide
        // above them.
        await s.page.waitForFunction(width => {
            const picture = document.getElementById("ImHangman");
            return innerWidth === width && (innerWidth > innerHeight) === (picture.height > picture.width)
                && Math.abs(picture.width - picture.getBoundingClientRect().width * devicePixelRatio) < 0.5;
        }, viewport.width);
        await expectTexts(s, " _ N N _", "Versuche: 8");
        await expectWholeFigure(s, 3, when);
        await expectGuessingSizes(s, when);
        const now = await s.page.evaluate(() => document.activeElement.dataset.letter);
        check(now === focused, `${when}: the focus went from key ${focused} to ${now}`);
    }
    await tapLetter(s, "a");
    check((await s.waitForMessage()) === WON, "the turned round was not won");
}, DEVICES.phone);

test("touch_keyboard_up", async s => {
    // The system keyboard up while the word is typed: the screen above it is 360 x 290.
    await tap(s, "#MaskEdSuchwort");
    await s.page.setViewportSize({ width: 360, height: 290 });
    // Until the page has heard of it (visualViewport's resize, which sets --screen-height).
    await s.page.waitForFunction(() => innerHeight === 290
        && getComputedStyle(document.documentElement).getPropertyValue("--screen-height").trim() === "290px");
    for (const id of ["MaskEdSuchwort", "BTOk"])
        expectWithin(await onScreen(s, `#${id}`), `with the keyboard up, ${id}`);
    check((await s.focused()) === "MaskEdSuchwort", "the secret-word box lost the focus");
    for (const letter of "igel")
        await s.onScreenKey(letter);
    await tap(s, "#BTOk");
    await expectTexts(s, " _ _ _ _", "Versuche: 11");
}, DEVICES.phone);

test("touch_long_word", async s => {
    // A long word's pattern wraps at its blanks and stays on the screen.
    await tap(s, "#MaskEdSuchwort");
    await s.insertText("abcdefghijklmnopqrstuvwxyz");
    await tap(s, "#BTOk");
    const pattern = await onScreen(s, "#LbWort");
    check(pattern.right <= pattern.screen.width && pattern.height > 30, `the long pattern stands at ${JSON.stringify(pattern)}`);
    await expectGuessingSizes(s, "a long word");
}, DEVICES.phone);

test("touch_alone_links", async s => {
    // Playing alone: the link back and the file chooser take a finger too.
    await s.page.waitForFunction(() => document.getElementById("LbWort").textContent !== "");
    for (const id of ["playTogether", "ownListFile"]) {
        const target = await onScreen(s, `#${id}`);
        check(target.width >= 44 && target.height >= 44 && target.font >= 16, `${id} is ${target.width} x ${target.height}, its text ${target.font}`);
        expectWithin(target, id);
    }
    check((await s.focused()) === "", `alone, the game gave the focus to "${await s.focused()}", raising the keyboard`);
}, { ...DEVICES.phone, query: "?allein" });

test("touch_and_back", async s => {
    // A desk's window made narrower than the form takes the touch layout, and wide again the
    // form's, mid-round: the figure fitted, then in the form's place pixel for pixel.
    await s.startRound("anna");
    await s.guesses("qwxy");
    const layout = () => s.page.evaluate(() => getComputedStyle(document.getElementById("FHangman")).getPropertyValue("--layout").trim());
    await s.page.setViewportSize({ width: 400, height: 700 });
    // Until the picture has been made anew at the room the layout gives it, wider than the form's.
    await s.page.waitForFunction(() => {
        const picture = document.getElementById("ImHangman");
        return picture.width > 265 && Math.abs(picture.width - picture.getBoundingClientRect().width * devicePixelRatio) < 0.5;
    });
    check((await layout()) === "touch", `a window 400 pixels wide has the layout "${await layout()}"`);
    checkFittedFigure(await s.figure(), 4, { dpr: 1, when: "narrow" });
    await s.page.setViewportSize({ width: 800, height: 450 });
    await s.page.waitForFunction(() => document.getElementById("ImHangman").width === 265);
    check((await layout()) === "", `a window 800 pixels wide has the layout "${await layout()}"`);
    const place = await s.rect("ImHangman");
    check(JSON.stringify([place.left, place.top, place.width, place.height]) === JSON.stringify([FIGURE.left, FIGURE.top, FIGURE.width, FIGURE.height]),
        `wide again, the picture stands at ${JSON.stringify(place)}`);
    checkFigure(await s.figure(), 4);
});

await runDriver(tests);
