#!/usr/bin/env node
// Two devices in one room: the built site served by the relay on 127.0.0.1, two (or three)
// browser contexts of Debian's Chromium, each a device of its own (its own storage, its own
// WebSocket), played by real keys and taps. Between the pages and the relay stands a proxy of
// the test's own, whose connections the test can cut (a tunnel, a phone locked) and whose relay
// it can change (a relay restarted, a relay process lost behind a load balancer).
//
// Usage: online.mjs --site FOLDER NAME   runs one test
//        online.mjs --list               names the tests, one a line
import { spawn } from "node:child_process";
import { mkdtempSync, rmSync } from "node:fs";
import { createServer, connect } from "node:net";
import { tmpdir } from "node:os";
import path from "node:path";
import { createInterface } from "node:readline";

import { check } from "./checks.mjs";
import { commandLine, reported, testTable } from "./driver.mjs";

const { tests, test } = testTable();

const LOST = "Verloren! Das richtige wort war: ";
const WON = "Gewonnen! Glückwunsch.";
const STATUS = {
    waiting: "Warte auf den zweiten Spieler. Schick ihm den Link.",
    youSetWord: "Du gibst das Suchwort ein, der andere Spieler rät.",
    otherGuesses: "Der andere Spieler rät.",
    otherSetsWord: "Der andere Spieler gibt das Suchwort ein.",
    youGuess: "Du rätst.",
    otherGone: "Der andere Spieler ist nicht mehr verbunden. Er kann über den Link zurückkommen.",
    reconnecting: "Die Verbindung ist unterbrochen. Sie wird wieder aufgebaut …",
    full: "Dieser Raum ist voll: Hier spielen schon zwei.",
    gone: "Diesen Raum gibt es nicht mehr. Öffne einen neuen Raum.",
};
const TOUCH = { isMobile: true, hasTouch: true };

// --- the relay, the proxy in front of it, the NATS server behind

// One relay process over the site folder; `options` are more of its command line.
async function startRelay(site, options = []) {
    const { relayProgram } = await import("./session.mjs");
    const relay = spawn(relayProgram(site), [...options, site], { stdio: ["ignore", "pipe", "pipe"] });
    relay.stderr.on("data", data => process.stderr.write(data));
    const address = await new Promise((resolve, reject) => {
        createInterface({ input: relay.stdout }).once("line", resolve);
        relay.once("exit", status => reject(new Error(`the relay ended with ${status} before it served`)));
    });
    const port = Number(new URL(address).port);
    const stop = async (signal = "SIGTERM") => {
        if (relay.exitCode !== null || relay.signalCode !== null)
            return;
        const ended = new Promise(resolve => relay.once("exit", resolve));
        relay.kill(signal);
        await ended;
    };
    return { address, port, stop };
}

// A TCP proxy on 127.0.0.1 to the first of `targets` (ports) that takes a connection: the
// test's load balancer. `cut()` ends every connection through it, as a lost network does.
async function startProxy(targets) {
    const sockets = new Set();
    const server = createServer(client => {
        sockets.add(client);
        client.on("close", () => sockets.delete(client));
        client.on("error", () => {});
        const tryTarget = index => {
            if (index >= proxy.targets.length)
                return client.destroy();
            const upstream = connect(proxy.targets[index], "127.0.0.1");
            upstream.once("error", () => (upstream.connecting || !upstream.bytesRead ? tryTarget(index + 1) : client.destroy()));
            upstream.once("connect", () => {
                sockets.add(upstream);
                upstream.on("close", () => sockets.delete(upstream));
                upstream.removeAllListeners("error");
                upstream.on("error", () => client.destroy());
                client.pipe(upstream);
                upstream.pipe(client);
                upstream.on("close", () => client.destroy());
                client.on("close", () => upstream.destroy());
            });
        };
        // What the browser sends before the relay's side is connected waits in the socket.
        client.pause();
        tryTarget(0);
    });
    await new Promise(resolve => server.listen(0, "127.0.0.1", resolve));
    const proxy = {
        targets,
        address: `http://127.0.0.1:${server.address().port}/`,
        cut: () => sockets.forEach(socket => socket.destroy()),
        // Every connection through it stops carrying anything but stays open, as a phone's does
        // that moved to another network; new connections go through.
        freeze: () => sockets.forEach(socket => {
            socket.unpipe();
            socket.pause();
        }),
        close: () => new Promise(resolve => {
            proxy.cut();
            server.close(resolve);
        }),
    };
    return proxy;
}

