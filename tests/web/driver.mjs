// What the browser drivers share: a table of tests by name, and the command line that names
// them or runs one of them on a built site.
//
// Usage: DRIVER --site FOLDER NAME   runs one test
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

// The command line: `{ site, name }` of the test to run, or the exit status once the tests have
// been listed or the usage told.
export function commandLine(tests) {
    const args = process.argv.slice(2);
    if (args[0] === "--list") {
        console.log(Object.keys(tests).join("\n"));
        return 0;
    }
    const siteAt = args.indexOf("--site");
    const site = siteAt >= 0 ? args[siteAt + 1] : undefined;
    const name = args.filter((_, i) => i !== siteAt && i !== siteAt + 1)[0];
    if (!site || !tests[name]) {
        console.error(`usage: ${path.basename(process.argv[1])} --site FOLDER NAME | --list`);
        return 2;
    }
    return { site, name };
}

async function runOne(tests) {
    const chosen = commandLine(tests);
    if (typeof chosen === "number")
        return chosen;
    const { site, name } = chosen;
    const { body, options } = tests[name];
    const copy = options.ownSite ? mkdtempSync(path.join(tmpdir(), "hangman-site-")) : null;
    if (copy)
        cpSync(site, copy, { recursive: true });
    // Only a test run needs the browser (npm ci in tests/web); listing the tests does not.
    const { Session } = await import("./session.mjs");
    try {
        const session = await Session.start(copy ?? site, options);
        try {
            await body(session);
            check(session.errors.length === 0, `the page reported errors: ${session.errors.join("; ")}`);
            console.log(`${name}: passed`);
            return 0;
        } catch (error) {
            console.error(`${name}: FAILED: ${error.message}`);
            if (error.name !== "CheckFailed")
                console.error(error.stack);
            return 1;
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
