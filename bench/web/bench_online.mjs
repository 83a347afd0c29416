#!/usr/bin/env node
// A guess's way on two devices in the browser edition: the guesser's key until both windows
// show what it did, in Debian's Chromium on 127.0.0.1, through the real relay, against a bare
// WebSocket echo between two plain pages through a bare forwarder measured the same way. Prints
// the figures as one JSON object on standard output for bench/run.py; progress on standard
// error.
//
// Usage: node bench/web/bench_online.mjs --relay PROGRAM --forwarder PROGRAM [--rounds N] SITE_DIR
//
// The game: the relay (PROGRAM, hangman-relay) serves SITE_DIR and its rooms; a page opens a room
// (?netz) and a second browser context, another device, joins it by the room's link. The
// opener types the word and presses Enter, and the joiner guesses: hits and misses in turns,
// never the whole word and never eleven misses, so that no message box comes between. The floor:
// relay_load --bare (PROGRAM) forwards between two plain pages, one input and one label each,
// served from a folder of their own by a second relay process: the guesser's page sends a line on the key's
// release, the other page shows it in its label and sends it back, and the guesser's page shows
// it in its label. Both go through the same kind of loopback connection with Nagle's algorithm
// off (the relay and the forwarder both set TCP_NODELAY).
//
// What is timed, in both: from the guess key's release in the guesser's page (a window listener
// in the capturing phase, the first to hear it; the game takes a guess on the release, as the
// Windows original did, and the key-to-screen bench on X11 times from it too) until a label has
// changed in the other page (the setter's pattern or tries) and, later, in the guesser's own
// (the same label there), each taken by a MutationObserver on the two labels, which runs right
// after the script that changed them. Every time is performance.timeOrigin + performance.now() in
// its page, one clock for both pages; each round also checks that against node's clock (the
// probe of least round trip of several evaluations in each page), and says how far the two pages'
// clocks are apart. Each round is a fresh pair of browser contexts in a fresh room; the game's
// rounds and the floor's go in turns, after a warm-up round of each that is left out.

import { spawn } from "node:child_process";
import { mkdtempSync, rmSync, writeFileSync } from "node:fs";
import { createRequire } from "node:module";
import { tmpdir } from "node:os";
import { dirname, join, resolve } from "node:path";
import { performance } from "node:perf_hooks";
import { createInterface } from "node:readline";
import { fileURLToPath } from "node:url";

const here = dirname(fileURLToPath(import.meta.url));
const project = resolve(here, "..", "..");
// The browser tests' pinned playwright-core.
const require = createRequire(join(project, "tests", "web", "package.json"));

const PATIENCE_MS = 20_000;
const LAUNCH_ARGUMENTS = ["--disable-gpu", "--no-first-run", "--disable-background-networking",
    "--disable-component-update", "--disable-sync"];
// The word and the guesses of a round: hits and misses in turns, six of each; five letters of the
// word stay hidden and six misses are far from eleven, so no message box opens.
const WORD = "Galgenstrick";
const GUESSES = [..."axlyeqnwsptv"];
const SETTER_STATUS = "Du gibst das Suchwort ein, der andere Spieler rät.";
const GUESSER_STATUS = "Der andere Spieler gibt das Suchwort ein.";
const GUESSING_STATUS = "Du rätst.";

function progress(text) {
    process.stderr.write(`${text}\n`);
}

class Failure extends Error {}

function fail(text) {
    throw new Failure(text);
}

const USAGE = "usage: bench_online.mjs --relay PROGRAM --forwarder PROGRAM [--rounds N] SITE_DIR";

function readArguments() {
    const options = { rounds: 16, relay: null, forwarder: null, site: null };
    const rest = process.argv.slice(2);
    while (rest.length > 0) {
        const argument = rest.shift();
        if (argument === "--rounds") {
            const value = Number(rest.shift());
            if (!Number.isInteger(value) || value < 1 || value > 50)
                fail("--rounds takes a whole number from 1 to 50");
            options.rounds = value;
        } else if (argument === "--relay" || argument === "--forwarder") {
            options[argument.slice(2)] = resolve(rest.shift() ?? fail(USAGE));
        } else if (argument.startsWith("-") || options.site !== null) {
            fail(`unexpected argument ${argument}; ${USAGE}`);
        } else {
            options.site = resolve(argument);
        }
    }
    if (options.site === null || options.relay === null || options.forwarder === null)
        fail(USAGE);
    return options;
}

