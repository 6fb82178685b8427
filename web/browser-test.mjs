// The browser test: Debian's Chromium, driven by playwright-core, plays the WebAssembly build
// with a finger at a phone's landscape size and at 1280 x 720, checks what the game says through
// its state dump, and writes a screenshot of each step.
//
//   node web/browser-test.mjs SITE_DIR OUT_DIR
//
// It serves SITE_DIR itself on 127.0.0.1 (a port the system picks) and closes the browser and
// the server whatever happens; the whole run is bounded by a deadline.
import { chromium } from 'playwright-core';
import http from 'node:http';
import fs from 'node:fs';
import path from 'node:path';

const [siteDir, outDir] = process.argv.slice(2);
if (!siteDir || !outDir) {
  console.error('usage: node web/browser-test.mjs SITE_DIR OUT_DIR');
  process.exit(2);
}
fs.mkdirSync(outDir, { recursive: true });
const DEADLINE_MS = Number(process.env.CASTRA_WEB_TEST_SECONDS || 240) * 1000;

const types = { '.html': 'text/html', '.js': 'text/javascript', '.wasm': 'application/wasm',
  '.data': 'application/octet-stream' };
const server = http.createServer((req, res) => {
  const name = decodeURIComponent(new URL(req.url, 'http://x').pathname).replace(/^\/+/, '') || 'index.html';
  if (name === 'no-game-here') { // a page of the same site without the game
    res.writeHead(200, { 'Content-Type': 'text/html' });
    res.end('<!doctype html><title>nothing</title><link rel="icon" href="data:,">');
    return;
  }
  const file = path.resolve(siteDir, path.normalize(name));
  if (!file.startsWith(path.resolve(siteDir)) || !fs.existsSync(file) || !fs.statSync(file).isFile()) {
    res.writeHead(404);
    res.end();
    return;
  }
  res.writeHead(200, { 'Content-Type': types[path.extname(file)] || 'application/octet-stream',
    'Cache-Control': 'no-store' });
  fs.createReadStream(file).pipe(res);
});

let browser = null;
const failures = [];
const figures = {};
function check(ok, what) {
  console.log(`${ok ? 'ok  ' : 'FAIL'} ${what}`);
  if (!ok) failures.push(what);
}

async function main(base) {
  browser = await chromium.launch({
    executablePath: process.env.CASTRA_CHROMIUM || '/usr/bin/chromium',
    headless: true,
    timeout: 30000,
    args: ['--no-sandbox', '--enable-unsafe-swiftshader', '--autoplay-policy=no-user-gesture-required',
      // A mark of this run, by which web/test finds the browser it must end.
      ...(process.env.CASTRA_WEB_TEST_MARK ? [`--${process.env.CASTRA_WEB_TEST_MARK}`] : [])],
  });
  const sizes = [
    { name: 'phone', viewport: { width: 844, height: 390 }, deviceScaleFactor: 3, isMobile: true },
    { name: 'desktop', viewport: { width: 1280, height: 720 }, deviceScaleFactor: 1, isMobile: false },
  ];
  for (const size of sizes) await playCamp(base, size);
  await storageRefused(base);
  await plainMessages(base);
}

