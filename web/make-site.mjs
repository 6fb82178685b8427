// Makes the browser site from what the link wrote (castra.js, castra.wasm, castra.data):
//   - the game's three files under names that carry a hash of their contents, so that a
//     browser can keep them for good and never pairs the code of one build with another's;
//   - index.html, which names them, and sw.js, the worker that keeps this build's files for
//     playing offline (both keep their names and are never cached by the browser);
//   - the manifest and its icons, drawn from the game's own emblem (content/art/logo.svg);
//   - beside every file worth it, its brotli (.br) and gzip (.gz) forms, which the server
//     picks by the browser's Accept-Encoding.
//
//   node web/make-site.mjs --out DIR --site DIR --svgshow PATH [--work DIR] [--mark TEXT]
//                          [--no-compress]
// --mark puts TEXT in the code, making another build of the same sources (tests).
// The site is written beside the old one and put in its place at the end.
import crypto from 'node:crypto';
import fs from 'node:fs';
import path from 'node:path';
import zlib from 'node:zlib';
import { execFileSync } from 'node:child_process';
import { fileURLToPath } from 'node:url';

const here = path.dirname(fileURLToPath(import.meta.url));
const root = path.resolve(here, '..');

function options(argv) {
  const o = { compress: true, mark: '' };
  for (let i = 0; i < argv.length; ++i) {
    const a = argv[i];
    const value = () => {
      if (i + 1 >= argv.length) throw new Error(`${a} needs a value`);
      return argv[++i];
    };
    if (a === '--out') o.out = value();
    else if (a === '--site') o.site = value();
    else if (a === '--svgshow') o.svgshow = value();
    else if (a === '--work') o.work = value();
    else if (a === '--mark') o.mark = value();
    else if (a === '--no-compress') o.compress = false;
    else throw new Error(`unknown argument ${a}`);
  }
  if (!o.out || !o.site || !o.svgshow) throw new Error('usage: make-site.mjs --out DIR --site DIR --svgshow PATH');
  o.work = o.work || `${o.site}-work`;
  return o;
}

const hash = (data) => crypto.createHash('sha256').update(data).digest('hex');

// The icon: the emblem of the logo (the eagle in its wreath) on the logo's red, without the
// name under it. `inner` is the share of the picture the emblem may take (a maskable icon
// keeps it inside the middle circle that every mask leaves).
function iconSvg(logo, size, inner) {
  const defs = (/<defs>[\s\S]*?<\/defs>/.exec(logo) || [''])[0];
  const open = /<g [^>]*>/.exec(logo.slice(logo.indexOf('</defs>')));
  const body = logo.slice(logo.indexOf(open[0], logo.indexOf('</defs>')) + open[0].length);
  // The emblem runs from the first shape after the backdrop to the first letter of the name.
  const letters = body.indexOf('<g transform="translate(');
  if (letters < 0) throw new Error('logo.svg: the name under the emblem was not found');
  const shapes = body.slice(0, letters).replace(/^\s*<rect [^>]*\/>\s*/, '');
  // The emblem's box in the logo's own units.
  const cx = 480, cy = 213, half = 190;
  const side = (2 * half) / inner;
  const x = cx - side / 2, y = cy - side / 2;
  return `<svg xmlns="http://www.w3.org/2000/svg" width="${size}" height="${size}" ` +
    `viewBox="${x} ${y} ${side} ${side}">${defs}` +
    `<rect x="${x}" y="${y}" width="${side}" height="${side}" fill="url(#bg)"/>` +
    `${open[0]}${shapes}</g></svg>`;
}

function makeIcons(o, site) {
  const logoPath = path.join(root, 'content/art/logo.svg');
  const logo = fs.readFileSync(logoPath, 'utf8');
  const icons = [
    { file: 'icon-192.png', size: 192, inner: 0.92, purpose: 'any' },
    { file: 'icon-512.png', size: 512, inner: 0.92, purpose: 'any' },
    { file: 'icon-maskable-512.png', size: 512, inner: 0.7, purpose: 'maskable' },
    { file: 'apple-touch-icon.png', size: 180, inner: 0.8, purpose: null },
  ];
  const dir = path.join(o.work, 'icons');
  fs.mkdirSync(dir, { recursive: true });
  for (const icon of icons) {
    const svg = iconSvg(logo, icon.size, icon.inner);
    const key = hash(svg + fs.readFileSync(o.svgshow).length).slice(0, 16);
    const png = path.join(dir, `${key}-${icon.file}`);
    if (!fs.existsSync(png)) {
      const svgFile = path.join(dir, `${key}.svg`);
      fs.writeFileSync(svgFile, svg);
      execFileSync(o.svgshow, ['--pad', '0', '--bg', '6a1210', png, svgFile], { stdio: 'inherit' });
    }
    fs.copyFileSync(png, path.join(site, icon.file));
  }
  return icons;
}