// A program that prints its address (http://127.0.0.1:PORT/) as its first line once it serves;
// resolves to the address and a function that stops it.
function started(program, args, what) {
    return new Promise((resolvePromise, reject) => {
        const child = spawn(program, args, { stdio: ["ignore", "pipe", "inherit"] });
        child.on("error", reject);
        const early = code => reject(new Error(`${what} stopped with status ${code} before it served`));
        child.once("exit", early);
        createInterface({ input: child.stdout }).once("line", address => {
            child.off("exit", early);
            child.once("exit", (code, signal) => {
                if (!child.stopping)
                    progress(`${what} ended by itself (status ${code}, signal ${signal})`);
            });
            child.stdout.resume();
            resolvePromise({
                address,
                port: Number(new URL(address).port),
                alive: () => child.exitCode === null && child.signalCode === null,
                stop: () => {
                    child.stopping = true;
                    child.kill("SIGTERM");
                },
            });
        });
    });
}

// The floor's two pages in one: ?role=setter opens the room and echoes every line into its label
// and back; ?role=guesser joins it, sends a line at each key's release, and shows what comes back.
const FLOOR_PAGE = `<!DOCTYPE html>
<!-- The floor of a guess on two devices (bench/web/bench_online.mjs): a bare WebSocket echo
     between two plain pages through a bare forwarder. -->
<html lang="de">
<head>
<meta charset="utf-8">
<title>Hangman</title>
</head>
<body>
<input id="Edeingabe" maxlength="1" autocomplete="off">
<span id="LbWort"></span> <span id="Lbversuche"></span>
<script>
const query = new URLSearchParams(location.search);
const setter = query.get("role") === "setter";
const label = document.getElementById("LbWort");
const socket = new WebSocket("ws://127.0.0.1:" + query.get("port") + "/relay");
socket.onopen = () => socket.send("1 " + (setter ? "open " : "join ") + query.get("room") + " " + query.get("seat"));
socket.onmessage = ({ data }) => {
    if (data.startsWith("1 peer ")) {
        document.body.dataset.peer = data.slice(7);
        return;
    }
    label.textContent = data;
    if (setter)
        socket.send(data);
};
document.getElementById("Edeingabe").addEventListener("keyup", event => socket.send("1 U " + event.key));
</script>
</body>
</html>
`;

// The init script of every page, the game's and the floor's: the guess key's release and the
// labels' first change after it, armed by the benchmark for one key at a time.
function instrument() {
    const now = () => performance.timeOrigin + performance.now();
    const bench = { armed: false, released: null, changed: null };
    window.__onlineBench = bench;
    window.addEventListener("keyup", () => {
        if (bench.armed && bench.released === null)
            bench.released = now();
    }, true);
    const watch = new MutationObserver(() => {
        if (bench.armed && bench.changed === null)
            bench.changed = now();
    });
    document.addEventListener("DOMContentLoaded", () => {
        for (const id of ["LbWort", "Lbversuche"])
            watch.observe(document.getElementById(id), { childList: true, characterData: true, subtree: true });
    });
}

const randomHex = () => [...crypto.getRandomValues(new Uint8Array(16))].map(byte => byte.toString(16).padStart(2, "0")).join("");

async function openPage(browser, url) {
    const context = await browser.newContext();
    await context.addInitScript(instrument);
    const page = await context.newPage();
    page.setDefaultTimeout(PATIENCE_MS);
    const errors = [];
    page.on("pageerror", error => errors.push(error.message));
    await page.goto(url);
    return { context, page, errors };
}