// ---- one page of the game ---------------------------------------------------------------
class Game {
  constructor(page, label) {
    this.page = page;
    this.label = label;
    this.step = 0;
    this.errors = [];
    page.on('pageerror', (e) => this.errors.push(String(e)));
    page.on('console', (m) => { if (m.type() === 'error') this.errors.push(m.text()); });
  }
  state() { return this.page.evaluate(() => window.castraState && window.castraState()); }
  async waitFor(what, test, timeout = 15000) {
    const t0 = Date.now();
    for (;;) {
      const s = await this.state();
      if (s && test(s)) return s;
      if (Date.now() - t0 > timeout) {
        const seen = s ? `scene ${s.scene}, buildings ${Game.cw(s, 'BuildingCreator.nBuildings')}, ` +
          `log ${JSON.stringify(s.log.slice(-4))}` : 'no state';
        throw new Error(`${this.label}: timed out waiting for ${what} (${seen})`);
      }
      await this.page.waitForTimeout(50);
    }
  }
  frames(n) { // n of the game's frames
    return this.page.evaluate((n) => new Promise((done) => {
      let left = n;
      const tick = () => (--left <= 0 ? done() : requestAnimationFrame(tick));
      requestAnimationFrame(tick);
    }), n);
  }
  async shot(what) {
    const file = path.join(outDir, `${this.label}-${++this.step}-${what}.png`);
    await this.page.screenshot({ path: file, scale: 'css' });
  }
  static object(s, name) { return s.objects.find((o) => o.name === name); }
  static cw(s, name) { return s.classWide[name]; }
  // A widget's centre in the page's CSS pixels.
  async centre(name) {
    const s = await this.state();
    const o = Game.object(s, name);
    if (!o || !o.active || !o.rect) throw new Error(`${this.label}: ${name} is not on screen`);
    const k = await this.page.evaluate((w) => w / window.innerWidth, s.screen.w);
    return { x: (o.rect[0] + o.rect[2] / 2) / k, y: (o.rect[1] + o.rect[3] / 2) / k };
  }
  async tap(name) {
    const p = await this.centre(name);
    await this.page.touchscreen.tap(p.x, p.y);
    await this.frames(4);
  }
  // The advisor's dialogs are closed with their OK button, as a player does.
  async closeDialogs() {
    for (let i = 0; i < 6; ++i) {
      const s = await this.state();
      const dialog = s.objects.find((o) => o.active && /^Legatus\w*OK$/.test(o.name) && o.rect);
      if (!dialog) return;
      await this.tap(dialog.name);
      await this.frames(10);
    }
  }
  async touches(type, points) {
    const cdp = this.cdp || (this.cdp = await this.page.context().newCDPSession(this.page));
    await cdp.send('Input.dispatchTouchEvent', {
      type, touchPoints: points.map((p, i) => ({ x: p.x, y: p.y, id: i, radiusX: 4, radiusY: 4, force: 1 })),
    });
  }
  async drag(from, to, steps) {
    await this.touches('touchStart', [from]);
    for (let i = 1; i <= steps; ++i) {
      const t = i / steps;
      await this.touches('touchMove', [{ x: from.x + (to.x - from.x) * t, y: from.y + (to.y - from.y) * t }]);
      await this.frames(1);
    }
    await this.touches('touchEnd', []);
    await this.frames(4);
  }
  async pinch(centre, d1, d2, steps) {
    const at = (d) => [{ x: centre.x - d / 2, y: centre.y }, { x: centre.x + d / 2, y: centre.y }];
    await this.touches('touchStart', at(d1));
    for (let i = 1; i <= steps; ++i) {
      await this.touches('touchMove', at(d1 + (d2 - d1) * (i / steps)));
      await this.frames(1);
    }
    await this.touches('touchEnd', []);
    await this.frames(4);
  }
}