// --- the devices

// One device: a browser context of its own with the page, its WebSocket frames as they came,
// and the Session's ways of reading and typing (session.mjs).
async function openDevice(browser, address, { viewport = { width: 800, height: 600 }, device = {} } = {}) {
    const { Session } = await import("./session.mjs");
    const s = new Session();
    s.address = address;
    s.query = "";
    await s.attach(browser, { viewport, ...device });
    // Every frame the relay sent this page, and the page's own, in order.
    s.framesIn = [];
    s.framesOut = [];
    s.sockets = 0;
    await s.cdp.send("Network.enable");
    s.cdp.on("Network.webSocketCreated", () => (s.sockets += 1));
    s.cdp.on("Network.webSocketFrameReceived", ({ response }) => s.framesIn.push(response.payloadData));
    s.cdp.on("Network.webSocketFrameSent", ({ response }) => s.framesOut.push(response.payloadData));
    return s;
}

// Opens `where` (a room's link, or the game's address with ?netz) and waits until the page
// plays in the room and the relay has answered it.
async function goOnline(s, where) {
    await s.page.goto(where);
    await s.page.waitForFunction(() => window.Module?.calledRun === true && document.getElementById("onlineStatus").textContent !== "",
        null, { timeout: 20000 });
}

const status = s => s.text("onlineStatus");
async function waitForStatus(s, expected, timeout = 10000) {
    try {
        await s.page.waitForFunction(text => document.getElementById("onlineStatus").textContent === text, expected, { timeout });
    } catch {
        check(false, `the status says "${await status(s)}", expected "${expected}"`);
    }
}

