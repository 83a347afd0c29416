import { chromium } from "playwright-core";
import { serve } from "./session.mjs";
const { server, address } = await serve(process.argv[2]);
const browser = await chromium.launch({ executablePath: "/usr/bin/chromium", args: ["--disable-gpu"] });
for (let i = 0; i < 2; ++i) {
  const context = await browser.newContext();
  await context.addInitScript(() => { window.__f = null; document.addEventListener("focusin", () => { window.__f ??= performance.now(); }, true); window.__marks = []; const o = new MutationObserver(() => {}); });
  const page = await context.newPage();
  await page.goto(address, { waitUntil: "load" });
  await page.waitForFunction(() => window.Module?.calledRun);
  console.log(await page.evaluate(() => ({ focus: window.__f, fcp: performance.getEntriesByName("first-contentful-paint")[0]?.startTime,
    dcl: performance.getEntriesByType("navigation")[0].domContentLoadedEventEnd, res: performance.getEntriesByType("resource").map(r => `${r.name.split("/").pop()} ${Math.round(r.startTime)}-${Math.round(r.responseEnd)}`) })));
  await context.close();
}
await browser.close(); server.kill();
