// Lighthouse (npm, pinned at 12.2.3: 13 wants a newer Node.js than Debian's) on Debian's
// Chromium, for the play-tests and the bench alike: one run of a page, in the mobile profile (a
// mid-range phone on slow 4G, the CPU four times slower) or the desktop one, with its four
// scores and the timings the bench holds budgets on.
import { createRequire } from "node:module";
import path from "node:path";
import { fileURLToPath } from "node:url";

const here = path.dirname(fileURLToPath(import.meta.url));
const require = createRequire(path.join(here, "package.json"));
const BROWSER = process.env.HANGMAN_CHROMIUM || "/usr/bin/chromium";

// `formFactor`: "mobile" or "desktop". The scores from 0 to 100; the times in milliseconds.
export async function lighthouse(url, formFactor) {
    const { default: run } = await import(require.resolve("lighthouse"));
    const { launch } = await import(require.resolve("chrome-launcher"));
    const config = formFactor === "desktop"
        ? (await import(require.resolve("lighthouse/core/config/desktop-config.js"))).default
        : undefined;
    const chrome = await launch({
        chromePath: BROWSER,
        chromeFlags: ["--headless=new", "--no-sandbox", "--disable-gpu", "--no-first-run", "--disable-background-networking",
            "--disable-component-update", "--disable-sync"],
    });
    try {
        const result = await run(url, {
            port: chrome.port, output: "json", logLevel: "error",
            onlyCategories: ["performance", "accessibility", "best-practices", "seo"],
        }, config);
        const { categories, audits } = result.lhr;
        const score = name => Math.round(categories[name].score * 100);
        const below = Object.values(categories).flatMap(category => category.auditRefs
            .filter(ref => ref.weight > 0 && audits[ref.id].score !== null && audits[ref.id].score < 1)
            .map(ref => `${category.id}: ${ref.id} (${audits[ref.id].score})`));
        return {
            performance: score("performance"), accessibility: score("accessibility"),
            bestPractices: score("best-practices"), seo: score("seo"),
            largestContentfulPaint: audits["largest-contentful-paint"].numericValue,
            interactive: audits.interactive.numericValue,
            totalBlockingTime: audits["total-blocking-time"].numericValue,
            legibleText: audits["font-size"].score,
            below,
        };
    } finally {
        await chrome.kill();
    }
}
