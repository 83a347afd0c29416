// One browser with the game's page, for the play-tests: the site served by the relay on
// 127.0.0.1, Debian's Chromium driven by Playwright, keys as a German keyboard sends them, and
// the page read back by its accessible roles, its texts and the pixels of screenshots.
import { spawn, spawnSync } from "node:child_process";
import { existsSync } from "node:fs";
import { createInterface } from "node:readline";
import { fileURLToPath } from "node:url";
import path from "node:path";

import { chromium } from "playwright-core";

import { decodePng } from "./png.mjs";

const here = path.dirname(fileURLToPath(import.meta.url));
const projectRoot = path.resolve(here, "..", "..");

export const BROWSER = process.env.HANGMAN_CHROMIUM || "/usr/bin/chromium";
import { CheckFailed, check } from "./checks.mjs";

// Keys a US layout lacks, as a German keyboard sends them: the key, its place, the Windows
// virtual-key code the browser reports, and its text.
const GERMAN_KEYS = {
    "ä": { code: "Quote", keyCode: 222 },
    "Ä": { code: "Quote", keyCode: 222, shift: true },
    "ö": { code: "Semicolon", keyCode: 192 },
    "Ö": { code: "Semicolon", keyCode: 192, shift: true },
    "ü": { code: "BracketLeft", keyCode: 186 },
    "Ü": { code: "BracketLeft", keyCode: 186, shift: true },
    "ß": { code: "Minus", keyCode: 219 },
    "€": { code: "KeyE", keyCode: 69, altGraph: true },
    // A Polish keyboard's AltGr+L: a character the game's code page does not hold.
    "ł": { code: "KeyL", keyCode: 76, altGraph: true },
};

const SHIFT = 8;

// The relay that serves the site: HANGMAN_RELAY, else the one built beside the site (the browser
// build's relay/ next to its web/site), else the browser build's, else the default build's.
export function relayProgram(site) {
    if (process.env.HANGMAN_RELAY)
        return process.env.HANGMAN_RELAY;
    const candidates = [path.resolve(site, "..", "..", "relay", "hangman-relay"),
        path.join(projectRoot, "build-web", "relay", "hangman-relay"), path.join(projectRoot, "build", "relay", "hangman-relay")];
    return candidates.find(candidate => existsSync(candidate)) ?? candidates[1];
}

// Serves the site folder and waits for the server's address line.
export async function serve(site) {
    // Its standard error is not the test's: a server left behind would hold the test's output
    // open, and ctest would wait for it.
    const relay = relayProgram(site);
    const server = spawn(relay, [site], { stdio: ["ignore", "pipe", "pipe"] });
    server.stderr.on("data", data => process.stderr.write(data));
    const lines = createInterface({ input: server.stdout });
    const address = await new Promise((resolve, reject) => {
        lines.once("line", resolve);
        server.once("error", error => reject(new Error(`${relay} did not start: ${error.message}`)));
        server.once("exit", status => reject(new Error(`${relay} ended with ${status} before it served`)));
    });
    return { server, address };
}

export class Session {
    static async start(site, options = {}) {
        const session = new Session();
        try {
            await session.begin(site, options);
        } catch (error) {
            await session.stop();
            throw error;
        }
        return session;
    }

    // `query`: the address's query, such as "?allein"; `device`: more of the browser context's
    // options (a phone's, a colour scheme).
    // `address`: the game as served elsewhere (scripts/play --web), in the place of the folder.
    async begin(site, { scale = 1, viewport = { width: 800, height: 450 }, query = "", device = {}, address }) {
        const session = this;
        session.site = site;
        if (address)
            session.address = address;
        else
            ({ server: session.server, address: session.address } = await serve(site));
        session.browser = await chromium.launch({
            executablePath: BROWSER,
            args: ["--disable-gpu", "--no-first-run", "--disable-background-networking", "--disable-component-update", "--disable-sync"],
        });
        session.query = query;
        await session.attach(session.browser, { viewport, deviceScaleFactor: scale, ...device });
        await session.open();
    }

    // A browser context of its own in `browser`, with its page, the page's errors and every
    // request; the page not yet loaded. (Several sessions may share one browser: two devices.)
    async attach(browser, contextOptions) {
        const session = this;
        session.context = await browser.newContext(contextOptions);
        session.errors = [];
        // Every request of the browser, the pages' and the service worker's, from the first.
        session.requests = [];
        session.context.on("request", request => session.requests.push(request));
        session.page = await session.context.newPage();
        session.page.on("pageerror", error => session.errors.push(error.message));
        session.page.on("console", message => {
            if (message.type() === "error")
                session.errors.push(message.text());
        });
        session.cdp = await session.context.newCDPSession(session.page);
    }

