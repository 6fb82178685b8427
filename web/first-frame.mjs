// Time to the game's first frame over a throttled connection, cold (a fresh profile) and warm
// (the same profile again, the files from the worker's cache), in headless Chromium at a
// phone's size. A measurement, not a test: it prints the figures.
//
//   node web/first-frame.mjs [SITE_DIR] [--mbit 9] [--latency 70] [--runs 3]
import { chromium } from 'playwright-core';
import { createSiteServer } from './server.mjs';

const args = process.argv.slice(2);
let site = 'build/web/site', mbit = 9, latency = 70, runs = 3;
for (let i = 0; i < args.length; ++i) {
  if (args[i] === '--mbit') mbit = Number(args[++i]);
  else if (args[i] === '--latency') latency = Number(args[++i]);
  else if (args[i] === '--runs') runs = Number(args[++i]);
  else site = args[i];
}
const server = createSiteServer(site);
await new Promise((ok) => server.listen(0, '127.0.0.1', ok));
const base = `http://127.0.0.1:${server.address().port}/`;
const browser = await chromium.launch({ executablePath: process.env.CASTRA_CHROMIUM || '/usr/bin/chromium',
  args: ['--no-sandbox', '--enable-unsafe-swiftshader', '--autoplay-policy=no-user-gesture-required'] });
const bytesPerSecond = (mbit * 1e6) / 8;
const firstFrame = async (page) => {
  const cdp = await page.context().newCDPSession(page);
  await cdp.send('Network.enable');
  await cdp.send('Network.emulateNetworkConditions', { offline: false, latency,
    downloadThroughput: bytesPerSecond, uploadThroughput: bytesPerSecond / 4 });
  return cdp;
};
const wait = (page) => page.waitForFunction(() => window.castraTimes && window.castraTimes.firstFrame !== null,
  null, { timeout: 120000 }).then(() => page.evaluate(() => Math.round(window.castraTimes.firstFrame)));
const cold = [], warm = [];
try {
  for (let r = 0; r < runs; ++r) {
    const context = await browser.newContext({ viewport: { width: 844, height: 390 }, deviceScaleFactor: 3,
      isMobile: true, hasTouch: true });
    const page = await context.newPage();
    await firstFrame(page);
    await page.goto(base, { waitUntil: 'commit' });
    cold.push(await wait(page));
    await page.waitForFunction(() => window.castraOffline === 'kept', null, { timeout: 120000 });
    await page.reload({ waitUntil: 'commit' });
    warm.push(await wait(page));
    await context.close();
  }
} finally {
  await browser.close();
  server.close();
}
const median = (v) => [...v].sort((a, b) => a - b)[Math.floor(v.length / 2)];
console.log(`first frame at ${mbit} Mbit/s, ${latency} ms, 844 x 390 at 3 (ms after navigation):`);
console.log(`  cold (nothing cached): ${cold.join(', ')}  median ${median(cold)}`);
console.log(`  warm (from the worker): ${warm.join(', ')}  median ${median(warm)}`);
