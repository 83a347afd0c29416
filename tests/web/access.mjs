#!/usr/bin/env node
// The browser edition as a screen reader is given it: the names, the live regions' texts and the
// message boxes read from Chromium's accessibility tree in each phase of a round played with
// real key events, nothing readable that names a letter before it is guessed, and axe-core's
// audit of each phase.
//
// Usage: access.mjs --site FOLDER NAME   runs one test
//        access.mjs --list               names the tests, one a line
import { audit, axNodes, liveRegions, named, readableTexts } from "./axtree.mjs";
import { check } from "./checks.mjs";
import { runDriver, testTable } from "./driver.mjs";

const { tests, test } = testTable();

const WON = "Gewonnen! Glückwunsch.";
const EMPTY_WORD = "Bitte geben sie ein Suchwort ein!";
const ANNOUNCEMENT_PATIENCE_MS = 5000;

// The controls a screen reader finds by role and name, and how many of each there should be.
async function expectControls(s, expected, when) {
    const nodes = await axNodes(s);
    for (const [role, name, count] of expected) {
        const found = named(nodes, role, name).length;
        check(found === count, `${when}: ${found} ${role} named "${name}", expected ${count}`);
    }
    return nodes;
}

const WORD_ENTRY = [["textbox", "Suchwort", 1], ["button", "OK", 1], ["image", "Galgen", 1], ["textbox", "Eingabe", 0]];
const GUESSING = [["textbox", "Eingabe", 1], ["image", "Galgen", 1], ["textbox", "Suchwort", 0], ["button", "OK", 0]];

test("accessible_names", async s => {
    const start = await expectControls(s, WORD_ENTRY, "at start-up");
    check(named(start, "textbox", "Suchwort")[0].properties.focused === true, "the secret-word box is not focused at start-up");
    await s.box("Suchwort").click();
    await s.type("anna");
    const typed = named(await axNodes(s), "textbox", "Suchwort")[0];
    check(typed.value === "••••", `the secret-word box's value reads "${typed.value}"`);
    await s.page.keyboard.press("Enter");
    await expectControls(s, GUESSING, "after the word");
    await s.page.keyboard.press("Tab");
    const guessing = await expectControls(s, GUESSING, "after Tab");
    check(named(guessing, "textbox", "Eingabe")[0].properties.focused === true, "Tab did not focus the box named Eingabe");
    await s.guesses("na");
    await s.waitForMessage();
    // The open message box is all the page shows a reader: an alert dialog named by its whole
    // text, with its one button.
    const message = await expectControls(s, [["alertdialog", WON, 1], ["button", "OK", 1], ["textbox", "Eingabe", 0]], "with the win message open");
    check(named(message, "alertdialog", WON)[0].properties.modal === true, "the message box is not modal to a reader");
    await s.page.keyboard.press("Enter");
    await s.waitForNoMessage();
    await expectControls(s, WORD_ENTRY, "after the reset");
    await s.page.keyboard.press("Tab");
    await s.page.keyboard.press("Enter");
    await s.waitForMessage();
    await expectControls(s, [["alertdialog", EMPTY_WORD, 1]], "with the empty-word message open");
});

// Reads the live regions: both polite, one holding the text, the other empty; returns which.
// The page tells them the state once the frame that shows it has been painted, so they are
// read until they hold it, for a while; in the other region than `previous` when it is given.
async function expectAnnounced(s, expected, when, previous = -1) {
    const end = Date.now() + ANNOUNCEMENT_PATIENCE_MS;
    for (;;) {
        const regions = liveRegions(await axNodes(s));
        check(regions.length === 2 && regions.every(region => region.live === "polite"), `${when}: the live regions are ${JSON.stringify(regions)}`);
        // A trailing no-break space is not spoken.
        const texts = regions.map(region => region.text.trim());
        const holding = texts.findIndex(text => text !== "");
        const told = holding >= 0 && holding !== previous && texts[holding] === expected && texts[1 - holding] === "";
        if (told)
            return holding;
        check(Date.now() < end, `${when}: the live regions read ${JSON.stringify(texts)}, expected "${expected}"`
            + (holding >= 0 && holding === previous ? " in the other region than before, where a reader hears a change" : ""));
        await new Promise(resolve => setTimeout(resolve, 20));
    }
}

test("announcements", async s => {
    await s.box("Suchwort").click();
    await s.type("jazz");
    check(liveRegions(await axNodes(s)).every(region => region.text === ""), "a live region speaks before the round starts");
    await s.page.keyboard.press("Enter");
    let holding = await expectAnnounced(s, "Strich Strich Strich Strich, Versuche 11", "after the word");
    await s.page.keyboard.press("Tab");
    // A hit, the same hit again (the same state, told again: in the other region), a miss, the
    // other letter: each says the state.
    for (const [key, state] of [["a", "Strich A Strich Strich, Versuche 11"], ["a", "Strich A Strich Strich, Versuche 11"],
        ["q", "Strich A Strich Strich, Versuche 10"], ["z", "Strich A Z Z, Versuche 10"]]) {
        await s.press(key);
        holding = await expectAnnounced(s, state, `after "${key}"`, holding);
    }
    await s.press("j");
    await s.waitForMessage();
    await expectControls(s, [["alertdialog", WON, 1]], "after the winning guess");
    await s.page.keyboard.press("Enter");
    await s.waitForNoMessage();
    await expectAnnounced(s, "Versuche 11", "after the reset");
});