async function compress(o, site, name) {
  const file = path.join(site, name);
  const data = fs.readFileSync(file);
  if (data.length < 1024) return;
  // Compressed once per content: a rebuild that changed the code only packs the code again.
  const key = hash(data).slice(0, 24);
  const dir = path.join(o.work, 'packed');
  fs.mkdirSync(dir, { recursive: true });
  const forms = [
    ['br', (d) => new Promise((ok, ko) => zlib.brotliCompress(d, { params: {
      [zlib.constants.BROTLI_PARAM_QUALITY]: 9, [zlib.constants.BROTLI_PARAM_LGWIN]: 24,
      [zlib.constants.BROTLI_PARAM_SIZE_HINT]: d.length } }, (e, r) => (e ? ko(e) : ok(r))))],
    ['gz', (d) => new Promise((ok, ko) => zlib.gzip(d, { level: 9 }, (e, r) => (e ? ko(e) : ok(r))))],
  ];
  await Promise.all(forms.map(async ([ext, pack]) => {
    const cached = path.join(dir, `${key}.${ext}`);
    if (!fs.existsSync(cached)) {
      const packed = await pack(data);
      if (packed.length >= data.length) return;
      fs.writeFileSync(`${cached}.tmp`, packed);
      fs.renameSync(`${cached}.tmp`, cached);
    }
    fs.copyFileSync(cached, `${file}.${ext}`);
  }));
}

async function main() {
  const o = options(process.argv.slice(2));
  const next = `${o.site}.next`;
  fs.rmSync(next, { recursive: true, force: true });
  fs.mkdirSync(next, { recursive: true });

  // The game's files, named by their contents.
  const files = {};
  for (const name of ['castra.js', 'castra.wasm', 'castra.data']) {
    let data = fs.readFileSync(path.join(o.out, name));
    if (name === 'castra.js' && o.mark) data = Buffer.concat([data, Buffer.from(`\n// ${o.mark}\n`)]);
    const ext = path.extname(name);
    const hashed = `castra.${hash(data).slice(0, 10)}${ext}`;
    fs.writeFileSync(path.join(next, hashed), data);
    files[name] = hashed;
  }
  const version = hash(Object.values(files).join(' ')).slice(0, 12);

  const icons = makeIcons(o, next);
  const manifest = {
    name: 'Castra',
    short_name: 'Castra',
    description: 'Build a Roman army camp and defend it',
    id: './',
    start_url: './',
    scope: './',
    display: 'fullscreen',
    display_override: ['fullscreen', 'standalone'],
    orientation: 'landscape',
    background_color: '#1b140c',
    theme_color: '#1b140c',
    icons: icons.filter((i) => i.purpose).map((i) => ({ src: i.file, sizes: `${i.size}x${i.size}`,
      type: 'image/png', purpose: i.purpose })),
  };
  fs.writeFileSync(path.join(next, 'manifest.webmanifest'), JSON.stringify(manifest, null, 2) + '\n');

  // What the worker keeps: everything the game needs to start with no network.
  const kept = ['index.html', 'manifest.webmanifest', ...Object.values(files), ...icons.map((i) => i.file)];
  const build = JSON.stringify({ version, files, kept });
  const page = fs.readFileSync(path.join(here, 'index.html'), 'utf8');
  if (!page.includes('/*CASTRA_BUILD*/')) throw new Error('web/index.html: no /*CASTRA_BUILD*/ to fill');
  fs.writeFileSync(path.join(next, 'index.html'), page.replace('/*CASTRA_BUILD*/', `window.castraBuild = ${build};`));
  const worker = fs.readFileSync(path.join(here, 'sw.js'), 'utf8');
  if (!worker.includes('/*CASTRA_BUILD*/')) throw new Error('web/sw.js: no /*CASTRA_BUILD*/ to fill');
  fs.writeFileSync(path.join(next, 'sw.js'), worker.replace('/*CASTRA_BUILD*/', `const BUILD = ${build};`));

  if (o.compress) {
    const names = ['index.html', 'sw.js', 'manifest.webmanifest', ...Object.values(files)];
    await Promise.all(names.map((n) => compress(o, next, n)));
  }

  const old = `${o.site}.old`;
  fs.rmSync(old, { recursive: true, force: true });
  if (fs.existsSync(o.site)) fs.renameSync(o.site, old);
  fs.renameSync(next, o.site);
  fs.rmSync(old, { recursive: true, force: true });
  const size = (n) => fs.statSync(path.join(o.site, n)).size;
  for (const n of Object.values(files)) {
    const forms = ['br', 'gz'].filter((e) => fs.existsSync(path.join(o.site, `${n}.${e}`)))
      .map((e) => `${e} ${size(`${n}.${e}`)}`);
    console.log(`   ${n}: ${size(n)} bytes${forms.length ? ` (${forms.join(', ')})` : ''}`);
  }
  console.log(`web build: site ${version} in ${o.site}`);
}

main().catch((e) => {
  console.error(`make-site: ${e.message}`);
  process.exit(1);
});
