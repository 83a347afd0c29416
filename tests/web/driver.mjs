// What every driver of browser tests shares: a table of named tests, each run in a browser
// session of its own (session.mjs), and the command line.
//
// Usage: DRIVER --site FOLDER NAME   runs one test
//        DRIVER --list               names the tests, one a line
import { check } from "./checks.mjs";

// The table and the call that adds a test to it, with the session's options.
export function testTable() {
    const tests = {};
    return [tests, (name, body, options = {}) => { tests[name] = { body, options }; }];
}

export async function runTests(tests) {
    const args = process.argv.slice(2);
    if (args[0] === "--list") {
        console.log(Object.keys(tests).join("\n"));
        return 0;
    }
    const siteAt = args.indexOf("--site");
    const site = siteAt >= 0 ? args[siteAt + 1] : undefined;
    const name = args.filter((_, i) => i !== siteAt && i !== siteAt + 1)[0];
    if (!site || !tests[name]) {
        console.error("usage: DRIVER --site FOLDER NAME | --list");
        return 2;
    }
    const { body, options } = tests[name];
    // Only a test run needs the browser (npm ci in tests/web); listing the tests does not.
    const { Session } = await import("./session.mjs");
    const session = await Session.start(site, options);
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
}
