#!/usr/bin/env node
// Measures the browser edition in Debian's Chromium, driven through Playwright, and prints the
// figures as one JSON object on standard output for bench/run.py, which puts them into the
// table and holds the budgets. Progress goes to standard error.
//
// Usage: node bench/web/bench_web.mjs [--pairs N] [--runs N] SITE_DIR
//
// The pages, the game's (SITE_DIR/index.html), the floor (floor.html, made from it for each run:
// the same page with nothing to run, which still loads the style sheet and the mask font) and
// the plain page (plain.html: the same window as one document, its style inline, nothing to
// fetch or run, the honest floor of a start-up), are served from one folder by the game's own
// server (the relay, HANGMAN_RELAY or build-web/relay/hangman-relay) on 127.0.0.1, so that they come with the same headers over the same kind
// of connection, and all get the same init script, which takes every time inside the page with
// performance.now(). Their start-ups go in turns, the order rotating from round to round.
//
// Start-up: from the navigation's start (performance.timeOrigin, where performance.now() is 0)
// until the window takes keys: the focus has landed on the secret-word box while the picture
// is shown. The time is taken in a captured 'focusin' listener on the document, as the focus
// lands, before anything else is looked at; the checks that follow are not in it. The game gives
// the box the focus from main() once its WebAssembly has run; the floor's box has `autofocus`,
// which the browser acts on at its first rendering after the box is parsed. Both wait for the
// style sheet first (a deferred script and autofocus alike), and the game's key listeners are
// added in the same task as its focus, right after main() returns, so no key can come between.
// Every run is in a fresh browser context, so the cache is empty for both (no HTTP cache, no
// compiled code kept from an earlier run); the runs alternate, in pairs whose order swaps from
// one pair to the next, after one warm-up pair that is left out.
//
// Handling: the game's own handling of Enter in the secret-word box (the round start) and of one
// guess key (press and release) in the guess box, on a word of 100,000 characters, against the
// floor page whose label takes the same pattern text in a listener of the same key. What is
// timed is the page's own work for the key: for each event the key brings (keydown, keypress,
// beforeinput, input, keyup), from a listener on the window in the capturing phase, which the
// init script adds before any of the page's and which so runs first, to one on the window in the
// bubbling phase, which runs after the page's listeners on the box (and the microtasks they
// queued), where the pattern label's offsetWidth forces the layout that their changes need; the
// figure is the sum over the events. The time the key takes to come from Playwright through the
// browser process to the page, and the gaps between the events, are the same for both pages and
// no work of either, so they are left out; painting the frame after it is left out in both too.
// The word is put into the box by setting its value with an input event, which is not timed,
// and both pages are left for SETTLE_MS before Enter; the guess box gets the focus with Tab in
// the game and from focus() in the floor, neither timed. The floor's label is shown and empty
// before the round start, and takes the texts the game showed after each key, read from the
// game's label in a run before the measured ones. The layout's share is kept apart too, for the
// progress lines.

import { spawn } from "node:child_process";
import { copyFileSync, existsSync, mkdtempSync, readdirSync, readFileSync, rmSync, statSync, writeFileSync } from "node:fs";
import { createRequire } from "node:module";
import { tmpdir } from "node:os";
import { dirname, join, resolve } from "node:path";
import { fileURLToPath } from "node:url";
import { createInterface } from "node:readline";
import { brotliCompressSync, constants as zlibConstants, gzipSync } from "node:zlib";

const here = dirname(fileURLToPath(import.meta.url));
const project = resolve(here, "..", "..");
// The browser tests' pinned playwright-core.
const require = createRequire(join(project, "tests", "web", "package.json"));

const LONG_LENGTH = 100_000;
const PATIENCE_MS = 20_000;
// How long both pages are left after the word is in the box and before Enter, as a player who
// pastes a word takes a moment before the key. In the first half second after a page is ready
// its first layout of the long pattern costs a third more (the floor's 85 to 94 ms against 56
// to 68 ms, the game's alike), which would be measured as the key's work.
const SETTLE_MS = 1_000;
const LAUNCH_ARGUMENTS = ["--disable-gpu", "--no-first-run", "--disable-background-networking",
    "--disable-component-update", "--disable-sync"];

