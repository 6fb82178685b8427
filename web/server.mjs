// Serves the browser site as a static host should: HTTP/1.1, each file in the compressed form
// the browser accepts (the .br or .gz made at build time), files whose names carry their hash
// kept by the browser for a year, the page, the worker and the manifest checked every time.
//
//   node web/server.mjs SITE_DIR [--host 127.0.0.1] [--port 8080]
//
// Also a module: the browser test serves through createSiteServer, and can change the folder
// it serves between two loads (a new build put on the host).
import fs from 'node:fs';
import http from 'node:http';
import path from 'node:path';
import { fileURLToPath } from 'node:url';

const types = {
  '.html': 'text/html; charset=utf-8', '.js': 'text/javascript; charset=utf-8', '.wasm': 'application/wasm',
  '.data': 'application/octet-stream', '.webmanifest': 'application/manifest+json', '.png': 'image/png',
  '.svg': 'image/svg+xml', '.json': 'application/json',
};
// castra.0123456789.wasm: a name that changes whenever the file does.
const hashed = /\.[0-9a-f]{10}\.[a-z]+$/;

// The encodings the browser takes, best first among those we have.
export function chooseEncoding(acceptEncoding) {
  const taken = new Map();
  for (const part of String(acceptEncoding || '').split(',')) {
    const [name, ...params] = part.trim().toLowerCase().split(';');
    if (!name) continue;
    const q = params.map((p) => /^\s*q=([0-9.]+)\s*$/.exec(p)).find(Boolean);
    taken.set(name, q ? Number(q[1]) : 1);
  }
  const ok = (name) => (taken.has(name) ? taken.get(name) > 0 : (taken.get('*') || 0) > 0);
  if (ok('br')) return 'br';
  if (ok('gzip')) return 'gzip';
  return null;
}

export function createSiteServer(siteDir, { extra } = {}) {
  const server = http.createServer((req, res) => {
    const dir = path.resolve(typeof siteDir === 'function' ? siteDir() : siteDir);
    if (extra && extra(req, res)) return;
    if (req.method !== 'GET' && req.method !== 'HEAD') {
      res.writeHead(405, { Allow: 'GET, HEAD' });
      res.end();
      return;
    }
    let name;
    try {
      name = decodeURIComponent(new URL(req.url, 'http://host').pathname).replace(/^\/+/, '') || 'index.html';
    } catch (e) {
      res.writeHead(400);
      res.end();
      return;
    }
    const file = path.resolve(dir, path.normalize(name));
    // Nothing outside the site, and none of the compressed copies asked for by name.
    if (!file.startsWith(dir + path.sep) || /\.(br|gz)$/.test(file) || !fs.existsSync(file) ||
      !fs.statSync(file).isFile()) {
      res.writeHead(404, { 'Content-Type': 'text/plain', 'Cache-Control': 'no-cache' });
      res.end('not found\n');
      return;
    }
    const headers = {
      'Content-Type': types[path.extname(file)] || 'application/octet-stream',
      'Cache-Control': hashed.test(file) ? 'public, max-age=31536000, immutable' : 'no-cache',
      Vary: 'Accept-Encoding',
      'X-Content-Type-Options': 'nosniff',
    };
    let body = file;
    const encoding = chooseEncoding(req.headers['accept-encoding']);
    const ext = { br: '.br', gzip: '.gz' }[encoding];
    if (ext && fs.existsSync(file + ext)) {
      body = file + ext;
      headers['Content-Encoding'] = encoding;
    }
    const st = fs.statSync(body);
    headers['Content-Length'] = st.size;
    // The files that are checked each time are answered "unchanged" when they are.
    const tag = `"${st.size.toString(16)}-${Math.floor(st.mtimeMs).toString(16)}${ext || ''}"`;
    headers.ETag = tag;
    if (req.headers['if-none-match'] === tag) {
      res.writeHead(304, { ETag: tag, 'Cache-Control': headers['Cache-Control'], Vary: 'Accept-Encoding' });
      res.end();
      return;
    }
    res.writeHead(200, headers);
    if (req.method === 'HEAD') {
      res.end();
      return;
    }
    fs.createReadStream(body).pipe(res);
  });
  server.keepAliveTimeout = 30000;
  return server;
}

if (process.argv[1] && path.resolve(process.argv[1]) === fileURLToPath(import.meta.url)) {
  const args = process.argv.slice(2);
  let site = null, host = '127.0.0.1', port = 8080;
  for (let i = 0; i < args.length; ++i) {
    if (args[i] === '--host') host = args[++i];
    else if (args[i] === '--port') port = Number(args[++i]);
    else site = args[i];
  }
  if (!site || !Number.isInteger(port) || port < 1 || port > 65535) {
    console.error('usage: node web/server.mjs SITE_DIR [--host ADDRESS] [--port PORT]');
    process.exit(2);
  }
  const server = createSiteServer(site);
  server.on('error', (e) => {
    console.error(`run.sh: cannot serve on ${host}:${port}: ${e.message}`);
    process.exit(1);
  });
  server.listen(port, host, () => {
    console.log(`Castra for the browser: open http://${host.includes(':') ? `[${host}]` : host}:${port}/ (Ctrl-C stops it)`);
  });
}