// Every letter of this word stands in no text of the window, the messages or the page's address,
// so that any of them readable before it is guessed can only be the word leaking out.
const SECRET = "Fjöäqyx";

async function expectUnreadable(s, guessed, when) {
    const hidden = [...new Set(SECRET.toLowerCase())].filter(letter => !guessed.includes(letter));
    for (const node of await axNodes(s)) {
        for (const text of readableTexts(node)) {
            const lower = text.toLowerCase();
            const named = hidden.filter(letter => lower.includes(letter));
            check(!lower.includes(SECRET.toLowerCase()) && named.length === 0,
                `${when}: ${node.role} "${node.name}" reads "${text}", naming ${named.join(", ") || SECRET} before it is guessed`);
        }
    }
}

test("secret_unreadable", async s => {
    await expectUnreadable(s, "", "at start-up");
    await s.box("Suchwort").click();
    for (const [typed, character] of [...SECRET].entries()) {
        await s.press(character);
        await expectUnreadable(s, "", `after typing "${character}"`);
        const box = named(await axNodes(s), "textbox", "Suchwort")[0];
        check(box.value === "•".repeat(typed + 1), `after typing "${character}" the secret-word box's value reads "${box.value}"`);
    }
    await s.page.keyboard.press("Enter");
    await expectUnreadable(s, "", "after the word");
    await s.page.keyboard.press("Tab");
    let guessed = "";
    for (const key of "kööäyxqj") {
        await s.press(key);
        guessed += key;
        await expectUnreadable(s, guessed, `after guessing "${key}"`);
    }
    await s.press("f");
    await s.waitForMessage();
});

// axe-core in each phase: the rules it can decide all pass.
async function expectNoViolations(s, phase) {
    const { passes, violations, incomplete, version } = await audit(s);
    console.log(`axe-core ${version}, ${phase}: ${passes} rules passed, ${violations.length} violations, ${incomplete.length} incomplete`
        + (incomplete.length ? ` (${incomplete.map(rule => `${rule.id}: ${rule.nodes.join(", ")}`).join("; ")})` : ""));
    check(violations.length === 0, `${phase}: ${violations.map(rule => `${rule.id} (${rule.help}) at ${rule.nodes.join(", ")}`).join("; ")}`);
}

test("axe_audit", async s => {
    await expectNoViolations(s, "word entry");
    await s.startRound("anna");
    await s.guesses("nx");
    await expectNoViolations(s, "guessing");
    await s.press("a");
    await s.waitForMessage();
    await expectNoViolations(s, "message open");
    await s.page.keyboard.press("Enter");
    await s.waitForNoMessage();
    await expectNoViolations(s, "after the reset");
});

// ... and in the touch layout, on a phone's screen, played by taps; the pad is a named group of
// keys named by their letters.
test("axe_audit_touch", async s => {
    await expectNoViolations(s, "touch, word entry");
    await s.page.locator("#MaskEdSuchwort").tap();
    for (const letter of "anna")
        await s.onScreenKey(letter);
    await s.page.locator("#BTOk").tap();
    for (const letter of "nx")
        await s.page.locator(`#pad [data-letter="${letter}"]`).tap();
    const pad = s.page.getByRole("group", { name: "Buchstaben" });
    check(await pad.getByRole("button", { name: "ß", exact: true }).isVisible(), "the pad is no group named Buchstaben with a key ß");
    await expectNoViolations(s, "touch, guessing, keys marked");
    await pad.getByRole("button", { name: "a", exact: true }).tap();
    await s.waitForMessage();
    await expectNoViolations(s, "touch, message open");
}, { scale: 3, viewport: { width: 360, height: 640 }, device: { isMobile: true, hasTouch: true } });

// Lighthouse's mobile audit of the page as it is served: a phone's screen, where the touch layout
// is the page's. Its accessibility and SEO at 100, its legible-text rule passed.
test("lighthouse_mobile", async s => {
    const { lighthouse } = await import("./lighthouse.mjs");
    const found = await lighthouse(s.address, "mobile");
    console.log(`Lighthouse, mobile: performance ${found.performance}, accessibility ${found.accessibility}, `
        + `best practices ${found.bestPractices}, SEO ${found.seo}; LCP ${Math.round(found.largestContentfulPaint)} ms, `
        + `interactive ${Math.round(found.interactive)} ms`);
    check(found.accessibility === 100 && found.seo === 100 && found.legibleText === 1,
        `Lighthouse, mobile: accessibility ${found.accessibility}, SEO ${found.seo}, legible text ${found.legibleText}: ${found.below.join("; ")}`);
});

await runDriver(tests);
