#!/usr/bin/env node
// Serves the web page's folder on the loopback interface until stopped:
//   node tools/web_serve.mjs --dir build-web/page [--port 8080] [--host 127.0.0.1]
// Files are sent as stored, or as their .br / .gz copy when the browser takes that encoding,
// each with an ETag, so a browser checking back is answered "not modified".
// Only files inside the folder are served; anything else is 404. Every reply asks the
// browser to check back (no-cache), so a new build shows at the next load. Prints
// "serving http://HOST:PORT/" once it listens (port 0: any free port).
import * as fs from 'node:fs';
import * as http from 'node:http';
import * as path from 'node:path';

const args = process.argv.slice(2);
const arg = (name, fallback) => {
  const i = args.indexOf(`--${name}`);
  return i >= 0 && i + 1 < args.length ? args[i + 1] : fallback;
};
const root = fs.realpathSync(arg('dir', '.'));
const port = Number(arg('port', '8080'));
const host = arg('host', '127.0.0.1');
if (!Number.isInteger(port) || port < 0 || port > 65535) {
  console.error(`web_serve: --port must be a number from 0 to 65535, not "${arg('port')}"`);
  process.exit(2);
}

const kTypes = {
  '.html': 'text/html; charset=utf-8', '.js': 'text/javascript; charset=utf-8', '.wasm': 'application/wasm',
  '.json': 'application/json', '.webmanifest': 'application/manifest+json', '.png': 'image/png',
  '.pack': 'application/octet-stream', '.txt': 'text/plain; charset=utf-8',
};

function fileOf(urlPath) {
  let rel;
  try {
    rel = decodeURIComponent(urlPath.split('?')[0]);
  } catch {
    return null;
  }
  if (rel.endsWith('/')) rel += 'index.html';
  const full = path.resolve(root, '.' + rel);
  if (full !== root && !full.startsWith(root + path.sep)) return null;
  try {
    return fs.statSync(full).isFile() ? full : null;
  } catch {
    return null;
  }
}

const server = http.createServer((req, res) => {
  const file = req.method === 'GET' || req.method === 'HEAD' ? fileOf(req.url) : null;
  if (!file) {
    res.writeHead(req.method === 'GET' || req.method === 'HEAD' ? 404 : 405, { 'Content-Type': 'text/plain' });
    res.end('not here\n');
    return;
  }
  const headers = {
    'Content-Type': kTypes[path.extname(file)] || 'application/octet-stream',
    'Cache-Control': 'no-cache',
    'Vary': 'Accept-Encoding',
    'X-Content-Type-Options': 'nosniff',
  };
  let body = file;
  const accepts = String(req.headers['accept-encoding'] || '');
  for (const [encoding, suffix] of [['br', '.br'], ['gzip', '.gz']]) {
    if (new RegExp(`\\b${encoding}\\b`).test(accepts) && fs.existsSync(file + suffix)) {
      headers['Content-Encoding'] = encoding;
      body = file + suffix;
      break;
    }
  }
  const stat = fs.statSync(body);
  headers['ETag'] = `"${stat.size.toString(16)}-${Math.floor(stat.mtimeMs).toString(16)}"`;
  headers['Last-Modified'] = stat.mtime.toUTCString();
  if (req.headers['if-none-match'] === headers['ETag']) {
    res.writeHead(304, headers);
    res.end();
    return;
  }
  headers['Content-Length'] = stat.size;
  res.writeHead(200, headers);
  if (req.method === 'HEAD') res.end();
  else fs.createReadStream(body).pipe(res);
});
server.on('error', (err) => {
  console.error(`web_serve: ${err.message}`);
  process.exit(1);
});
server.listen(port, host, () => {
  console.log(`serving http://${host}:${server.address().port}/`);
});
for (const signal of ['SIGINT', 'SIGTERM']) process.on(signal, () => server.close(() => process.exit(0)));
