#!/usr/bin/env node
// What the browser edition keeps and what it sends: played with no network once it has been
// loaded, a new release of the site taking the place of the kept one without an open page ever
// mixing the two, and nothing of a round (the secret word least of all) kept or sent anywhere.
//
// Usage: offline.mjs --site FOLDER NAME   runs one test
//        offline.mjs --list               names the tests, one a line
import { spawnSync } from "node:child_process";
import { copyFileSync, mkdirSync, mkdtempSync, readFileSync, readdirSync, rmSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import { fileURLToPath } from "node:url";
import path from "node:path";

import { check } from "./checks.mjs";
import { runDriver, testTable } from "./driver.mjs";

const { tests, test } = testTable();
const projectRoot = path.resolve(path.dirname(fileURLToPath(import.meta.url)), "..", "..");
const WORKER = "serviceworker.js";

// Waits until the service worker is active, which it becomes only once it keeps every file.
async function waitUntilKept(page) {
    const kept = await page.evaluate(() => Promise.race([
        navigator.serviceWorker.ready.then(() => true),
        new Promise(resolve => setTimeout(() => resolve(false), 20000)),
    ]));
    check(kept, "no service worker became active: the site is not kept for playing offline");
}

async function controlled(page) {
    return page.evaluate(() => navigator.serviceWorker.controller !== null);
}

async function reload(s, page = s.page) {
    await page.reload();
    await page.waitForFunction(() => window.Module?.calledRun === true, null, { timeout: 20000 });
}

async function winRound(s, word, guesses) {
    await s.startRound(word);
    await s.guesses(guesses);
    const message = await s.waitForMessage();
    await s.page.keyboard.press("Enter");
    await s.waitForNoMessage();
    return message;
}

test("offline", async s => {
    await waitUntilKept(s.page);
    await s.context.setOffline(true);
    await reload(s);
    check(await controlled(s.page), "the page reloaded offline is not answered by the service worker");
    check((await s.focused()) === "MaskEdSuchwort", `offline, the focus starts on "${await s.focused()}"`);
    const message = await winRound(s, "anna", "na");
    check(message === "Gewonnen! Glückwunsch.", `the round played offline ended with "${message}"`);
    // The page with a search (playing alone) is the same kept page.
    await s.page.goto(`${s.address}index.html?allein`);
    await s.page.waitForFunction(() => window.Module?.calledRun === true, null, { timeout: 20000 });
    check(await controlled(s.page), "index.html?allein is not answered by the service worker offline");
});

// A new release written into the served folder by the build's own script (web/release.py), from
// the program of this one with its win message changed and a mark of its own in hangman.js, and
// the page with a title of its own: new names for the program, a new page and a new worker.
function writeNewRelease(site) {
    const work = mkdtempSync(path.join(tmpdir(), "hangman-release-"));
    try {
        const program = path.join(work, "program");
        const sources = path.join(work, "sources");
        mkdirSync(program);
        mkdirSync(sources);
        const named = pattern => readdirSync(site).find(file => pattern.test(file));
        const wasm = readFileSync(path.join(site, named(/^hangman\.[0-9a-f]{16}\.wasm$/)));
        const oldText = Buffer.from("Glückwunsch.", "utf16le");
        const at = wasm.indexOf(oldText);
        check(at >= 0 && wasm.indexOf(oldText, at + 1) < 0, "hangman.wasm does not hold the win message once");
        Buffer.from("Glückwunsch!", "utf16le").copy(wasm, at);
        writeFileSync(path.join(program, "hangman.wasm"), wasm);
        writeFileSync(path.join(program, "hangman.js"),
            readFileSync(path.join(site, named(/^hangman\.[0-9a-f]{16}\.js$/)), "utf8") + "\nself.hangmanRelease = 2;\n");
        copyFileSync(path.join(site, named(/^mask\.[0-9a-f]{16}\.woff$/)), path.join(program, "mask.woff"));
        for (const file of ["index.html", "hangman.css", "start.js", `${WORKER}.in`])
            copyFileSync(path.join(projectRoot, "web", file), path.join(sources, file));
        const page = readFileSync(path.join(sources, "index.html"), "utf8");
        writeFileSync(path.join(sources, "index.html"), page.replace("<title>Hangman</title>", "<title>Hangman 2</title>"));
        const made = spawnSync("/usr/bin/python3", [path.join(projectRoot, "web", "release.py"), program, sources, site,
            path.join(work, "files.txt")], { encoding: "utf8" });
        check(made.status === 0, `release.py failed: ${made.stderr}`);
    } finally {
        rmSync(work, { recursive: true, force: true });
    }
}

// Which release each of the page's own files is: index.html's title, hangman.js's mark, and the
// message hangman.wasm shows at a won round.
async function release(s) {
    const title = await s.page.title();
    const script = await s.page.evaluate(() => self.hangmanRelease ?? 1);
    const message = await winRound(s, "ab", "ab");
    return `${title}, hangman.js ${script}, "${message}"`;
}

const FIRST = 'Hangman, hangman.js 1, "Gewonnen! Glückwunsch."';
const SECOND = 'Hangman 2, hangman.js 2, "Gewonnen! Glückwunsch!"';

// Waits until no newer service worker waits and the active one has dropped the older releases.
async function waitUntilSettled(page) {
    await page.evaluate(async () => {
        const registration = await navigator.serviceWorker.getRegistration();
        for (;;) {
            const worker = registration.waiting ?? registration.active;
            if (!registration.waiting && worker.state === "activated")
                return;
            await new Promise(resolve => worker.addEventListener("statechange", resolve, { once: true }));
        }
    });
}

async function keptReleases(page) {
    return page.evaluate(async () => (await caches.keys()).filter(name => name.startsWith("hangman ")));
}

test("new_release", async s => {
    await waitUntilKept(s.page);
    await reload(s);
    check(await controlled(s.page), "the reloaded page is not answered by the service worker");
    const [first] = await keptReleases(s.page);
    // A second page whose program has not started yet (its scripts are off): until it runs, it
    // may still fetch hangman.js and hangman.wasm.
    const loading = await s.context.newPage();
    const loadingCdp = await s.context.newCDPSession(loading);
    await loadingCdp.send("Emulation.setScriptExecutionDisabled", { value: true });
    await loading.goto(s.address);

    writeNewRelease(s.site);
    const installed = await s.page.evaluate(async () => {
        const registration = await navigator.serviceWorker.getRegistration();
        // An update check already under way when update() is called answers it: each
        // navigation starts one, and one begun before the release was written finds nothing
        // new. A check asked for once that one has ended begins after the write.
        await registration.update();
        if (!registration.installing && !registration.waiting)
            await registration.update();
        const newer = registration.installing ?? registration.waiting;
        while (newer && newer.state === "installing")
            await new Promise(resolve => newer.addEventListener("statechange", resolve, { once: true }));
        return newer?.state ?? "none";
    });
    check(installed === "installed", `the new release's service worker is "${installed}", not installed and waiting`);
    // The open page goes on as it was loaded.
    const open = await release(s);
    check(open === FIRST, `the open page became ${open}`);
    // A reload while another page of the first release is still loading keeps the first.
    await reload(s);
    const reloaded = await release(s);
    check(reloaded === FIRST, `reloaded while a page was loading, the page is ${reloaded}`);
    check(await loading.title() === "Hangman", "the loading page's own file changed");

    // Once no page may still load the first release, a reload brings all of the second.
    await loading.close();
    await reload(s);
    const renewed = await release(s);
    check(renewed === SECOND, `reloaded with no other page, the page is ${renewed}`);
    await waitUntilSettled(s.page);
    const kept = await keptReleases(s.page);
    check(kept.length === 1 && kept[0] !== first, `the kept releases after the new one took over: ${kept.join(", ")} (first ${first})`);
    await reload(s);
    const again = await release(s);
    check(again === SECOND, `reloaded once more, the page is ${again}`);
}, { ownSite: true });

// The places where a page could keep something, all read.
async function everythingKept(s) {
    const stores = await s.page.evaluate(async () => {
        const entries = [];
        for (const name of await caches.keys()) {
            const cache = await caches.open(name);
            for (const request of await cache.keys()) {
                const body = new Uint8Array(await (await cache.match(request)).arrayBuffer());
                entries.push({ cache: name, url: request.url, body: Array.from(body) });
            }
        }
        return {
            cookie: document.cookie,
            local: localStorage.length,
            session: sessionStorage.length,
            databases: (await indexedDB.databases()).map(database => database.name),
            entries,
        };
    });
    return { ...stores, cookies: await s.context.cookies() };
}

// The word as text and as the page's program may hold it (UTF-16), in either case.
function holdsWord(bytes, word) {
    const text = Buffer.from(bytes);
    return [word, word.toLowerCase(), word.toUpperCase()].some(form =>
        text.includes(Buffer.from(form, "utf8")) || text.includes(Buffer.from(form, "utf16le")));
}

test("privacy", async s => {
    const word = "Geheimwort";
    await waitUntilKept(s.page);
    await reload(s);
    await s.startRound(word);
    await s.guesses("exgh");
    check((await s.text("LbWort")).startsWith(" G E H E"), "the round did not take the guesses");
    await s.guesses("imwort");
    check((await s.waitForMessage()) === "Gewonnen! Glückwunsch.", "the round was not won");
    await s.page.keyboard.press("Enter");

    const origin = new URL(s.address).origin;
    check(s.requests.some(request => request.serviceWorker() !== null), "no request of the service worker was recorded");
    for (const request of s.requests) {
        const headers = JSON.stringify(await request.allHeaders());
        check(new URL(request.url()).origin === origin, `a request left the page's origin: ${request.url()}`);
        check(!holdsWord(`${request.url()} ${headers} ${request.postData() ?? ""}`, word), `a request carried the secret word: ${request.method()} ${request.url()}`);
    }
    check(!holdsWord(s.page.url(), word), `the address holds the secret word: ${s.page.url()}`);

    const kept = await everythingKept(s);
    check(kept.cookie === "" && kept.cookies.length === 0, `cookies were set: ${JSON.stringify(kept.cookies)}`);
    check(kept.local === 0 && kept.session === 0, `the page stored ${kept.local} local and ${kept.session} session items`);
    check(kept.databases.length === 0, `the page made IndexedDB databases: ${kept.databases.join(", ")}`);
    check(kept.entries.length > 0, "the service worker keeps nothing to read");
    for (const entry of kept.entries) {
        check(!new URL(entry.url).search, `the service worker keeps an address with a search: ${entry.url}`);
        check(!holdsWord(entry.url, word) && !holdsWord(entry.body, word), `the kept ${entry.url} holds the secret word`);
    }

    // Scripts are the site's files and the page's own start alone, styles the page's own: the
    // policy is in the page itself, it allows what is inline only by the hashes of the page's own
    // script and style, and any other inline script does not run.
    const { policy, ownHashes } = await s.page.evaluate(async () => {
        const hash = async text => `'sha256-${btoa(String.fromCharCode(...new Uint8Array(await crypto.subtle.digest("SHA-256", new TextEncoder().encode(text)))))}'`;
        return {
            policy: document.querySelector('meta[http-equiv="Content-Security-Policy"]')?.content ?? "",
            ownHashes: { script: await Promise.all([...document.querySelectorAll("script:not([src])")].map(element => hash(element.textContent))),
                         style: await Promise.all([...document.querySelectorAll("style")].map(element => hash(element.textContent))) },
        };
    });
    const sources = name => (policy.split(";").map(part => part.trim().split(/\s+/)).find(([first]) => first === name) ?? []).slice(1);
    const scripts = sources("script-src");
    check(scripts.includes("'self'") && ownHashes.script.length === 1
        && scripts.every(source => ["'self'", "'wasm-unsafe-eval'", ...ownHashes.script].includes(source)),
        `the page's script sources: ${policy}`);
    check(ownHashes.style.length === 1 && JSON.stringify(sources("style-src")) === JSON.stringify(ownHashes.style),
        `the page's style sources: ${policy}`);
    const ran = await s.page.evaluate(() => new Promise(resolve => {
        document.addEventListener("securitypolicyviolation", () => resolve(window.inlineRan === true), { once: true });
        const script = document.createElement("script");
        script.textContent = "window.inlineRan = true;";
        document.head.append(script);
    }));
    check(!ran, "an inline script ran");
    // The browser reports the refused script; it is the one this test added.
    s.errors = s.errors.filter(error => !/inline script violates the following Content Security Policy/.test(error));
});

await runDriver(tests);
