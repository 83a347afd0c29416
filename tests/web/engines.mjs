#!/usr/bin/env node
// The browser edition in the two other engines a phone's browser is built on: Gecko (Debian's
// Firefox ESR, through WebDriver BiDi with puppeteer-core) and WebKit (Debian's WebKitGTK, its
// MiniBrowser through WebKitWebDriver and selenium-webdriver, on a virtual X server). The core
// of the play-tests there: a won and a lost round, with the figure's pixels, in the form's
// layout by keys and in the touch layout (a window narrower than the form) by taps.
//
// Usage: engines.mjs --site FOLDER NAME   runs one test
//        engines.mjs --list               names the tests, one a line
import { spawn } from "node:child_process";
import { existsSync } from "node:fs";

import { check } from "./checks.mjs";
import { commandLine, reported } from "./driver.mjs";
import { checkFigure, checkFittedFigure } from "./figurecheck.mjs";
import { decodePng } from "./png.mjs";

const WON = "Gewonnen! Glückwunsch.";
const LOST = "Verloren! Das richtige wort war: EBBE";
const MINIBROWSER = "/usr/lib/x86_64-linux-gnu/webkit2gtk-4.1/MiniBrowser";
const sleep = ms => new Promise(resolve => setTimeout(resolve, ms));

// --- the engines, behind the few operations the rounds need

class Gecko {
    async start(address, { width, height }) {
        const { default: puppeteer } = await import("puppeteer-core");
        this.browser = await puppeteer.launch({ browser: "firefox", executablePath: "/usr/bin/firefox-esr", headless: true });
        this.page = await this.browser.newPage();
        this.errors = [];
        this.page.on("pageerror", error => this.errors.push(error.message));
        await this.page.setViewport({ width, height });
        await this.page.goto(address);
    }
    evaluate(fn, arg) { return this.page.evaluate(fn, arg); }
    async press(key) { await this.page.keyboard.press(key.length === 1 ? key : { Enter: "Enter", Tab: "Tab" }[key]); }
    // A finger's tap, where the element shows (WebDriver BiDi's touch actions).
    async tap(selector) {
        const box = await this.evaluate(rect, selector);
        await this.page.touchscreen.tap(box.x + box.width / 2, box.y + box.height / 2);
    }
    async click(selector) { await this.page.click(selector); }
    async screenshot() {
        return decodePng(Buffer.from(await this.page.screenshot()));
    }
    async stop() { await this.browser?.close(); }
}

class WebKit {
    async start(address, { width, height }) {
        const { Builder } = await import("selenium-webdriver");
        this.Key = (await import("selenium-webdriver")).Key;
        // A display of its own, and the driver on a port of its own, both ended with the test.
        const display = `:${90 + (process.pid % 400)}`;
        this.xvfb = spawn("Xvfb", [display, "-screen", "0", "1280x1024x24", "-nolisten", "tcp"], { stdio: "ignore" });
        for (let wait = 0; !existsSync(`/tmp/.X11-unix/X${display.slice(1)}`) && wait < 100; ++wait)
            await sleep(50);
        const port = 20000 + (process.pid % 20000);
        this.driverProcess = spawn("WebKitWebDriver", [`--port=${port}`], { env: { ...process.env, DISPLAY: display }, stdio: "ignore" });
        await sleep(500);
        this.driver = await new Builder().usingServer(`http://127.0.0.1:${port}`).withCapabilities({
            browserName: "MiniBrowser", "webkitgtk:browserOptions": { binary: MINIBROWSER, args: ["--automation"] },
        }).build();
        await this.driver.manage().window().setRect({ width, height });
        await this.driver.get(address);
        this.errors = [];
    }
    evaluate(fn, arg) { return this.driver.executeScript(`return (${fn})(arguments[0]);`, arg); }
    async press(key) {
        const sent = key.length === 1 ? key : this.Key[key.toUpperCase()];
        await this.driver.actions().keyDown(sent).keyUp(sent).perform();
    }
    // WebKitWebDriver takes no touch actions: WebDriver's click on the element, a pointer's
    // press and release at its middle, which the page takes as it takes a tap (its click).
    async tap(selector) {
        await this.click(selector);
    }
    async click(selector) { await (await this.driver.findElement({ css: selector })).click(); }
    async screenshot() {
        // Its screenshot is of the last frame drawn: the one that shows the page as it is now
        // comes first.
        await this.driver.executeAsyncScript("const done = arguments[arguments.length - 1]; requestAnimationFrame(() => requestAnimationFrame(() => done()));");
        return decodePng(Buffer.from(await this.driver.takeScreenshot(), "base64"));
    }
    async stop() {
        await this.driver?.quit().catch(() => {});
        this.driverProcess?.kill();
        this.xvfb?.kill();
    }
}

function rect(selector) {
    const box = document.querySelector(selector).getBoundingClientRect();
    return { x: box.left, y: box.top, width: box.width, height: box.height };
}

