// What the browser drivers share: a table of tests by name, and the command line that names
// them or runs one of them on a built site.
//
// Usage: DRIVER --site FOLDER NAME   runs one test on the folder, served by the relay
//        DRIVER --address URL NAME   runs one test on the game served there (scripts/play --web)
//        DRIVER --list               names the tests, one a line
import { cpSync, mkdtempSync, rmSync } from "node:fs";
import { tmpdir } from "node:os";
import path from "node:path";

import { check } from "./checks.mjs";

// A test's options: `scale` and `viewport` for the browser; `ownSite`, to play a copy of the
// site that the test may change, as a web server's folder is changed by a new release.
export function testTable() {
    const tests = {};
    const test = (name, body, options = {}) => { tests[name] = { body, options }; };
    return { tests, test };
}

// The command line: `{ site, name }` (or `{ address, name }`) of the test to run, or the exit
// status once the tests have been listed or the usage told.
export function commandLine(tests, { address: takesAddress = false } = {}) {
    const args = process.argv.slice(2);
    if (args[0] === "--list") {
        console.log(Object.keys(tests).join("\n"));
        return 0;
    }
    const option = args[0];
    const value = args[1];
    const name = args[2];
    const known = option === "--site" || (takesAddress && option === "--address");
    if (!known || !value || !tests[name] || args.length !== 3) {
        console.error(`usage: ${path.basename(process.argv[1])} --site FOLDER NAME${takesAddress ? " | --address URL NAME" : ""} | --list`);
        return 2;
    }
    return option === "--site" ? { site: value, name } : { address: value, name };
}

// Runs one test's body and says how it went, as every driver says it: its exit status, 0 when
// it passed.
export async function reported(name, body) {
    try {
        await body();
        console.log(`${name}: passed`);
        return 0;
    } catch (error) {
        console.error(`${name}: FAILED: ${error.message}`);
        if (error.name !== "CheckFailed")
            console.error(error.stack);
        return 1;
    }
}

async function runOne(tests) {
    const chosen = commandLine(tests, { address: true });
    if (typeof chosen === "number")
        return chosen;
    const { site, address, name } = chosen;
    const { body, options } = tests[name];
    check(!(address && options.ownSite), `${name} changes the site it plays, which a served address does not let it`);
    const copy = options.ownSite ? mkdtempSync(path.join(tmpdir(), "hangman-site-")) : null;
    if (copy)
        cpSync(site, copy, { recursive: true });
    // Only a test run needs the browser (npm ci in tests/web); listing the tests does not.
    const { Session } = await import("./session.mjs");
    try {
        const session = await Session.start(copy ?? site, { ...options, address });
        try {
            return await reported(name, async () => {
                await body(session);
                check(session.errors.length === 0, `the page reported errors: ${session.errors.join("; ")}`);
            });
        } finally {
            await session.stop();
        }
    } finally {
        if (copy)
            rmSync(copy, { recursive: true, force: true });
    }
}

export async function runDriver(tests) {
    process.exitCode = await runOne(tests);
}