// The opener's room, and the guesser in it by the link the opener's page shows.
async function openRoom(browser, address, guesserOptions = {}) {
    const opener = await openDevice(browser, address);
    await goOnline(opener, `${address}?netz`);
    await waitForStatus(opener, STATUS.waiting);
    await opener.page.waitForFunction(() => !document.getElementById("invite").hidden && document.getElementById("roomCode").width > 0,
        null, { timeout: 10000 });
    await opener.keep("web-online-invite", { screen: true });
    const link = await opener.text("roomLink");
    check(/#[0-9a-f]{32}$/.test(link) && link.startsWith(address), `the room's link is "${link}"`);
    check(!opener.page.url().includes("netz"), `the opener's address still asks for a new room: ${opener.page.url()}`);
    const guesser = await openDevice(browser, address, guesserOptions);
    await goOnline(guesser, link);
    await waitForStatus(opener, STATUS.youSetWord);
    await waitForStatus(guesser, STATUS.otherSetsWord);
    check(await opener.page.locator("#invite").isHidden(), "the invitation still shows with both in the room");
    return { opener, guesser, link };
}

// The word typed into the setter's box and confirmed; the guesser's page shows the round.
async function setWord(setter, guesser, word) {
    await setter.box("Suchwort").click();
    await setter.type(word);
    await setter.page.keyboard.press("Enter");
    await guesser.page.waitForFunction(() => !document.getElementById("Edeingabe").hidden, null, { timeout: 5000 });
    await waitForStatus(guesser, STATUS.youGuess);
}

// One guess typed on the guesser's keyboard; resolves once the setter's window has taken it.
async function guess(setter, guesser, character) {
    // The guess box takes a key once the link is there and the other device too.
    await waitForStatus(guesser, STATUS.youGuess);
    const before = await setter.text("Lbversuche") + await setter.text("LbWort");
    await guesser.press(character);
    await setter.page.waitForFunction(before => {
        const now = document.getElementById("Lbversuche").textContent + document.getElementById("LbWort").textContent;
        return now !== before || document.getElementById("message").open;
    }, before, { timeout: 5000 }).catch(() => {});
}

// Both windows show the same: labels, which controls show, the figure's pixels. The other
// device's lines take their time to arrive: this waits up to five seconds for them.
async function checkSameWindow(a, b, when, { figure = true } = {}) {
    const differences = async () => {
        const found = [];
        for (const id of ["LbWort", "Lbversuche", "LBEingabe"]) {
            const [left, right] = [await a.text(id), await b.text(id)];
            if (left !== right)
                found.push(`${id} is "${left}" on one device and "${right}" on the other`);
        }
        const [shownA, shownB] = [await a.shown(), await b.shown()];
        if (shownA.join() !== shownB.join())
            found.push(`the shown controls differ: ${shownA} and ${shownB}`);
        const [figureA, figureB] = figure ? [await a.figure(), await b.figure()] : [];
        if (figure && (figureA.width !== figureB.width || Buffer.compare(figureA.ppm(), figureB.ppm()) !== 0))
            found.push("the figures' pixels differ");
        return found;
    };
    let found = await differences();
    for (let tries = 0; found.length > 0 && tries < 50; tries++) {
        await a.page.waitForTimeout(100);
        found = await differences();
    }
    check(found.length === 0, `${when}: ${found.join("; ")}`);
}

// Nothing that reached the page holds the word, in any case: its WebSocket frames, its DOM
// (the boxes' values too) and the accessibility tree a screen reader is given.
async function checkWordNowhere(s, word, when) {
    const lower = word.toLowerCase();
    const frame = s.framesIn.find(frame => frame.toLowerCase().includes(lower));
    check(!frame, `${when}: a frame brought the word: ${frame}`);
    const dom = await s.page.evaluate(() => document.documentElement.outerHTML
        + [...document.querySelectorAll("input")].map(input => input.value).join(" "));
    check(!dom.toLowerCase().includes(lower), `${when}: the page holds the word`);
    const { nodes } = await s.cdp.send("Accessibility.getFullAXTree");
    check(!JSON.stringify(nodes).toLowerCase().includes(lower), `${when}: the accessibility tree holds the word`);
}

async function closeMessage(s) {
    await s.page.keyboard.press("Enter");
    await s.waitForNoMessage();
}

// A round the guesser loses: eleven misses; then both close their messages.
// `midway` runs after five misses.
async function loseRound(setter, guesser, word, misses, midway = async () => {}) {
    await setWord(setter, guesser, word);
    for (const [index, miss] of misses.slice(0, -1).entries()) {
        await guess(setter, guesser, miss);
        if (index === 4) {
            await checkSameWindow(setter, guesser, "five misses in");
            await midway();
        }
    }
    await checkSameWindow(setter, guesser, "ten misses in");
    await checkWordNowhere(guesser, word, "before the loss");
    await guess(setter, guesser, misses.at(-1));
    const expected = LOST + word.toUpperCase();
    check((await setter.waitForMessage()) === expected, `the setter's message is "${await setter.message()}"`);
    check((await guesser.waitForMessage()) === expected, `the guesser's message is "${await guesser.message()}"`);
    await checkSameWindow(setter, guesser, "at the loss");
}

// Runs one test on a relay (and proxy) of its own, with one browser for every device.
async function run() {
    const chosen = commandLine(tests);
    if (typeof chosen === "number")
        return chosen;
    const { site, name } = chosen;
    const { body } = tests[name];
    const { chromium } = await import("playwright-core");
    const { BROWSER } = await import("./session.mjs");
    const browser = await chromium.launch({
        executablePath: BROWSER,
        args: ["--disable-gpu", "--no-first-run", "--disable-background-networking", "--disable-component-update", "--disable-sync"],
    });
    const cleanups = [];
    try {
        return await reported(name, () => body({ browser, site, cleanups }));
    } finally {
        for (const cleanup of cleanups.reverse())
            await cleanup().catch(() => {});
        await browser.close();
    }
}

// A relay and a proxy before it, ended with the test.
async function relayBehindProxy(site, cleanups, options) {
    const relay = await startRelay(site, options);
    cleanups.push(() => relay.stop());
    const proxy = await startProxy([relay.port]);
    cleanups.push(() => proxy.close());
    return { relay, proxy };
}

test("online_rounds", async ({ browser, site, cleanups }) => {
    const { proxy } = await relayBehindProxy(site, cleanups);
    const { opener, guesser } = await openRoom(browser, proxy.address);
    await checkSameWindow(opener, guesser, "in the room");
    // The guesser's secret-word box and OK take nothing; the setter's guess box nothing.
    await guesser.box("Suchwort").click();
    await guesser.type("xy");
    check((await guesser.text("MaskEdSuchwort")) === "", "the guesser typed into the secret-word box");
    check(await guesser.page.locator("#BTOk").isDisabled(), "the guesser's OK can be clicked");

    // Round 1: the opener sets the word, the guesser loses it.
    await loseRound(opener, guesser, "Anna", [..."qwertzuiopy"], async () => {
        await opener.keep("web-online-setter", { screen: true });
        await guesser.keep("web-online-guesser", { screen: true });
    });
    check(await opener.page.locator("#Edeingabe").evaluate(box => box.readOnly), "the setter's guess box takes keys");
    await closeMessage(guesser);
    await waitForStatus(guesser, STATUS.youGuess);
    await closeMessage(opener);

    // Round 2: the roles swap, the joiner sets the word and the opener guesses, and wins.
    await waitForStatus(guesser, STATUS.youSetWord);
    await waitForStatus(opener, STATUS.otherSetsWord);
    await checkSameWindow(opener, guesser, "after the swap");
    await setWord(guesser, opener, "Igel");
    await guess(guesser, opener, "x");
    await checkWordNowhere(opener, "Igel", "while guessing");
    for (const letter of "igel")
        await guess(guesser, opener, letter);
    check((await opener.waitForMessage()) === WON && (await guesser.waitForMessage()) === WON, "the win was not shown on both");
    await checkSameWindow(opener, guesser, "at the win");
    await closeMessage(opener);
    await closeMessage(guesser);
    // Round 3 is the opener's to set again.
    await waitForStatus(opener, STATUS.youSetWord);
    await waitForStatus(guesser, STATUS.otherSetsWord);
    // What the page sent: lines of the game's format and the room's join, nothing else.
    const foreign = [...opener.framesOut, ...guesser.framesOut].find(frame => !/^1 [A-Za-z]/.test(frame));
    check(!foreign, `a page sent "${foreign}"`);
    for (const s of [opener, guesser])
        check(s.errors.length === 0, `a page reported errors: ${s.errors.join("; ")}`);
});

test("online_by_taps", async ({ browser, site, cleanups }) => {
    // The guesser on a phone, the setter at a desk: the pad's taps are guesses.
    const { proxy } = await relayBehindProxy(site, cleanups);
    const { opener, guesser } = await openRoom(browser, proxy.address,
        { viewport: { width: 360, height: 640 }, device: { ...TOUCH, deviceScaleFactor: 3 } });
    await setWord(opener, guesser, "Uhu");
    await guesser.page.locator('#pad [data-letter="x"]').tap();
    await guesser.page.locator('#pad [data-letter="u"]').tap();
    await opener.page.waitForFunction(() => document.getElementById("LbWort").textContent === " U _ U", null, { timeout: 5000 });
    // A phone's figure is fitted to its screen: the labels and controls are the same.
    await checkSameWindow(opener, guesser, "after two taps", { figure: false });
    await guesser.keep("web-online-phone", { screen: true });
    check(await guesser.page.locator('#pad [data-letter="u"]').evaluate(key => key.classList.contains("tried")), "the tapped key is not marked");
    check(await opener.page.locator('#pad [data-letter="u"]').isDisabled(), "the setter's pad takes taps");
    await guesser.page.locator('#pad [data-letter="h"]').tap();
    check((await guesser.waitForMessage()) === WON, "the taps did not win the round");
    await guesser.page.locator("#messageOk").tap();
    await closeMessage(opener);
    await waitForStatus(guesser, STATUS.youSetWord);
});

test("online_third_refused", async ({ browser, site, cleanups }) => {
    const { proxy } = await relayBehindProxy(site, cleanups);
    const { opener, guesser, link } = await openRoom(browser, proxy.address);
    await setWord(opener, guesser, "Kiwi");
    const third = await openDevice(browser, proxy.address);
    await goOnline(third, link);
    await waitForStatus(third, STATUS.full);
    // Nothing of the room reached the third: no frame at all came to it.
    check(third.framesIn.length === 0, `the third page was sent ${third.framesIn.join(" | ")}`);
    check((await third.text("LbWort")) === "", "the third page shows the round");
    // The room plays on.
    await guess(opener, guesser, "k");
    await checkSameWindow(opener, guesser, "after the third");
    check((await guesser.text("LbWort")) === " K _ _ _", `the room stopped: "${await guesser.text("LbWort")}"`);
});

test("online_reconnect", async ({ browser, site, cleanups }) => {
    const { proxy } = await relayBehindProxy(site, cleanups);
    const { opener, guesser } = await openRoom(browser, proxy.address);
    await setWord(opener, guesser, "Kiwi");
    await guess(opener, guesser, "k");
    await guess(opener, guesser, "x");
    // Every connection cut, as in a tunnel: both pages connect anew by themselves, and play on.
    const before = [opener.sockets, guesser.sockets];
    proxy.cut();
    for (let tries = 0; tries < 100 && !(opener.sockets > before[0] && guesser.sockets > before[1]); tries++)
        await opener.page.waitForTimeout(100);
    check(opener.sockets > before[0] && guesser.sockets > before[1], "a page did not connect anew after the cut");
    await waitForStatus(guesser, STATUS.youGuess);
    await waitForStatus(opener, STATUS.otherGuesses);
    await checkSameWindow(opener, guesser, "after the cut");
    await guess(opener, guesser, "i");
    check((await opener.text("LbWort")) === " K I _ I", `the round did not go on: "${await opener.text("LbWort")}"`);
    check((await opener.text("Lbversuche")) === "Versuche: 10", `the miss before the cut was lost: "${await opener.text("Lbversuche")}"`);
    // The guesser's page reloaded (a phone's browser that let its tab go): the same seat, and
    // the setter sends the round anew.
    await guesser.page.reload();
    await waitForStatus(guesser, STATUS.youGuess);
    await checkSameWindow(opener, guesser, "after the reload");
    await guess(opener, guesser, "w");
    check((await guesser.waitForMessage()) === WON, "the round was not won after the reload");
});

test("online_silent_link", async ({ browser, site, cleanups }) => {
    const { proxy } = await relayBehindProxy(site, cleanups);
    const { opener, guesser } = await openRoom(browser, proxy.address);
    await setWord(opener, guesser, "Kiwi");
    await guess(opener, guesser, "k");
    // The connections carry nothing and say nothing of it: each page asks after a quiet while,
    // hears no answer, and connects anew by itself; the round goes on.
    const before = [opener.sockets, guesser.sockets];
    proxy.freeze();
    for (let tries = 0; tries < 600 && !(opener.sockets > before[0] && guesser.sockets > before[1]); tries++)
        await opener.page.waitForTimeout(100);
    check(opener.sockets > before[0] && guesser.sockets > before[1], "a page kept its dead connection for a minute");
    await guess(opener, guesser, "i");
    check((await opener.text("LbWort")) === " K I _ I", `the round did not go on: "${await opener.text("LbWort")}"`);
    await checkSameWindow(opener, guesser, "after the silent link");
});

test("online_relay_restarted", async ({ browser, site, cleanups }) => {
    const { relay, proxy } = await relayBehindProxy(site, cleanups);
    const { opener, guesser } = await openRoom(browser, proxy.address);
    await setWord(opener, guesser, "Igel");
    // The relay restarts with no rooms: both pages say so and offer a new room.
    await relay.stop();
    await waitForStatus(opener, STATUS.reconnecting);
    const again = await startRelay(site);
    cleanups.push(() => again.stop());
    proxy.targets = [again.port];
    await waitForStatus(opener, STATUS.gone, 15000);
    await waitForStatus(guesser, STATUS.gone, 15000);
    check(await opener.page.locator("#newRoom").isVisible(), "no new room is offered");
    await opener.page.locator("#newRoom").click();
    await waitForStatus(opener, STATUS.waiting);
});

// Two relays over one NATS server, each behind a proxy of its own: the players on different
// relays. Then the guesser's relay is lost, its proxy goes on to the other, and the round goes on.
test("online_two_relays", async ({ browser, site, cleanups }) => {
    const store = mkdtempSync(path.join(tmpdir(), "hangman-nats-"));
    cleanups.push(async () => rmSync(store, { recursive: true, force: true }));
    const nats = await startNats(store);
    cleanups.push(() => nats.stop());
    const options = ["--nats", nats.url];
    const first = await relayBehindProxy(site, cleanups, options);
    const second = await relayBehindProxy(site, cleanups, options);
    second.proxy.targets = [second.relay.port, first.relay.port];
    const opener = await openDevice(browser, first.proxy.address);
    await goOnline(opener, `${first.proxy.address}?netz`);
    await waitForStatus(opener, STATUS.waiting);
    const link = (await opener.text("roomLink")).replace(first.proxy.address, second.proxy.address);
    const guesser = await openDevice(browser, second.proxy.address);
    await goOnline(guesser, link);
    await waitForStatus(opener, STATUS.youSetWord);
    await waitForStatus(guesser, STATUS.otherSetsWord);
    await setWord(opener, guesser, "Kiwi");
    await guess(opener, guesser, "k");
    await checkSameWindow(opener, guesser, "on two relays");
    await second.relay.stop("SIGKILL");
    second.proxy.cut();
    await guesser.page.waitForFunction(() => document.getElementById("onlineStatus").textContent === "Du rätst.", null, { timeout: 30000 });
    await guess(opener, guesser, "i");
    check((await opener.text("LbWort")) === " K I _ I", `the round did not go on: "${await opener.text("LbWort")}"`);
    await checkSameWindow(opener, guesser, "after the relay was lost");
});

// Debian's nats-server with JetStream on a free port of 127.0.0.1, its store in `store`.
async function startNats(store) {
    const port = await new Promise(resolve => {
        const probe = createServer().listen(0, "127.0.0.1", () => {
            const { port } = probe.address();
            probe.close(() => resolve(port));
        });
    });
    const server = spawn("/usr/sbin/nats-server", ["-js", "-sd", store, "-a", "127.0.0.1", "-p", String(port)], { stdio: ["ignore", "ignore", "pipe"] });
    const ready = new Promise((resolve, reject) => {
        createInterface({ input: server.stderr }).on("line", line => line.includes("Server is ready") && resolve());
        server.once("exit", status => reject(new Error(`nats-server ended with ${status}`)));
    });
    await ready;
    return {
        url: `nats://127.0.0.1:${port}`,
        stop: async () => {
            const ended = new Promise(resolve => server.once("exit", resolve));
            server.kill("SIGTERM");
            await ended;
        },
    };
}

process.exitCode = await run();