async function playCamp(base, size) {
  const context = await browser.newContext({ viewport: size.viewport, deviceScaleFactor: size.deviceScaleFactor,
    isMobile: size.isMobile, hasTouch: true });
  try {
    const page = await context.newPage();
    const game = new Game(page, size.name);
    await page.goto(base, { waitUntil: 'load' });
    await page.waitForFunction(() => window.castraTimes && window.castraTimes.firstFrame !== null, null,
      { timeout: 20000 });
    const times = await page.evaluate(() => window.castraTimes);
    const first = times.firstFrame;
    figures[`${size.name}.firstFrameMs`] = Math.round(first);
    figures[`${size.name}.runtimeReadyMs`] = Math.round(times.runtime);
    console.log(`     ${size.name}: first frame drawn ${Math.round(first)} ms after navigation ` +
      `(data and code ready at ${Math.round(times.runtime)} ms)`);

    let s = await game.waitFor('the camp', (s) => s.scene === 'sc1');
    check(s.log.includes('Scene loaded: intro'), `${size.name}: the intro gives way to the camp`);
    const k = s.screen.w / size.viewport.width;
    check(Math.abs(k - size.deviceScaleFactor) < 0.01,
      `${size.name}: the game draws at the screen's own pixels (${s.screen.w} x ${s.screen.h})`);
    await game.frames(30);
    await game.shot('camp');
    await game.closeDialogs();

    await game.tap('ShopButton');
    s = await game.waitFor('the shop', (s) => Game.object(s, 'ShopWindow').active);
    check(true, `${size.name}: a tap on the shop button opens the shop`);
    await game.shot('shop');

    const gold = Game.cw(s, 'Stats.gold');
    await game.tap('OfferTentButton');
    s = await game.waitFor('the pad', (s) => Game.object(s, 'BuildingOK').active);
    await game.shot('tent-on-pad');
    await game.tap('BuildingOK');
    s = await game.waitFor('the tent', (s) => Game.cw(s, 'BuildingCreator.nBuildings') === 1);
    check(Game.cw(s, 'BuildingCreator.buildingtype')[0] === 0 && Game.cw(s, 'Stats.gold') < gold,
      `${size.name}: a tap on Build and on the tick places a tent, paid for`);
    await game.frames(10);
    await game.shot('tent-placed');

    // One finger pans the camp; two fingers pinch it.
    const cam0 = Game.object(s, 'Main Camera');
    const mid = { x: size.viewport.width * 0.5, y: size.viewport.height * 0.55 };
    await game.drag(mid, { x: mid.x - size.viewport.width * 0.2, y: mid.y - size.viewport.height * 0.15 }, 12);
    s = await game.state();
    const cam1 = Game.object(s, 'Main Camera');
    check(Math.hypot(cam1.x - cam0.x, cam1.y - cam0.y) > 5,
      `${size.name}: a one-finger drag pans the camp (camera ${cam0.x},${cam0.y} -> ${cam1.x},${cam1.y})`);
    check(Game.cw(s, 'BuildingCreator.nBuildings') === 1, `${size.name}: the drag placed nothing`);
    await game.pinch(mid, size.viewport.height * 0.2, size.viewport.height * 0.7, 12);
    s = await game.state();
    const cam2 = Game.object(s, 'Main Camera');
    check(cam2.zoom !== cam1.zoom, `${size.name}: a two-finger pinch zooms the camp (zoom ${cam1.zoom} -> ${cam2.zoom})`);
    await game.frames(10);
    await game.shot('panned-zoomed');

    // The back key: Escape, and the browser's back gesture, ask whether to leave.
    for (const [how, press] of [['Escape', () => page.keyboard.press('Escape')],
      ['the back gesture', () => page.evaluate(() => history.back())]]) {
      await press();
      s = await game.waitFor(`the question to leave after ${how}`, (s) => Game.object(s, 'LegatusExit').active);
      await game.tap('LegatusExitStay');
      s = await game.waitFor('the question closed', (s) => !Game.object(s, 'LegatusExit').active);
      check(s.scene === 'sc1' && page.url().startsWith(base), `${size.name}: ${how} is the back key`);
    }

    // The frame work of the camp, over two seconds of it once what the zoom asked is drawn.
    await game.frames(60);
    await page.evaluate(() => window.castraFrameStats(true));
    await game.frames(120);
    const stats = await page.evaluate(() => window.castraFrameStats());
    figures[`${size.name}.frameWork`] = stats;
    console.log(`     ${size.name}: camp frame work ${stats.meanMs} ms mean, ${stats.p95Ms} ms p95, ${stats.maxMs} ms max`);

    // Reloading the page finds the tent again.
    await page.reload({ waitUntil: 'load' });
    s = await game.waitFor('the camp after reload', (s) => s.scene === 'sc1' &&
      Game.cw(s, 'BuildingCreator.nBuildings') >= 1, 20000);
    check(Game.cw(s, 'BuildingCreator.buildingtype')[0] === 0, `${size.name}: after a reload the tent is still there`);
    await game.frames(30);
    await game.shot('reloaded');

    // Hidden, the game saves at once; shown again, it goes on.
    const savesBefore = s.log.filter((l) => l.startsWith('GameSaved:')).length;
    const syncsBefore = await page.evaluate(() => Module.castraSaveSyncs);
    // Headless Chromium keeps every tab visible: the page is told it is hidden, then shown,
    // as the browser tells it when a phone goes to its home screen and back.
    const setVisibility = (hidden) => page.evaluate((hidden) => {
      Object.defineProperty(document, 'hidden', { value: hidden, configurable: true });
      Object.defineProperty(document, 'visibilityState', { value: hidden ? 'hidden' : 'visible', configurable: true });
      document.dispatchEvent(new Event('visibilitychange'));
    }, hidden);
    await setVisibility(true);
    const hidden = await page.evaluate(() => document.visibilityState);
    await page.waitForTimeout(300);
    await setVisibility(false);
    await page.waitForFunction((n) => Module.castraSaveSyncs > n, syncsBefore, { timeout: 10000 }).catch(() => {});
    s = await game.state();
    const savesAfter = s.log.filter((l) => l.startsWith('GameSaved:')).length;
    const stored = await page.evaluate(() => new Promise((done) => {
      const req = indexedDB.open('/save');
      req.onerror = () => done(null);
      req.onsuccess = () => {
        const get = req.result.transaction('FILE_DATA').objectStore('FILE_DATA').get('/save/LegatusSave.txt');
        get.onsuccess = () => done(get.result ? new TextDecoder().decode(get.result.contents) : null);
        get.onerror = () => done(null);
      };
    }));
    check(hidden === 'hidden' && savesAfter > savesBefore && stored !== null && stored.length > 0,
      `${size.name}: hiding the tab saves the game into IndexedDB (${hidden}, saves ${savesBefore} -> ${savesAfter})`);
    await game.frames(10);
    check((await game.state()).frame > s.frame, `${size.name}: shown again, the game goes on`);

    check(game.errors.length === 0, `${size.name}: no errors on the page${game.errors.length ? ': ' + game.errors.join('; ') : ''}`);

    // A damaged save in IndexedDB is read like any damaged save. It is put there while no
    // page of the game is open (the game saves on its way out), by a page of the same site.
    await page.close();
    const blank = await context.newPage();
    await blank.goto(base + 'no-game-here', { waitUntil: 'load' });
    const put = await blank.evaluate(() => new Promise((done) => {
      const req = indexedDB.open('/save');
      req.onerror = () => done(false);
      req.onsuccess = () => {
        const tx = req.result.transaction('FILE_DATA', 'readwrite');
        tx.objectStore('FILE_DATA').put({ timestamp: new Date(), mode: 33188,
          contents: new TextEncoder().encode('###garbage\u0000\u00ff not a save\n###BUILDINGS###\n1,x\n') },
        '/save/LegatusSave.txt');
        tx.oncomplete = () => done(true);
        tx.onerror = () => done(false);
      };
    }));
    await blank.close();
    const again = await context.newPage();
    const game2 = new Game(again, size.name);
    await again.goto(base, { waitUntil: 'load' });
    s = await game2.waitFor('the camp after a damaged save', (s) => s.scene === 'sc1', 20000);
    await game2.frames(30);
    s = await game2.state();
    const damage = s.log.filter((l) => /^Save file line/.test(l));
    check(put && damage.length > 0 && s.frame > 30 && Game.cw(s, 'BuildingCreator.nBuildings') === 0 &&
      game2.errors.length === 0,
      `${size.name}: a damaged save in IndexedDB is read as one, and the game goes on (${damage.join(' | ')})`);
    game2.step = game.step;
    await game2.shot('damaged-save');
  } finally {
    await context.close();
  }
}