// Where the page's clock stands against node's, from the probe of least round trip.
async function clockOffset(page) {
    let best = null;
    for (let probe = 0; probe < 12; ++probe) {
        const before = performance.timeOrigin + performance.now();
        const inPage = await page.evaluate(() => performance.timeOrigin + performance.now());
        const after = performance.timeOrigin + performance.now();
        if (best === null || after - before < best.trip)
            best = { trip: after - before, offset: inPage - (before + after) / 2 };
    }
    return best;
}

const statusIs = (page, text) => page.waitForFunction(text => document.getElementById("onlineStatus")?.textContent === text, text);

// One guess key on the guesser's page; the milliseconds until the setter's label and the
// guesser's own have changed.
async function timedGuess(setter, guesser, key) {
    const arm = () => Object.assign(window.__onlineBench, { armed: true, released: null, changed: null });
    await setter.evaluate(arm);
    await guesser.evaluate(arm);
    await guesser.keyboard.press(key);
    const taken = page => page.waitForFunction(() => window.__onlineBench.changed !== null).then(() =>
        page.evaluate(() => Object.assign({}, window.__onlineBench, { armed: false })));
    const [there, back] = [await taken(setter), await taken(guesser)];
    for (const page of [setter, guesser])
        await page.evaluate(() => { window.__onlineBench.armed = false; });
    if (back.released === null)
        fail("the guesser's page heard no key release");
    return { setter: there.changed - back.released, both: Math.max(there.changed, back.changed) - back.released };
}

async function skewOf(setter, guesser) {
    const [one, other] = [await clockOffset(setter), await clockOffset(guesser)];
    return { skew: Math.abs(one.offset - other.offset), trip: Math.max(one.trip, other.trip) };
}

// One round of the game in a new room: the guesses' times and how far the pages' clocks were apart.
async function gameRound(browser, address) {
    const opened = await openPage(browser, `${address}?netz`);
    let joined = null;
    try {
        const setter = opened.page;
        await setter.waitForFunction(() => window.Module?.calledRun === true && document.getElementById("roomLink").value !== "");
        const link = await setter.evaluate(() => document.getElementById("roomLink").value);
        joined = await openPage(browser, link);
        const guesser = joined.page;
        await statusIs(setter, SETTER_STATUS);
        await statusIs(guesser, GUESSER_STATUS);
        await setter.click("#MaskEdSuchwort");
        await setter.keyboard.type(WORD);
        await setter.keyboard.press("Enter");
        await guesser.waitForFunction(() => !document.getElementById("Edeingabe").hidden);
        await statusIs(guesser, GUESSING_STATUS);
        if (await guesser.evaluate(() => document.activeElement?.id) !== "Edeingabe")
            await guesser.click("#Edeingabe");
        const clocks = await skewOf(setter, guesser);
        const guesses = [];
        for (const [index, key] of GUESSES.entries())
            guesses.push({ kind: index % 2 === 0 ? "hit" : "miss", ...await timedGuess(setter, guesser, key) });
        const [pattern, tries] = await setter.evaluate(() => ["LbWort", "Lbversuche"].map(id => document.getElementById(id).textContent));
        if (!pattern.includes("A") || !pattern.includes("T") || tries !== `Versuche: ${11 - GUESSES.length / 2}`)
            fail(`the game's round did not take the guesses (pattern "${pattern}", ${tries})`);
        for (const { page, errors } of [opened, joined]) {
            const shown = await page.evaluate(() => ["LbWort", "Lbversuche"].map(id => document.getElementById(id).textContent).join());
            if (shown !== `${pattern},${tries}`)
                fail(`the two windows differ after the round: ${shown} against ${pattern},${tries}`);
            if (errors.length > 0)
                fail(`a page reported errors: ${errors.join("; ")}`);
        }
        return { guesses, ...clocks };
    } finally {
        await joined?.context.close();
        await opened.context.close();
    }
}

