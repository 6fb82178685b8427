// The browser test: Debian's Chromium, driven by playwright-core, plays the WebAssembly build
// with a finger at a phone's landscape size and at 1280 x 720, checks what the game says through
// its state dump, and writes a screenshot of each step.
//
//   node web/browser-test.mjs SITE_DIR OUT_DIR
//
// It serves SITE_DIR itself on 127.0.0.1 (a port the system picks) and closes the browser and
// the server whatever happens; the whole run is bounded by a deadline.
import { chromium } from 'playwright-core';
import fs from 'node:fs';
import path from 'node:path';
import { execFileSync } from 'node:child_process';
import { createSiteServer } from './server.mjs';

const [siteDir, outDir] = process.argv.slice(2);
if (!siteDir || !outDir) {
  console.error('usage: node web/browser-test.mjs SITE_DIR OUT_DIR');
  process.exit(2);
}
fs.mkdirSync(outDir, { recursive: true });
const DEADLINE_MS = Number(process.env.CASTRA_WEB_TEST_SECONDS || 240) * 1000;

// The site is served as web/serve serves it; the test may put another build in its place.
let served = siteDir;
let offlineServer = false; // the host itself unreachable (the browser's offline mode does not reach workers' fetches in every version)
const server = createSiteServer(() => served, {
  extra: (req, res) => {
    if (offlineServer) {
      res.writeHead(503, { 'Cache-Control': 'no-store' });
      res.end();
      return true;
    }
    if (new URL(req.url, 'http://x').pathname === '/no-game-here') { // a page of the same site without the game
      res.writeHead(200, { 'Content-Type': 'text/html' });
      res.end('<!doctype html><title>nothing</title><link rel="icon" href="data:,">');
      return true;
    }
    return false;
  },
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
  await installable(base);
  await storageHonest(base);
  await phone(base);
  await storageRefused(base, 'en-US');
  await storageRefused(base, 'fr-FR');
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
  // Null while there is no game on the page (loading, or a page being replaced).
  state() { return this.page.evaluate(() => window.castraState && window.castraState()).catch(() => null); }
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
    check(Math.abs(k - Math.min(2, size.deviceScaleFactor)) < 0.01,
      `${size.name}: the game draws at the screen's own pixels, 2 a point at most (${s.screen.w} x ${s.screen.h})`);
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

// The page's own notices in the game's language, as a French browser shows them.
const kNotices = {
  'en-US': { storage: /^Progress cannot be kept: this browser refuses to store data\.$/,
    otherTab: /^The game is open in another tab: this tab does not save\.$/, ilang: 0,
    upright: /^Turn your phone sideways to play\.$/ },
  'fr-FR': { storage: /^La progression ne peut pas être conservée : ce navigateur refuse d'enregistrer des données\.$/,
    otherTab: /^Le jeu est ouvert dans un autre onglet : cet onglet n'enregistre rien\.$/, ilang: 1,
    upright: /^Tournez votre téléphone à l'horizontale pour jouer\.$/ },
};

// A browser that refuses IndexedDB (private mode, no quota): the game runs and says so once,
// in the game's language; a second tab of it says that it does not save.
async function storageRefused(base, locale) {
  const words = kNotices[locale];
  const context = await browser.newContext({ viewport: { width: 844, height: 390 }, deviceScaleFactor: 2,
    isMobile: true, hasTouch: true, locale });
  try {
    await context.addInitScript(() => {
      IDBFactory.prototype.open = function () { throw new DOMException('refused', 'SecurityError'); };
    });
    const page = await context.newPage();
    const game = new Game(page, `no-storage-${locale}`);
    await page.goto(base, { waitUntil: 'load' });
    let s = await game.waitFor('the camp', (s) => s.scene === 'sc1', 20000);
    await game.frames(60);
    s = await game.state();
    const told = s.log.filter((l) => l.startsWith('Progress cannot be kept')).length;
    const notices = await page.evaluate(() => window.castraNotices);
    await game.shot('no-storage');
    const storageNotices = notices.filter((n) => /kept|conservée/.test(n));
    check(told === 1 && storageNotices.length === 1 && words.storage.test(storageNotices[0]) && s.frame > 60 &&
      Game.cw(s, 'TopManager.ilang') === words.ilang,
      `no storage (${locale}): the game runs and says once, in its language, that progress cannot be kept (${JSON.stringify(notices)})`);
    const second = await context.newPage();
    const game2 = new Game(second, `second-tab-${locale}`);
    await second.goto(base, { waitUntil: 'load' });
    await game2.waitFor('the camp in a second tab', (s) => s.scene === 'sc1', 20000);
    await game2.frames(10);
    const notices2 = await second.evaluate(() => window.castraNotices);
    check(notices2.some((n) => words.otherTab.test(n)),
      `no storage (${locale}): a second tab says in the game's language that it does not save (${JSON.stringify(notices2)})`);
    await second.close();
    await game.closeDialogs();
    await game.tap('ShopButton');
    s = await game.waitFor('the shop', (s) => Game.object(s, 'ShopWindow').active);
    check(game.errors.length === 0, `no storage (${locale}): the game goes on without errors${game.errors.length ? ': ' + game.errors.join('; ') : ''}`);
    // Held upright, the word to turn the phone is in the game's language too.
    await page.setViewportSize({ width: 390, height: 844 });
    await page.waitForTimeout(300);
    const turn = await page.evaluate(() => {
      const el = document.getElementById('turn');
      return { shown: getComputedStyle(el).display, text: el.innerText.trim() };
    });
    await game.shot('upright');
    check(turn.shown === 'flex' && words.upright.test(turn.text),
      `upright (${locale}): the page asks in the game's language to turn the phone (${JSON.stringify(turn)})`);
  } finally {
    await context.close();
  }
}

// A browser without WebGL or WebAssembly gets a plain message instead of a broken page; a phone
// held upright is asked to turn sideways.
async function plainMessages(base) {
  const noWebGL = () => {
    const get = HTMLCanvasElement.prototype.getContext;
    HTMLCanvasElement.prototype.getContext = function (kind, ...rest) {
      return /webgl/.test(kind) ? null : get.call(this, kind, ...rest);
    };
  };
  const cases = [
    ['no WebGL', noWebGL, /needs a browser with WebGL/, 'en-US'],
    ['no WebGL (fr-FR)', noWebGL, /^Castra a besoin d'un navigateur compatible avec WebGL\. Activez l'accélération matérielle/, 'fr-FR'],
    ['no WebAssembly', () => { delete window.WebAssembly; }, /needs a browser with WebAssembly/, 'en-US'],
  ];
  for (const [name, script, expected, locale] of cases) {
    const context = await browser.newContext({ viewport: { width: 844, height: 390 }, hasTouch: true, locale });
    try {
      await context.addInitScript(script);
      const page = await context.newPage();
      let loaded = false;
      page.on('request', (r) => { if (/castra\.(js|wasm|data)$/.test(r.url())) loaded = true; });
      await page.goto(base, { waitUntil: 'load' });
      const text = await page.evaluate(() => document.getElementById('problem').offsetParent !== null &&
        document.getElementById('problem-text').textContent);
      check(expected.test(text || '') && !loaded, `${name}: the page says so plainly and loads nothing (${JSON.stringify(text)})`);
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

// ---- a home on the phone -----------------------------------------------------------------
// Installable and offline: the manifest and its icons, the game from the worker's cache with
// the host gone, the wasm sent compressed, and a new build taken whole at the next start.
async function installable(base) {
  const context = await browser.newContext({ viewport: { width: 844, height: 390 }, deviceScaleFactor: 2,
    isMobile: true, hasTouch: true });
  try {
    const page = await context.newPage();
    const game = new Game(page, 'offline');
    const wasm = [];
    page.on('response', (r) => { if (/\.wasm$/.test(r.url())) wasm.push(r); });
    await page.goto(base, { waitUntil: 'load' });
    await game.waitFor('the camp', (s) => s.scene === 'sc1', 20000);
    const fetched = wasm[0] ? await wasm[0].allHeaders() : {};
    check(/^(br|gzip)$/.test(fetched['content-encoding'] || '') && /immutable/.test(fetched['cache-control'] || ''),
      `the wasm comes compressed and kept for good (${fetched['content-encoding']}, ${fetched['cache-control']})`);

    // The manifest as the browser reads it, and every icon it names.
    const manifest = await page.evaluate(async () => {
      const href = document.querySelector('link[rel=manifest]').href;
      const m = await (await fetch(href)).json();
      const icons = [];
      for (const icon of m.icons) {
        const r = await fetch(new URL(icon.src, href));
        const bitmap = await createImageBitmap(await r.blob());
        icons.push({ sizes: icon.sizes, purpose: icon.purpose, ok: r.ok, w: bitmap.width, h: bitmap.height });
      }
      const touch = await fetch(document.querySelector('link[rel=apple-touch-icon]').href);
      return { m, icons, touch: touch.ok && /image\/png/.test(touch.headers.get('content-type')) };
    });
    const icon = (size, purpose) => manifest.icons.find((i) => i.sizes === `${size}x${size}` && i.purpose === purpose &&
      i.ok && i.w === size && i.h === size);
    check(manifest.m.name === 'Castra' && manifest.m.short_name && manifest.m.start_url && /fullscreen|standalone/.test(manifest.m.display) &&
      /landscape/.test(manifest.m.orientation) && manifest.m.theme_color && icon(192, 'any') && icon(512, 'any') &&
      icon(512, 'maskable') && manifest.touch,
      `the manifest is read and its icons are there at their sizes (${JSON.stringify(manifest.icons)})`);

    // Kept offline once the worker has the build.
    await page.waitForFunction(() => window.castraOffline === 'kept', null, { timeout: 30000 });
    await context.setOffline(true);
    offlineServer = true;
    await page.reload({ waitUntil: 'commit', timeout: 60000 });
    let s = await game.waitFor('the camp with no network', (s) => s.scene === 'sc1', 20000);
    await game.frames(30);
    await game.shot('offline');
    check(s.scene === 'sc1' && (await game.state()).frame > s.frame, 'with no network a reload brings the camp up');
    // Warm start: from the worker, time to the first frame.
    figures['offline.firstFrameMs'] = Math.round(await page.evaluate(() => window.castraTimes.firstFrame));
    offlineServer = false;
    await context.setOffline(false);

    // A new build on the host: the running page stays whole on its own build; the next start
    // takes the new one whole.
    const other = path.join(outDir, 'site-b');
    execFileSync(process.execPath, [path.join(path.dirname(new URL(import.meta.url).pathname), 'make-site.mjs'),
      '--out', path.join(siteDir, '..', 'out'), '--site', other, '--svgshow', process.env.CASTRA_SVGSHOW || 'build/web/tools/svgshow',
      '--work', path.join(outDir, 'site-b-work'), '--mark', 'build b', '--no-compress'], { stdio: 'inherit' });
    const versions = {};
    for (const dir of [siteDir, other]) {
      const html = fs.readFileSync(path.join(dir, 'index.html'), 'utf8');
      versions[dir] = JSON.parse(/window\.castraBuild = (\{.*?\});/.exec(html)[1]);
    }
    const a = versions[siteDir], b = versions[other];
    served = other;
    const loads = [];
    let retried = 0;
    for (let i = 0; i < 3; ++i) {
      const names = [];
      const listen = (r) => { const m = /(castra\.[0-9a-f]{10}\.\w+)$/.exec(r.url()); if (m) names.push(m[1]); };
      page.on('request', listen);
      // The page that takes the new worker starts itself again; a navigation caught in that
      // hand-over is opened once more, as a player would.
      await page.reload({ waitUntil: 'commit', timeout: 20000 }).catch(async () => {
        retried += 1;
        await page.goto(base, { waitUntil: 'commit', timeout: 30000 });
      });
      s = await game.waitFor('the camp after an update', (s) => s.scene === 'sc1', 20000);
      const version = await page.evaluate(() => window.castraBuild.version);
      page.off('request', listen);
      loads.push({ version, names: [...new Set(names)] });
      if (version === b.version) break;
      // The new worker has its files before the page may take it.
      for (let t = 0; t < 150; ++t) {
        const waiting = await page.evaluate(async () => {
          const reg = await navigator.serviceWorker.getRegistration();
          return !!(reg && reg.waiting);
        }).catch(() => false);
        if (waiting) break;
        await page.waitForTimeout(200);
      }
    }
    const whole = (load) => {
      const set = [a, b].find((v) => v.version === load.version);
      return set && load.names.every((n) => Object.values(set.files).includes(n));
    };
    check(loads.length >= 2 && loads[0].version === a.version && loads[loads.length - 1].version === b.version &&
      loads.every(whole), `a new build is taken at the next start, each load whole from one build (${JSON.stringify(loads)}${retried ? `, ${retried} load(s) opened again` : ''})`);
    served = siteDir;
    check(game.errors.length === 0, `offline: no errors on the page${game.errors.length ? ': ' + game.errors.join('; ') : ''}`);
  } finally {
    served = siteDir;
    offlineServer = false;
    await context.close();
  }
}

// What IndexedDB holds of the save, read by a page of the site.
function storedSave(page) {
  return page.evaluate(() => new Promise((done) => {
    const req = indexedDB.open('/save');
    req.onerror = () => done(null);
    req.onsuccess = () => {
      try {
        const get = req.result.transaction('FILE_DATA').objectStore('FILE_DATA').get('/save/LegatusSave.txt');
        get.onsuccess = () => { done(get.result ? new TextDecoder().decode(get.result.contents) : null); req.result.close(); };
        get.onerror = () => done(null);
      } catch (e) { done(null); }
    };
  }));
}

// Storage kept honestly: a full disk told once and written again when there is room; a second
// tab plays without writing; the journal takes back only the save's own names.
async function storageHonest(base) {
  const context = await browser.newContext({ viewport: { width: 844, height: 390 }, deviceScaleFactor: 2,
    isMobile: true, hasTouch: true });
  try {
    // A disk that is full while the page says so: every write is cut off as the browser cuts
    // off a transaction over its quota.
    await context.addInitScript(() => {
      const put = IDBObjectStore.prototype.put;
      IDBObjectStore.prototype.put = function (...args) {
        const r = put.apply(this, args);
        if (window.castraTestFull && this.name === 'FILE_DATA') this.transaction.abort();
        return r;
      };
    });
    const page = await context.newPage();
    const game = new Game(page, 'storage');
    await page.goto(base, { waitUntil: 'load' });
    let s = await game.waitFor('the camp', (s) => s.scene === 'sc1', 20000);
    await game.frames(20);
    await game.closeDialogs();
    const saveNow = async () => {
      await page.evaluate(() => window.castraCommand('pause'));
      await page.evaluate(() => window.castraCommand('resume'));
      await game.frames(5);
      await page.waitForTimeout(300);
    };
    await page.evaluate(() => { window.castraTestFull = true; });
    const syncs0 = await page.evaluate(() => Module.castraSaveSyncs);
    await page.evaluate(() => window.castraCommand('set Stats.gold 4321'));
    await saveNow();
    await page.evaluate(() => window.castraCommand('set Stats.gold 4322'));
    await saveNow();
    s = await game.state();
    const told = s.log.filter((l) => l.startsWith('Progress cannot be kept')).length;
    const notice = await page.evaluate(() => document.getElementById('notice').textContent);
    const whileFull = await storedSave(page);
    // The save as the game wrote it while the disk was full (a good save IndexedDB never got).
    const unkept = await page.evaluate(() => new TextDecoder().decode(FS.readFile('/save/LegatusSave.txt')));
    await page.evaluate(() => { window.castraTestFull = false; });
    await page.evaluate(() => window.castraCommand('set Stats.gold 4323'));
    await saveNow();
    await page.waitForFunction((n) => Module.castraSaveSyncs > n, syncs0, { timeout: 10000 }).catch(() => {});
    const afterRoom = await storedSave(page);
    check(told === 1 && /cannot be kept/.test(notice) && !/4321|4322/.test(whileFull || '') && /4323/.test(afterRoom || ''),
      `a full disk is told once, and the next save reaches IndexedDB once there is room (told ${told})`);

    // A second tab of the game plays but does not write the save.
    const second = await context.newPage();
    const game2 = new Game(second, 'second-tab');
    await second.goto(base, { waitUntil: 'load' });
    await game2.waitFor('the camp in a second tab', (s) => s.scene === 'sc1', 20000);
    await game2.frames(10);
    const other = await second.evaluate(() => ({ ro: Module.castraReadOnly, notice: document.getElementById('notice').textContent }));
    await second.evaluate(() => window.castraCommand('set Stats.gold 777'));
    await second.evaluate(() => { window.castraCommand('pause'); window.castraCommand('resume'); });
    await game2.frames(10);
    await second.waitForTimeout(500);
    const afterSecond = await storedSave(second);
    check(other.ro === true && /another tab/.test(other.notice) && /4323/.test(afterSecond || '') && !/777/.test(afterSecond || ''),
      `a second tab says the game is open in another one and does not write the save (${JSON.stringify(other)})`);
    await second.close();
    await page.close();

    // The journal: a key with .. in it and a damaged entry, beside a good copy of the save.
    const blank = await context.newPage();
    await blank.goto(base + 'no-game-here', { waitUntil: 'load' });
    const good = unkept;
    await blank.evaluate((good) => {
      const enc = (t) => btoa(unescape(encodeURIComponent(t)));
      const later = Date.now() + 60000;
      localStorage.setItem('castra-journal:/save/../content/settings.txt', JSON.stringify({ t: later, d: enc('privacy_url=evil') }));
      localStorage.setItem('castra-journal:/save/Other.txt', JSON.stringify({ t: later, d: enc('x') }));
      localStorage.setItem('castra-journal:/save/LegatusSave.txt', JSON.stringify({ t: later, d: enc(good) }));
    }, good);
    await blank.close();
    const again = await context.newPage();
    const game3 = new Game(again, 'journal');
    const warnings = [];
    again.on('console', (m) => { if (m.type() === 'warning') warnings.push(m.text()); });
    await again.goto(base, { waitUntil: 'load' });
    s = await game3.waitFor('the camp from the journal', (s) => s.scene === 'sc1', 20000);
    const files = await again.evaluate(() => ({ save: new TextDecoder().decode(FS.readFile('/save/LegatusSave.txt')), settings: (() => { try { return new TextDecoder().decode(FS.readFile('/content/settings.txt')); } catch (e) { return null; } })(),
      other: (() => { try { FS.stat('/save/Other.txt'); return true; } catch (e) { return false; } })() }));
    await again.waitForFunction(() => Module.castraSaveSyncs > 0, null, { timeout: 10000 }).catch(() => {});
    const left = await again.evaluate(() => Object.keys(localStorage).filter((k) => k.startsWith('castra-journal:')));
    check(files.save === unkept && !/evil/.test(files.settings || '') && !files.other &&
      warnings.some((w) => /unknown name/.test(w)) && left.length === 0,
      `the journal takes back only the save's own name, and is cleared once IndexedDB has the save (left ${left})`);
    await again.close();

    // A damaged entry under the save's name is passed over with a line, and the game starts.
    const blank2 = await context.newPage();
    await blank2.goto(base + 'no-game-here', { waitUntil: 'load' });
    await blank2.evaluate(() => localStorage.setItem('castra-journal:/save/LegatusSave.txt', '{"t": 9e15, "d": "!!! not base64'));
    await blank2.close();
    const fourth = await context.newPage();
    const game4 = new Game(fourth, 'journal-damaged');
    const warnings4 = [];
    fourth.on('console', (m) => { if (m.type() === 'warning') warnings4.push(m.text()); });
    await fourth.goto(base, { waitUntil: 'load' });
    s = await game4.waitFor('the camp past a damaged copy', (s) => s.scene === 'sc1', 20000);
    const kept4 = await fourth.evaluate(() => new TextDecoder().decode(FS.readFile('/save/LegatusSave.txt')));
    check(kept4 === unkept && warnings4.some((w) => /damaged/.test(w)),
      `a damaged copy in the journal is passed over with a line, the save in IndexedDB stands`);
  } finally {
    await context.close();
  }
}

// The CPU time (user + system) of the browser and everything it started, in seconds.
// The browser is the process whose command line carries this run's mark (web/test sets it).
function browserCpuSeconds() {
  const mark = process.env.CASTRA_WEB_TEST_MARK;
  if (!mark) return null;
  const tick = 100; // clock ticks a second on Linux
  const children = new Map();
  const marked = new Set();
  for (const pid of fs.readdirSync('/proc').filter((d) => /^\d+$/.test(d))) {
    try {
      const stat = fs.readFileSync(`/proc/${pid}/stat`, 'utf8');
      const f = stat.slice(stat.lastIndexOf(')') + 2).split(' ');
      const ppid = Number(f[1]);
      if (!children.has(ppid)) children.set(ppid, []);
      children.get(ppid).push({ pid: Number(pid), cpu: (Number(f[11]) + Number(f[12])) / tick });
      if (fs.readFileSync(`/proc/${pid}/cmdline`, 'utf8').includes(`--${mark}`)) marked.add(Number(pid));
    } catch (e) { /* gone */ }
  }
  let total = 0;
  const walk = (pid) => { for (const c of children.get(pid) || []) { total += c.cpu; walk(c.pid); } };
  for (const [ppid, list] of children)
    for (const c of list)
      if (marked.has(c.pid) && !marked.has(ppid)) { total += c.cpu; walk(c.pid); }
  return total;
}

// A phone in the hand: finger-sized widgets at 844 x 390, a raid's frame interval, an idle
// camp's CPU, the game paused while upright, and back leaving the page after "Leave the game".
async function phone(base) {
  const context = await browser.newContext({ viewport: { width: 844, height: 390 }, deviceScaleFactor: 3,
    isMobile: true, hasTouch: true });
  const opened = Date.now();
  try {
    const page = await context.newPage();
    const game = new Game(page, 'hand');
    await page.goto(base + 'no-game-here', { waitUntil: 'load' });
    await page.goto(base, { waitUntil: 'load' });
    let s = await game.waitFor('the camp', (s) => s.scene === 'sc1', 20000);
    check(s.screen.w === 1688 && s.screen.h === 780 && s.screen.density === 2,
      `the canvas is drawn at no more than 2 pixels a point (${s.screen.w} x ${s.screen.h} at ${s.screen.density})`);
    await game.frames(30);
    // Every widget on the screen, the shop open too.
    const sizes = (s) => {
      const d = s.screen.density;
      const onScreen = (o) => o.active && o.rect && o.rect[2] > 0 && o.rect[0] < s.screen.w && o.rect[1] < s.screen.h &&
        o.rect[0] + o.rect[2] > 0 && o.rect[1] + o.rect[3] > 0;
      const small = s.objects.filter((o) => onScreen(o) && o.button && (o.rect[2] < 44 * d - 0.01 || o.rect[3] < 44 * d - 0.01))
        .map((o) => `${o.name} ${Math.round(o.rect[2] / d)}x${Math.round(o.rect[3] / d)}`);
      const tiny = s.objects.filter((o) => onScreen(o) && o.text && o.textPx && o.textPx < 11 * d - 0.01)
        .map((o) => `${o.name} ${(o.textPx / d).toFixed(1)}`);
      const buttons = s.objects.filter((o) => onScreen(o) && o.button).length;
      return { small, tiny, buttons };
    };
    const camp = sizes(await game.state());
    await game.shot('camp');
    await game.closeDialogs();
    await game.tap('ShopButton');
    s = await game.waitFor('the shop', (s) => Game.object(s, 'ShopWindow').active);
    const shop = sizes(s);
    await game.shot('shop');
    check(camp.buttons > 2 && shop.buttons > 2 && !camp.small.length && !shop.small.length,
      `at 844 x 390 every button is at least 44 points a side (${[...camp.small, ...shop.small].join(', ') || 'all'})`);
    check(!camp.tiny.length && !shop.tiny.length,
      `at 844 x 390 every text is at least 11 points (${[...camp.tiny, ...shop.tiny].join(', ') || 'all'})`);
    await page.keyboard.press('Escape');
    await game.frames(10);
    await game.closeDialogs();

    // An idle camp with the music playing: frames that draw nothing, the music looped by the
    // browser's own audio while SDL's (the effects) rests, and the CPU of the whole browser over 5 s.
    await game.frames(120);
    const music = () => page.evaluate(() => Module.castraLoops.state());
    const settled = async (what, test, tries = 60) => {
      for (let t = 0; t < tries; ++t) {
        if (await page.evaluate(test)) return true;
        await page.waitForTimeout(250);
      }
      console.log(`     (not settled: ${what})`);
      return false;
    };
    // Idle as a phone left on the table: at its idle pace, nothing drawn for two seconds (the
    // camp's last message has gone), the effects' audio resting, and the page open for 40 s.
    // About 30 s after a window opens the browser does its own start-up work once (V8 reduces
    // the memory of the page and of the browser's own pages, the browser's databases are
    // cleaned up): a quarter of a second of CPU that a window measured across it counts.
    const kOpenFor = 40000;
    const untilIdle = async () => {
      const open = Date.now() - opened;
      if (open < kOpenFor) await page.waitForTimeout(kOpenFor - open);
      for (let t = 0, still = 0, drawn = -1; t < 80 && still < 8; ++t) {
        const f = await page.evaluate(() => window.castraFrameStats());
        const quiet = f.idlePace && f.drawn === drawn && await page.evaluate(() => window.castraAudioState()) === 'suspended';
        still = quiet ? still + 1 : 0;
        drawn = f.drawn;
        await page.waitForTimeout(250);
      }
    };
    // Five seconds of the idle camp: the CPU of the browser and all its processes, the frames,
    // both audio contexts and how far the music went meanwhile.
    const idleWindow = async (label) => {
      await untilIdle();
      await page.evaluate(() => window.castraFrameStats(true));
      const music0 = await music();
      const at = Date.now() - opened;
      const cpu0 = browserCpuSeconds(), t0 = Date.now();
      await page.waitForTimeout(5000);
      const cpu1 = browserCpuSeconds(), t1 = Date.now();
      const music1 = await music();
      const frames = await page.evaluate(() => window.castraFrameStats());
      const effects = await page.evaluate(() => window.castraAudioState());
      const played = music1.time - music0.time;
      const share = cpu0 === null ? null : (cpu1 - cpu0) / ((t1 - t0) / 1000);
      if (share !== null)
        console.log(`     idle camp, ${label}: ${(share * 100).toFixed(1)} % of a core (browser and all its processes, 5 s from ` +
          `${(at / 1000).toFixed(0)} s after the page opened), ${frames.drawnOfLast} of the last ${frames.measured} frames drawn, ` +
          `work ${frames.meanMs} ms; music ${music1.context}, ${played.toFixed(2)} s played, latency ${music1.latency}; effects ${effects}`);
      return { share, frames, music0, music1, played, effects };
    };

    const on = await idleWindow('music playing');
    if (on.share !== null) figures['idle.cpuShareOfCore'] = Number(on.share.toFixed(3));
    figures['idle.frameStats'] = on.frames;
    figures['idle.music'] = on.music1;
    const loop = on.music1.loops[0] || {};
    check(on.music1.context === 'running' && on.music1.loops.length === 1 && loop.playing && loop.decoded && /music\.(ogg|wav)$/.test(loop.path) &&
      loop.peak > 0.05 && loop.volume > 0.99 && on.played > 4 && on.frames.loops === 1,
      `the music plays through the browser's own audio (${JSON.stringify(loop)}, ${on.played.toFixed(2)} s of 5, ` +
      `the game's music source ${on.frames.loops ? 'on' : 'off'})`);
    check(on.effects === 'suspended', `while only the music plays, SDL's audio rests (${on.effects})`);
    // A sound effect wakes SDL's audio; it rests again once the sound is over.
    await page.evaluate(() => window.castraCommand('call SoundFX.Click'));
    const woke = await settled('a click heard', () => window.castraAudioState() === 'running', 20);
    const restedAgain = await settled('resting after the click', () => window.castraAudioState() === 'suspended', 40);
    check(woke && restedAgain, 'a sound effect wakes SDL\'s audio, which rests again after it');

    // With the music off and nothing else playing, the page's music rests too. The music fades
    // out over a hundred frames first, at the display's pace: the idle pace would make it last
    // ten seconds, with the music buttons waiting for it.
    const fade0 = await page.evaluate(() => [performance.now(), window.castraFrameStats().frames]);
    await page.evaluate(() => window.castraCommand('call Settings.MusicOff'));
    await settled('the music faded out', () => { const m = Module.castraLoops.state(); return m.context === 'suspended' && !m.loops[0].playing; }, 80);
    const fade1 = await page.evaluate(() => [performance.now(), window.castraFrameStats().frames]);
    const faded = await music();
    const fadeSeconds = (fade1[0] - fade0[0]) / 1000, fadeFrames = fade1[1] - fade0[1];
    figures['music.fadeOut'] = { seconds: Number(fadeSeconds.toFixed(2)), frames: fadeFrames };
    check(fadeFrames >= 100 && fadeFrames / fadeSeconds > 25,
      `the music fades out at the display's pace, not the idle one (${fadeFrames} frames in ${fadeSeconds.toFixed(2)} s)`);
    const off = await idleWindow('music off');
    if (off.share !== null) figures['idle.musicOff.cpuShareOfCore'] = Number(off.share.toFixed(3));
    figures['idle.musicOff.frameStats'] = off.frames;
    figures['idle.musicOff.music'] = off.music1;
    check(faded.context === 'suspended' && !faded.loops[0].playing && faded.loops[0].volume < 0.01 && off.effects === 'suspended' &&
      off.music1.context === 'suspended' && off.played === 0,
      `with the music off the music fades out and all audio rests (music ${off.music1.context} at volume ${faded.loops[0].volume}, ` +
      `${off.played.toFixed(2)} s played in 5 s, effects ${off.effects})`);
    await page.evaluate(() => window.castraCommand('call Settings.MusicOn'));
    const back = await settled('the music back', () => { const m = Module.castraLoops.state(); return m.context === 'running' && m.loops[0].playing; }, 20);
    check(back, 'the music back on plays again');

    // A raid: the frame interval as the page sees it, one animation frame to the next.
    await page.evaluate(() => {
      for (const line of ['set Stats.gold 1000000', 'set BuildingCreator.nBuildingsLegion 6',
        ...Array(6).fill('call Manager.addLegionair'), 'set TopManager.time 100000', 'set TopManager.step 10',
        'set Map.sceneIndex 12', 'call Manager.GallicAttack']) {
        const why = window.castraCommand(line);
        if (why) throw new Error(`${line}: ${why}`);
      }
    });
    s = await game.waitFor('the raiders on the field', (s) => Game.cw(s, 'Manager.GallicSoldiers').length >= 8, 60000);
    await game.frames(60);
    const raid = await page.evaluate(() => window.castraMeasureFrames(4000));
    const work = await page.evaluate(() => window.castraFrameStats(true));
    s = await game.state();
    figures['raid.frameInterval'] = raid;
    figures['raid.frameWork'] = work;
    console.log(`     raid (${Game.cw(s, 'Manager.GallicSoldiers').length} raiders, ${Game.cw(s, 'Manager.RomanSoldiers').length} Romans): ` +
      `${raid.fps.toFixed(1)} frames a second by frame interval (mean ${raid.meanMs.toFixed(1)} ms, p95 ${raid.p95Ms.toFixed(1)} ms), ` +
      `C++ work ${work.meanMs} ms mean`);
    await game.shot('raid');

    // Upright: the game stands still behind the word to turn the phone, and saves.
    const saves = (await game.state()).log.filter((l) => l.startsWith('GameSaved:')).length;
    await page.setViewportSize({ width: 390, height: 844 });
    await page.waitForTimeout(300);
    const f0 = (await game.state()).frame;
    await page.waitForTimeout(1000);
    s = await game.state();
    const cover = await page.evaluate(() => getComputedStyle(document.getElementById('turn')).display);
    check(cover === 'flex' && s.frame === f0 && s.log.filter((l) => l.startsWith('GameSaved:')).length > saves,
      `held upright the game pauses and saves (frame ${f0} -> ${s.frame}, cover ${cover})`);
    const silent = [(await music()).context, await page.evaluate(() => window.castraAudioState())];
    check(silent.every((c) => c === 'suspended'), `held upright the game is silent (music ${silent[0]}, effects ${silent[1]})`);
    await page.setViewportSize({ width: 844, height: 390 });
    await page.waitForTimeout(500);
    check((await game.state()).frame > s.frame, 'turned back sideways the game goes on');
    check(await settled('the music after the pause', () => Module.castraLoops.state().context === 'running', 20),
      'turned back sideways the music goes on');

    // "Leave the game", then back: the page is left.
    await page.keyboard.press('Escape');
    s = await game.waitFor('the question to leave', (s) => Game.object(s, 'LegatusExit').active);
    await game.tap('LegatusExitLeave');
    await page.waitForFunction(() => getComputedStyle(document.getElementById('problem')).display === 'flex', null, { timeout: 10000 });
    const left = [(await music()).context, await page.evaluate(() => window.castraAudioState())];
    check(left.every((c) => c === 'suspended'), `after "Leave the game" the page is silent (music ${left[0]}, effects ${left[1]})`);
    await page.goBack({ waitUntil: 'load' }).catch(() => {});
    await page.waitForTimeout(500);
    check(page.url() === base + 'no-game-here', `after "Leave the game" the back gesture leaves the page (${page.url()})`);
    check(game.errors.length === 0, `hand: no errors on the page${game.errors.length ? ': ' + game.errors.join('; ') : ''}`);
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