function progress(text) {
    process.stderr.write(`${text}\n`);
}

// Stops the benchmark: main() closes the browser and the server on the way out.
class Failure extends Error {}

function fail(text) {
    throw new Failure(text);
}

const USAGE = "usage: bench_web.mjs [--pairs N] [--runs N] [--lighthouse N] SITE_DIR";

function readArguments() {
    const options = { pairs: 15, runs: 9, lighthouse: 3, site: null };
    const rest = process.argv.slice(2);
    while (rest.length > 0) {
        const argument = rest.shift();
        if (argument === "--pairs" || argument === "--runs" || argument === "--lighthouse") {
            const value = Number(rest.shift());
            if (!Number.isInteger(value) || value < 1)
                fail(`${argument} takes a whole number of at least 1`);
            options[argument.slice(2)] = value;
        } else if (argument.startsWith("-") || options.site !== null) {
            fail(`unexpected argument ${argument}; ${USAGE}`);
        } else {
            options.site = resolve(argument);
        }
    }
    if (options.site === null)
        fail(USAGE);
    if (!existsSync(join(options.site, "index.html")))
        fail(`${options.site} holds no index.html: build the web preset first`);
    return options;
}

// The floor is the game's page less what runs: index.html without its script and the preload
// of its WebAssembly, with autofocus on the secret-word box, and a comment on top.
const FLOOR_COMMENT = `<!-- The start-up and handling floor of the browser edition (bench/web/bench_web.mjs): the
     game's page with nothing to run, the script that starts its program left out, and the
     browser's own autofocus giving the secret-word box the focus that the game gives it. Made
     from the site's index.html by bench_web.mjs for each run. -->
`;

const PLAIN_COMMENT = `<!-- The honest start-up floor of the browser edition (bench/web/bench_web.mjs): the same
     window as one HTML document, its style inline, with nothing to fetch and nothing to run (no
     script, no style sheet, no font, no icon). Made from the site's index.html by
     bench_web.mjs for each run. -->
`;

// The floor page as one document: every link left out, its style without the mask font, and no
// Content-Security-Policy.
function plainOf(page) {
    const plain = floorOf(page).split("\n")
        .filter(line => !/^<link /.test(line) && !/http-equiv="Content-Security-Policy"/.test(line))
        .join("\n")
        .replace(/@font-face\s*\{[^}]*\}\s*/g, "")
        .replace(FLOOR_COMMENT, PLAIN_COMMENT);
    if (/<link |<script|src="|url\(/.test(plain) || !plain.includes("<style>"))
        fail("index.html has changed past what the plain floor is made by: it still links, fetches or runs something");
    return plain;
}

// The page without the script that starts its program (the only one it holds).
function floorOf(page) {
    let floor = page.replace(/<script>\n[^<]*<\/script>\n/, "");
    if (!/<input id="MaskEdSuchwort"[^>]* autofocus/.test(floor))
        floor = floor.replace("<input id=\"MaskEdSuchwort\" ", "<input id=\"MaskEdSuchwort\" autofocus ");
    if (floor.includes("<script") || !floor.includes(" autofocus "))
        fail("index.html has changed past what the floor is made by: its script or the secret-word box is written otherwise");
    return floor.replace("<!DOCTYPE html>\n", `<!DOCTYPE html>\n${FLOOR_COMMENT}`);
}