// A browser that refuses IndexedDB (private mode, no quota): the game runs and says so once.
async function storageRefused(base) {
  const context = await browser.newContext({ viewport: { width: 844, height: 390 }, deviceScaleFactor: 2,
    isMobile: true, hasTouch: true });
  try {
    await context.addInitScript(() => {
      IDBFactory.prototype.open = function () { throw new DOMException('refused', 'SecurityError'); };
    });
    const page = await context.newPage();
    const game = new Game(page, 'no-storage');
    await page.goto(base, { waitUntil: 'load' });
    let s = await game.waitFor('the camp', (s) => s.scene === 'sc1', 20000);
    await game.frames(60);
    s = await game.state();
    const told = s.log.filter((l) => l.startsWith('Progress cannot be kept')).length;
    const notice = await page.evaluate(() => document.getElementById('notice').textContent);
    await game.shot('no-storage');
    check(told === 1 && /cannot be kept/.test(notice) && s.frame > 60,
      `no storage: the game runs and says once that progress cannot be kept`);
    await game.closeDialogs();
    await game.tap('ShopButton');
    s = await game.waitFor('the shop', (s) => Game.object(s, 'ShopWindow').active);
    check(game.errors.length === 0, `no storage: the game goes on without errors${game.errors.length ? ': ' + game.errors.join('; ') : ''}`);
  } finally {
    await context.close();
  }
}