    // Loads the page and waits until the game runs: the secret-word box has the focus (which the
    // page gives it as it shows) and the game's start, its handlers' set-up included, is done
    // (Emscripten sets calledRun at the start of the one task that runs main and then them).
    // Alone, the first round has started by itself.
    async open() {
        await this.page.goto(this.address + this.query);
        await this.waitUntilRunning();
    }

    async waitUntilRunning() {
        // Alone, where a finger plays, the game gives the guess box no focus (that would raise
        // the system's keyboard): the round's pattern shows that it runs.
        if (this.query.includes("allein")) {
            await this.page.waitForFunction(() => window.Module?.calledRun === true && document.getElementById("LbWort").textContent !== "",
                null, { timeout: 20000 });
            return;
        }
        await this.page.waitForFunction(() => document.activeElement?.id === "MaskEdSuchwort" && window.Module?.calledRun === true,
            null, { timeout: 20000 });
    }

    async stop() {
        await this.browser?.close();
        this.server?.kill("SIGTERM");
    }

    // --- reading the page

    // The box found by its accessible role and name, as a screen reader finds it.
    box(name) {
        return this.page.getByRole("textbox", { name, exact: true });
    }

    okButton() {
        return this.page.getByRole("button", { name: "OK", exact: true }).first();
    }

    async text(id) {
        return this.page.evaluate(id => {
            const element = document.getElementById(id);
            return element instanceof HTMLInputElement ? element.value : element.textContent;
        }, id);
    }

    // The controls shown now, by their field names.
    async shown() {
        return this.page.evaluate(() =>
            ["ImHangman", "LBEingabe", "Lbversuche", "Lbsuchwort", "LbWort", "Edeingabe", "MaskEdSuchwort", "BTOk"]
                .filter(id => document.getElementById(id).getClientRects().length > 0));
    }

    // The field name of the control with the focus, or "" when none of them has it.
    async focused() {
        return this.page.evaluate(() => {
            const active = document.activeElement;
            const controls = ["Edeingabe", "MaskEdSuchwort", "BTOk", "messageOk"];
            return active && controls.includes(active.id) ? active.id : "";
        });
    }

    // The message box's text while it is open, else null.
    async message() {
        return this.page.evaluate(() => {
            const dialog = document.getElementById("message");
            return dialog.open ? document.getElementById("messageText").textContent : null;
        });
    }

    async waitForMessage() {
        await this.page.waitForFunction(() => document.getElementById("message").open, null, { timeout: 5000 });
        return this.message();
    }

    async waitForNoMessage() {
        await this.page.waitForFunction(() => !document.getElementById("message").open, null, { timeout: 5000 });
    }

    // The place and size of an element within the window's client area, in CSS pixels.
    async rect(id) {
        return this.page.evaluate(id => {
            const area = document.getElementById("FHangman").getBoundingClientRect();
            const box = document.getElementById(id).getBoundingClientRect();
            return { left: box.left - area.left, top: box.top - area.top, width: box.width, height: box.height };
        }, id);
    }

    // The font face an element's text is drawn in, as the browser reports it.
    async drawnFont(id) {
        await this.cdp.send("DOM.enable");
        await this.cdp.send("CSS.enable");
        const { root } = await this.cdp.send("DOM.getDocument");
        const { nodeId } = await this.cdp.send("DOM.querySelector", { nodeId: root.nodeId, selector: `#${id}` });
        const { fonts } = await this.cdp.send("CSS.getPlatformFontsForNode", { nodeId });
        return fonts.map(font => font.familyName).join(", ");
    }

    // A CSS system colour as the page resolves it, "r,g,b".
    async systemColour(name) {
        return this.page.evaluate(name => {
            const probe = document.createElement("span");
            probe.style.color = name;
            document.body.append(probe);
            const [r, g, b] = getComputedStyle(probe).color.match(/\d+/g);
            probe.remove();
            return `${r},${g},${b}`;
        }, name);
    }

    // A screenshot of part of the page in device pixels; the clip in CSS pixels of the page.
    async screenshot(clip) {
        const shot = await this.page.screenshot({ clip, scale: "device", animations: "disabled", caret: "hide" });
        return decodePng(shot);
    }