// The figure's picture, cut from a screenshot of the page in device pixels.
async function figure(engine) {
    const [box, dpr] = [await engine.evaluate(rect, "#ImHangman"), await engine.evaluate(() => devicePixelRatio)];
    const page = await engine.screenshot();
    const left = Math.round(box.x * dpr), top = Math.round(box.y * dpr);
    const width = Math.round(box.width * dpr), height = Math.round(box.height * dpr);
    return { width, height, pixel: (x, y) => (x < 0 || y < 0 || x >= width || y >= height ? "" : page.pixel(left + x, top + y)) };
}

const state = engine => engine.evaluate(() => ({
    pattern: document.getElementById("LbWort").textContent,
    tries: document.getElementById("Lbversuche").textContent,
    message: document.getElementById("message").open ? document.getElementById("messageText").textContent : null,
}));

async function until(engine, what, test) {
    for (let wait = 0; wait < 100; ++wait) {
        const now = await state(engine);
        if (test(now))
            return now;
        await sleep(50);
    }
    check(false, `${what}: ${JSON.stringify(await state(engine))}`);
}

// --- the two ways to play

const byKeys = {
    async word(engine, word) {
        await engine.click("#MaskEdSuchwort");
        for (const letter of word)
            await engine.press(letter);
        await engine.press("Enter");
        await engine.press("Tab");
    },
    guess: (engine, letter) => engine.press(letter),
    close: engine => engine.press("Enter"),
    checkFigure: async (engine, misses) => checkFigure(await figure(engine), misses),
};

const byTaps = {
    async word(engine, word) {
        await engine.tap("#MaskEdSuchwort");
        for (const letter of word)
            await engine.press(letter);
        await engine.tap("#BTOk");
    },
    guess: (engine, letter) => engine.tap(`#pad [data-letter="${letter}"]`),
    close: engine => engine.tap("#messageOk"),
    async checkFigure(engine, misses) {
        // A desk's narrow window, not a phone's screen: the figure fills its picture.
        const dpr = await engine.evaluate(() => devicePixelRatio);
        return checkFittedFigure(await figure(engine), misses, { dpr, when: `after ${misses} misses` });
    },
};

// A lost round first (its figure on the first surface's white, as the form's pixels are
// checked), then a won one.
async function playRounds(engine, way) {
    await engine.evaluate(() => new Promise(resolve => {
        const ready = () => (window.Module?.calledRun ? resolve() : setTimeout(ready, 20));
        ready();
    }));
    await way.word(engine, "ebbe");
    await until(engine, "the first round did not start", now => now.pattern === " _ _ _ _");
    const misses = "qwrtzuiopal";
    for (const [index, letter] of [...misses].entries()) {
        await way.guess(engine, letter);
        if (index < misses.length - 1)
            await until(engine, `after the miss ${letter}`, now => now.tries === `Versuche: ${10 - index}`);
        if (index === misses.length - 2)
            await way.checkFigure(engine, 10);
    }
    await until(engine, "no loss", now => now.message === LOST);
    await way.close(engine);
    await until(engine, "the lost round did not end", now => now.message === null && now.pattern === "");

    await way.word(engine, "anna");
    await until(engine, "the second round did not start", now => now.pattern === " _ _ _ _");
    // After a reset the tries read "Versuche:11", as the game writes them then.
    for (const [letter, pattern, tries] of [["n", " _ N N _", "Versuche:11"], ["x", " _ N N _", "Versuche: 10"]]) {
        await way.guess(engine, letter);
        await until(engine, `after ${letter}`, now => now.pattern === pattern && now.tries === tries);
    }
    await way.guess(engine, "a");
    await until(engine, "no win", now => now.message === WON);
    await way.close(engine);
    await until(engine, "the won round did not end", now => now.message === null && now.pattern === "");
}

// --- the tests: each engine, each layout

const FORM = { width: 800, height: 600 };
const NARROW = { width: 360, height: 640 };
const tests = {
    gecko_form_keys: [Gecko, FORM, byKeys],
    gecko_touch_taps: [Gecko, NARROW, byTaps],
    webkit_form_keys: [WebKit, FORM, byKeys],
    webkit_touch_taps: [WebKit, NARROW, byTaps],
};

async function main() {
    const chosen = commandLine(tests);
    if (typeof chosen === "number")
        return chosen;
    const { site, name } = chosen;
    const [Engine, size, way] = tests[name];
    const { serve } = await import("./session.mjs");
    const { server, address } = await serve(site);
    const engine = new Engine();
    try {
        return await reported(name, async () => {
            await engine.start(address, size);
            const layout = await engine.evaluate(() => getComputedStyle(document.getElementById("FHangman")).getPropertyValue("--layout").trim());
            check((layout === "touch") === (way === byTaps), `the page's layout is "${layout}" in a window of ${size.width} x ${size.height}`);
            await playRounds(engine, way);
            check(engine.errors.length === 0, `the page reported errors: ${engine.errors.join("; ")}`);
        });
    } finally {
        await engine.stop();
        server.kill("SIGTERM");
    }
}

process.exitCode = await main();