// A browser without WebGL or WebAssembly gets a plain message instead of a broken page; a phone
// held upright is asked to turn sideways.
async function plainMessages(base) {
  const cases = [
    ['no WebGL', () => {
      const get = HTMLCanvasElement.prototype.getContext;
      HTMLCanvasElement.prototype.getContext = function (kind, ...rest) {
        return /webgl/.test(kind) ? null : get.call(this, kind, ...rest);
      };
    }, /needs a browser with WebGL/],
    ['no WebAssembly', () => { delete window.WebAssembly; }, /needs a browser with WebAssembly/],
  ];
  for (const [name, script, expected] of cases) {
    const context = await browser.newContext({ viewport: { width: 844, height: 390 }, hasTouch: true });
    try {
      await context.addInitScript(script);
      const page = await context.newPage();
      let loaded = false;
      page.on('request', (r) => { if (/castra\.(js|wasm|data)$/.test(r.url())) loaded = true; });
      await page.goto(base, { waitUntil: 'load' });
      const text = await page.evaluate(() => document.getElementById('problem').offsetParent !== null &&
        document.getElementById('problem-text').textContent);
      check(expected.test(text || '') && !loaded, `${name}: the page says so plainly and loads nothing`);
    } finally {
      await context.close();
    }
  }
  const context = await browser.newContext({ viewport: { width: 390, height: 844 }, deviceScaleFactor: 3,
    isMobile: true, hasTouch: true });
  try {
    const page = await context.newPage();
    await page.goto(base, { waitUntil: 'load' });
    const shown = await page.evaluate(() => getComputedStyle(document.getElementById('turn')).display);
    await page.screenshot({ path: path.join(outDir, 'upright.png'), scale: 'css' });
    check(shown === 'flex', 'a phone held upright is asked to turn sideways');
  } finally {
    await context.close();
  }
}

let timer = null;
const outcome = await new Promise((resolve) => {
  timer = setTimeout(() => resolve(new Error(`the browser test took more than ${DEADLINE_MS / 1000} s`)), DEADLINE_MS);
  server.listen(0, '127.0.0.1', () => {
    const base = `http://127.0.0.1:${server.address().port}/`;
    main(base).then(() => resolve(null), (e) => resolve(e));
  });
});
clearTimeout(timer);
if (outcome) failures.push(String(outcome && outcome.stack || outcome));
if (browser) await Promise.race([browser.close().catch(() => {}), new Promise((r) => setTimeout(r, 5000))]);
server.close();
fs.writeFileSync(path.join(outDir, 'figures.json'), JSON.stringify(figures, null, 2) + '\n');
if (failures.length) {
  console.log(`browser test: ${failures.length} check(s) failed`);
  for (const f of failures) console.log(`  ${f}`);
  process.exit(1);
}
console.log('browser test: every check passed');
process.exit(0);