// The files a page loads: what its markup links (href, src) and what its style's url()s
// name, found in `folder`.
function filesOf(folder, page) {
    const names = new Set([page]);
    const markup = readFileSync(join(folder, page), "utf8");
    // A link to a folder ("./", the page itself) is a page the player goes to, not a file of it.
    // The program's files, as the page's start names them.
    for (const [, name] of markup.matchAll(/"((?:hangman|mask)\.[0-9a-f]{16}\.(?:js|wasm))"/g))
        names.add(name);
    for (const [, name] of markup.matchAll(/\b(?:href|src)="([^":?#]+)"/g))
        if (!name.endsWith("/"))
            names.add(name);
    // What its style fetches: the mask font, once a box shows a character.
    for (const [, url] of markup.matchAll(/url\("?([^")?#]+)"?\)/g))
        names.add(url);
    return [...names].sort();
}

// The relay on a free port; resolves to its address and a function that stops it. It is
// HANGMAN_RELAY, else the browser build's, else the default build's.
function serve(folder) {
    const relay = process.env.HANGMAN_RELAY
        || [join(project, "build-web", "relay", "hangman-relay"), join(project, "build", "relay", "hangman-relay")].find(existsSync)
        || join(project, "build-web", "relay", "hangman-relay");
    return new Promise((resolvePromise, reject) => {
        const server = spawn(relay, [folder], { stdio: ["ignore", "pipe", "inherit"] });
        server.on("error", reject);
        server.on("exit", code => reject(new Error(`${relay} stopped with status ${code}`)));
        createInterface({ input: server.stdout }).once("line", address => {
            resolvePromise({ address, stop: () => server.kill("SIGTERM") });
        });
    });
}

// The init script of both pages. Nothing in it runs on its own but the focus watch.
function instrument() {
    const bench = { ready: null, running: null, key: null };
    window.__hangmanBench = bench;
    // The game runs, Enter and OK included, once its handler for the secret-word box's keys is
    // in place; the floor has none, and takes what it takes from the start.
    const addListener = EventTarget.prototype.addEventListener;
    EventTarget.prototype.addEventListener = function (type, ...rest) {
        if (bench.running === null && type === "keydown" && this instanceof Element && this.id === "MaskEdSuchwort")
            bench.running = performance.now();
        return addListener.call(this, type, ...rest);
    };
    const box = () => document.getElementById("MaskEdSuchwort");
    const pictureShown = () => {
        const picture = document.getElementById("ImHangman");
        return picture !== null && picture.checkVisibility();
    };
    // Start-up: the moment the focus lands on the box, if the picture is shown by then (in both
    // pages it is: it comes first in the markup); else the moment it is, with the focus still
    // in the box.
    let watch = null;
    document.addEventListener("focusin", event => {
        const now = performance.now();
        if (bench.ready !== null || event.target !== box())
            return;
        if (pictureShown()) {
            bench.ready = now;
            return;
        }
        watch ??= new MutationObserver(() => {
            const later = performance.now();
            if (bench.ready === null && document.activeElement === box() && pictureShown()) {
                bench.ready = later;
                watch.disconnect();
            }
        });
        watch.observe(document, { subtree: true, childList: true, attributes: true });
    }, true);

    // Handling, armed by the benchmark for one key at a time.
    let started = null;
    for (const type of ["keydown", "keypress", "beforeinput", "input", "keyup"]) {
        window.addEventListener(type, () => {
            if (bench.key !== null)
                started = performance.now();
        }, true);
        window.addEventListener(type, () => {
            if (bench.key === null || started === null)
                return;
            const handled = performance.now();
            void document.getElementById("LbWort").offsetWidth;
            const laidOut = performance.now();
            bench.key.busy += laidOut - started;
            bench.key.layout += laidOut - handled;
            bench.key.events.push(type);
            started = null;
            if (type === "keyup")
                bench.key.done = true;
        });
    }
}

async function openPage(browser, url) {
    const context = await browser.newContext();
    await context.addInitScript(instrument);
    const page = await context.newPage();
    page.setDefaultTimeout(PATIENCE_MS);
    return { context, page, go: () => page.goto(url, { waitUntil: "commit" }) };
}

async function waitUntilReady(page, what) {
    // The game's page also until its handlers are in place; the floor has no script to wait for.
    await page.waitForFunction(() => window.__hangmanBench?.ready != null
        && (window.__hangmanBench.running != null || document.querySelector("script[src]") === null));
    const focused = await page.evaluate(() => document.activeElement?.id);
    if (focused !== "MaskEdSuchwort")
        fail(`${what}: the focus is on ${focused || "nothing"}, not on the secret-word box`);
}

// One start-up: the milliseconds from the navigation's start until the window takes keys, and
// until the first contentful paint (shown beside it, without a budget).
async function startup(browser, url, what) {
    const { context, page, go } = await openPage(browser, url);
    try {
        await go();
        await waitUntilReady(page, what);
        return await page.evaluate(() => new Promise(resolvePromise => {
            const bench = window.__hangmanBench;
            const done = paint => resolvePromise({ ready: bench.ready, running: bench.running ?? bench.ready, paint });
            const painted = performance.getEntriesByName("first-contentful-paint")[0];
            if (painted)
                return done(painted.startTime);
            new PerformanceObserver(list => {
                const entry = list.getEntriesByName("first-contentful-paint")[0];
                if (entry)
                    done(entry.startTime);
            }).observe({ type: "paint", buffered: true });
        }));
    } finally {
        await context.close();
    }
}

// Presses `key` with the page's timing armed; the page's own milliseconds for it, and of them
// those of the layout.
async function timedKey(page, key) {
    await page.evaluate(() => { window.__hangmanBench.key = { busy: 0, layout: 0, events: [], done: false }; });
    await page.keyboard.press(key);
    await page.waitForFunction(() => window.__hangmanBench.key.done);
    const figures = await page.evaluate(() => {
        const key = window.__hangmanBench.key;
        window.__hangmanBench.key = null;
        return key;
    });
    return { busy: figures.busy, layout: figures.layout };
}

function wordOf(length) {
    const stem = "galgenmännchen"; // "e" is in it, "x" is not
    return stem.repeat(Math.ceil(length / stem.length)).slice(0, length);
}

// Puts the word into the secret-word box as typing would leave it there: the value, and the
// input event that the page hears of it by.
function enterWord(word) {
    const box = document.getElementById("MaskEdSuchwort");
    box.value = word;
    box.dispatchEvent(new InputEvent("input", { bubbles: true, inputType: "insertFromPaste" }));
}

const text = id => document.getElementById(id).textContent;

// The keys' milliseconds, and of them those of the layout apart.
function figuresOf(keys) {
    const names = Object.keys(keys);
    return { ...Object.fromEntries(names.map(name => [name, keys[name].busy])),
        layout: Object.fromEntries(names.map(name => [name, keys[name].layout])) };
}

// The game: a round start, a guess that hits ("e") and one that misses ("x"), on the long word.
async function handleGame(browser, url, word) {
    const { context, page, go } = await openPage(browser, url);
    try {
        await go();
        await waitUntilReady(page, "the game");
        await page.evaluate(enterWord, word);
        await page.waitForTimeout(SETTLE_MS);
        const round = await timedKey(page, "Enter");
        const patterns = { round: await page.evaluate(text, "LbWort") };
        if (patterns.round.length !== 2 * word.length)
            fail(`the game's round did not start: its pattern is ${patterns.round.length} characters long`);
        await page.keyboard.press("Tab");
        if (await page.evaluate(() => document.activeElement?.id) !== "Edeingabe")
            fail("Tab did not take the focus to the guess box");
        const hit = await timedKey(page, "e");
        patterns.hit = await page.evaluate(text, "LbWort");
        const miss = await timedKey(page, "x");
        patterns.miss = await page.evaluate(text, "LbWort");
        const tries = await page.evaluate(text, "Lbversuche");
        if (!patterns.hit.includes("E") || patterns.round.includes("E") || tries !== "Versuche: 10")
            fail(`the game's guesses did not do what they should (tries: ${tries})`);
        return { figures: figuresOf({ round, hit, miss }), patterns };
    } finally {
        await context.close();
    }
}

// The floor: the same page with nothing running but one listener per key, setting the pattern
// label to the text the game showed after it. The label is shown and empty before, the word is
// in the secret-word box as in the game, and the guess box is shown, focused and empty before
// each guess, as the game leaves it.
async function handleFloor(browser, url, word, patterns) {
    const { context, page, go } = await openPage(browser, url);
    try {
        await go();
        await waitUntilReady(page, "the floor");
        await page.evaluate(enterWord, word);
        await page.waitForTimeout(SETTLE_MS);
        await page.evaluate(patterns => {
            const label = document.getElementById("LbWort");
            label.hidden = false;
            document.getElementById("MaskEdSuchwort").addEventListener("keydown", event => {
                if (event.keyCode === 13) {
                    event.preventDefault();
                    label.textContent = patterns.round;
                }
            });
            const guesses = [patterns.hit, patterns.miss];
            const box = document.getElementById("Edeingabe");
            box.hidden = false;
            box.addEventListener("keyup", () => { label.textContent = guesses.shift(); });
        }, patterns);
        const round = await timedKey(page, "Enter");
        const figures = { round };
        for (const [name, key] of [["hit", "e"], ["miss", "x"]]) {
            await page.evaluate(() => {
                const box = document.getElementById("Edeingabe");
                box.value = "";
                box.focus();
            });
            figures[name] = await timedKey(page, key);
        }
        if (await page.evaluate(text, "LbWort") !== patterns.miss)
            fail("the floor's label did not take the pattern");
        return figuresOf(figures);
    } finally {
        await context.close();
    }
}

// What each page's files weigh as they are and compressed with gzip and with brotli, the bytes a
// server sends: the files precompressed beside them where the site has them, else compressed here
// (gzip at its default level, brotli at its best); the site's every file, and the floor page's own.
function sizes(folder) {
    const compressed = (name, suffix, compress) => {
        const beside = join(folder, name + suffix);
        return existsSync(beside) ? statSync(beside).size : compress(readFileSync(join(folder, name))).length;
    };
    const brotli = bytes => brotliCompressSync(bytes, { params: { [zlibConstants.BROTLI_PARAM_QUALITY]: 11 } });
    const weigh = names => Object.fromEntries(names.map(name => {
        const bytes = readFileSync(join(folder, name));
        return [name, { bytes: bytes.length, gzip: compressed(name, ".gz", gzipSync), brotli: compressed(name, ".br", brotli) }];
    }));
    // The files precompressed beside the others are what a server sends in their place.
    const site = readdirSync(folder).filter(name => !/^(floor|plain)\.html$/.test(name) && !/\.(br|gz)$/.test(name)).sort();
    return { site: weigh(site), floor: weigh(filesOf(folder, "floor.html")), plain: weigh(["plain.html"]),
             game: filesOf(folder, "index.html") };
}

async function main() {
    const options = readArguments();
    let chromium;
    try {
        ({ chromium } = require("playwright-core"));
    } catch {
        fail("playwright-core is not in tests/web/node_modules: run npm ci in tests/web");
    }

    // One copy of the site as it is now, with the floor beside its page, for all the runs.
    const folder = mkdtempSync(join(tmpdir(), "hangman-bench-web-"));
    let server = null;
    let browser = null;
    try {
        for (const name of readdirSync(options.site)) {
            if (statSync(join(options.site, name)).isFile())
                copyFileSync(join(options.site, name), join(folder, name));
        }
        const page = readFileSync(join(options.site, "index.html"), "utf8");
        writeFileSync(join(folder, "floor.html"), floorOf(page));
        writeFileSync(join(folder, "plain.html"), plainOf(page));
        server = await serve(folder);
        browser = await chromium.launch({ executablePath: "/usr/bin/chromium", args: LAUNCH_ARGUMENTS });
        const game = new URL("index.html", server.address).href;
        const floor = new URL("floor.html", server.address).href;
        const plain = new URL("plain.html", server.address).href;
        const pages = { game, floor, plain };

        progress(`browser start-up: the game, the floor page and the plain page in turns, each in a fresh `
            + `context, ${options.pairs} rounds after a warm-up round`);
        const result = { startup: { game: [], floor: [], plain: [] }, handling: { game: [], floor: [] } };
        const orders = [["game", "floor", "plain"], ["plain", "game", "floor"], ["floor", "plain", "game"]];
        for (let pair = 0; pair <= options.pairs; ++pair) {
            const order = orders[pair % orders.length];
            const figures = {};
            for (const which of order)
                figures[which] = await startup(browser, pages[which], `the ${which}`);
            if (pair === 0) {
                progress("browser start-up: warm-up pair done");
                continue;
            }
            for (const which of order)
                result.startup[which].push(figures[which]);
            progress(`browser start-up: round ${pair} of ${options.pairs}: game takes keys after `
                + `${figures.game.ready.toFixed(1)} ms, floor after ${figures.floor.ready.toFixed(1)} ms, `
                + `plain page after ${figures.plain.ready.toFixed(1)} ms`);
        }

        progress(`browser handling: a round start and two guesses on ${LONG_LENGTH.toLocaleString("en")} characters, `
            + `the game and the floor page in turns, ${options.runs} runs after a warm-up`);
        const word = wordOf(LONG_LENGTH);
        const { patterns } = await handleGame(browser, game, word);
        await handleFloor(browser, floor, word, patterns);
        for (let run = 1; run <= options.runs; ++run) {
            const order = run % 2 === 1 ? ["game", "floor"] : ["floor", "game"];
            const figures = {};
            for (const which of order) {
                figures[which] = which === "game" ? (await handleGame(browser, game, word)).figures
                    : await handleFloor(browser, floor, word, patterns);
            }
            result.handling.game.push(figures.game);
            result.handling.floor.push(figures.floor);
            progress(`browser handling: run ${run} of ${options.runs}: `
                + ["round", "hit", "miss"].map(name =>
                    `${name} ${figures.game[name].toFixed(1)} ms (layout ${figures.game.layout[name].toFixed(1)} ms), `
                    + `floor ${figures.floor[name].toFixed(1)} ms (layout ${figures.floor.layout[name].toFixed(1)} ms)`).join("; "));
        }
        // Lighthouse's mobile and desktop profiles, the game and the plain page in turns, each run
        // in a browser of its own; the median of the runs.
        const { lighthouse } = await import(join(project, "tests", "web", "lighthouse.mjs"));
        result.lighthouse = {};
        for (const formFactor of ["mobile", "desktop"]) {
            result.lighthouse[formFactor] = { game: [], plain: [] };
            for (let run = 1; run <= options.lighthouse; ++run) {
                for (const which of run % 2 === 1 ? ["game", "plain"] : ["plain", "game"])
                    result.lighthouse[formFactor][which].push(await lighthouse(pages[which], formFactor));
                const [one, other] = [result.lighthouse[formFactor].game.at(-1), result.lighthouse[formFactor].plain.at(-1)];
                progress(`Lighthouse, ${formFactor}: run ${run} of ${options.lighthouse}: game LCP ${Math.round(one.largestContentfulPaint)} ms, `
                    + `interactive ${Math.round(one.interactive)} ms, scores ${one.performance}/${one.accessibility}/${one.bestPractices}/${one.seo}; `
                    + `plain page LCP ${Math.round(other.largestContentfulPaint)} ms, interactive ${Math.round(other.interactive)} ms`);
            }
        }
        result.length = LONG_LENGTH;
        result.sizes = sizes(folder);
        result.browser = browser.version();
        process.stdout.write(`${JSON.stringify(result)}\n`);
    } finally {
        await browser?.close();
        server?.stop();
        rmSync(folder, { recursive: true, force: true });
    }
}

try {
    await main();
} catch (error) {
    process.stderr.write(`bench_web: ${error instanceof Failure ? error.message : error.stack}\n`);
    process.exitCode = 1;
}