    // With HANGMAN_SCREENSHOTS set, keeps a picture of the window there (for the docs), or of
    // the whole screen with `{ screen: true }`.
    async keep(name, { screen = false } = {}) {
        const folder = process.env.HANGMAN_SCREENSHOTS;
        if (!folder)
            return;
        const clip = screen ? undefined : { x: 0, y: 0, width: 555, height: 269 };
        await this.page.screenshot({ path: path.join(folder, `${name}.png`), clip, scale: "device", caret: "hide" });
    }

    // The figure's picture as the screen shows it, in device pixels from its top left.
    async figure() {
        const area = await this.page.evaluate(() => {
            const box = document.getElementById("ImHangman").getBoundingClientRect();
            return { x: box.left, y: box.top, width: box.width, height: box.height };
        });
        return this.screenshot(area);
    }

    // The WCAG contrast of a screenshot's figure strokes ("strokes": the picture is the figure)
    // or text ("text"), as the desktop play-tests measure it; fails when it is too faint.
    contrast(kind, shot, when) {
        const measured = spawnSync("/usr/bin/python3", [path.join(projectRoot, "tests", "playtest", "contrast.py"), kind, when],
            { input: shot.ppm(), encoding: "utf8" });
        if (measured.status !== 0)
            throw new CheckFailed(measured.stderr.trim() || `contrast.py ended with ${measured.status}`);
        return Number(measured.stdout);
    }

    // --- typing and clicking

    async type(text) {
        for (const character of text)
            await this.press(character);
    }

    // One key pressed and released: a US key through Playwright, anything else as a German
    // (or Polish) keyboard sends it, with its key code and text.
    async press(character) {
        const german = GERMAN_KEYS[character];
        if (!german) {
            await this.page.keyboard.press(character === " " ? "Space" : character);
            return;
        }
        await this.germanKeyDown(character);
        await this.germanKeyUp(character);
    }

    async germanKeyDown(character, { repeat = false } = {}) {
        const german = GERMAN_KEYS[character];
        if (german.altGraph && !repeat)
            await this.cdp.send("Input.dispatchKeyEvent", { type: "rawKeyDown", key: "AltGraph", code: "AltRight", windowsVirtualKeyCode: 225, location: 2 });
        await this.cdp.send("Input.dispatchKeyEvent", {
            type: "keyDown", key: character, code: german.code, windowsVirtualKeyCode: german.keyCode,
            text: character, unmodifiedText: character, modifiers: german.shift ? SHIFT : 0, autoRepeat: repeat,
        });
    }

    async germanKeyUp(character) {
        const german = GERMAN_KEYS[character];
        await this.cdp.send("Input.dispatchKeyEvent", {
            type: "keyUp", key: character, code: german.code, windowsVirtualKeyCode: german.keyCode, modifiers: german.shift ? SHIFT : 0,
        });
        if (german.altGraph)
            await this.cdp.send("Input.dispatchKeyEvent", { type: "keyUp", key: "AltGraph", code: "AltRight", windowsVirtualKeyCode: 225, location: 2 });
    }

    // The keypad's Enter: the key code of Enter, at the keypad.
    async keypadEnter() {
        const key = { key: "Enter", code: "NumpadEnter", windowsVirtualKeyCode: 13, location: 3 };
        await this.cdp.send("Input.dispatchKeyEvent", { type: "keyDown", ...key, text: "\r", unmodifiedText: "\r" });
        await this.cdp.send("Input.dispatchKeyEvent", { type: "keyUp", ...key });
    }

    // A phone's on-screen keyboard: key code 229 for the press and the release, the text
    // through the input itself.
    async onScreenKey(text) {
        const key = { key: "Unidentified", code: "", windowsVirtualKeyCode: 229 };
        await this.cdp.send("Input.dispatchKeyEvent", { type: "rawKeyDown", ...key });
        await this.cdp.send("Input.insertText", { text });
        await this.cdp.send("Input.dispatchKeyEvent", { type: "keyUp", ...key });
    }

    // Text that arrives in the focused box at once, as a paste or an input method commits it.
    async insertText(text) {
        await this.cdp.send("Input.insertText", { text });
    }

    // Confirms a word typed into the secret-word box with Enter, then Tab to the guess box.
    async startRound(word) {
        await this.box("Suchwort").click();
        await this.type(word);
        await this.page.keyboard.press("Enter");
        await this.page.keyboard.press("Tab");
        check((await this.focused()) === "Edeingabe", `Tab after the word did not reach the guess box: "${await this.focused()}"`);
    }

    async guesses(characters) {
        for (const character of characters)
            await this.press(character);
    }
}