// One round of the floor: the same keys through the bare forwarder.
async function floorRound(browser, pages, forwarderPort) {
    const room = randomHex();
    const url = role => `${pages}floor-online.html?role=${role}&port=${forwarderPort}&room=${room}&seat=${randomHex()}`;
    const opened = await openPage(browser, url("setter"));
    let joined = null;
    try {
        const setter = opened.page;
        await setter.waitForFunction(() => document.body.dataset.peer === "0");
        joined = await openPage(browser, url("guesser"));
        const guesser = joined.page;
        await guesser.waitForFunction(() => document.body.dataset.peer === "1");
        await setter.waitForFunction(() => document.body.dataset.peer === "1");
        await guesser.click("#Edeingabe");
        const clocks = await skewOf(setter, guesser);
        const guesses = [];
        for (const [index, key] of GUESSES.entries()) {
            guesses.push({ kind: index % 2 === 0 ? "hit" : "miss", ...await timedGuess(setter, guesser, key) });
            await guesser.evaluate(() => { document.getElementById("Edeingabe").value = ""; });
        }
        if (await guesser.evaluate(() => document.getElementById("LbWort").textContent) !== `1 U ${GUESSES.at(-1)}`)
            fail("the floor's echo did not come back");
        return { guesses, ...clocks };
    } finally {
        await joined?.context.close();
        await opened.context.close();
    }
}

async function main() {
    const options = readArguments();
    let chromium;
    try {
        ({ chromium } = require("playwright-core"));
    } catch {
        fail("playwright-core is not in tests/web/node_modules: run npm ci in tests/web");
    }
    const folder = mkdtempSync(join(tmpdir(), "hangman-bench-online-"));
    const running = [];
    let browser = null;
    try {
        writeFileSync(join(folder, "floor-online.html"), FLOOR_PAGE);
        // The relay serves a folder only with a page at its root.
        writeFileSync(join(folder, "index.html"), FLOOR_PAGE);
        const relay = await started(options.relay, ["--listen", "127.0.0.1:0", options.site], "the relay");
        running.push(relay);
        const forwarder = await started(options.forwarder, ["--bare"], "the bare forwarder");
        running.push(forwarder);
        const pages = await started(options.relay, ["--listen", "127.0.0.1:0", folder], "the floor pages' server");
        running.push(pages);
        browser = await chromium.launch({ executablePath: "/usr/bin/chromium", args: LAUNCH_ARGUMENTS });

        progress(`browser on two devices: a round of ${GUESSES.length} guesses of the game through the relay and one of the `
            + `floor through the bare forwarder in turns, ${options.rounds} rounds of each after a warm-up round`);
        const result = { game: [], floor: [], skew: [], guessesPerRound: GUESSES.length };
        for (let round = 0; round <= options.rounds; ++round) {
            const order = round % 2 === 0 ? ["game", "floor"] : ["floor", "game"];
            const figures = {};
            for (const which of order) {
                if (!relay.alive() || !forwarder.alive())
                    fail("the relay or the bare forwarder has ended");
                figures[which] = which === "game" ? await gameRound(browser, relay.address)
                    : await floorRound(browser, pages.address, forwarder.port);
            }
            const median = which => {
                const sorted = figures[which].guesses.map(guess => guess.both).sort((a, b) => a - b);
                return (sorted[(sorted.length - 1) >> 1] + sorted[sorted.length >> 1]) / 2;
            };
            const shown = `game ${median("game").toFixed(2)} ms, floor ${median("floor").toFixed(2)} ms (the pages' clocks `
                + `${Math.max(figures.game.skew, figures.floor.skew).toFixed(2)} ms apart)`;
            if (round === 0) {
                progress(`browser on two devices: warm-up round done: ${shown}`);
                continue;
            }
            for (const which of ["game", "floor"]) {
                result[which].push(...figures[which].guesses);
                result.skew.push({ skew: figures[which].skew, trip: figures[which].trip });
            }
            progress(`browser on two devices: round ${round} of ${options.rounds}, median of its guesses: ${shown}`);
        }
        result.browser = browser.version();
        process.stdout.write(`${JSON.stringify(result)}\n`);
    } finally {
        await browser?.close();
        for (const each of running.reverse())
            each.stop();
        rmSync(folder, { recursive: true, force: true });
    }
}

try {
    await main();
} catch (error) {
    process.stderr.write(`bench_online: ${error instanceof Failure ? error.message : error.stack}\n`);
    process.exitCode = 1;
}
