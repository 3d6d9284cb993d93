#!/usr/bin/env node
// Assembles the web page in one folder:
//   node tools/web_pack.mjs --web web --assets <desktop build>/assets --program <folder of thola.js> --out page
// - the page's own files (index.html, manifest, service worker) and the game's icons;
// - thola.js and thola.wasm;
// - the assets in two packs: assets-first.pack (what web/first_assets.txt names: what the
//   splash and the lobby open) and assets-rest.pack (everything else the game reads);
// - the service worker with its store's name (a hash of every file) and the list of them;
// - beside every file a .br and a .gz copy, for a server that serves them as they are
//   (web.sh's does), and sizes.json: each file's bytes as stored and compressed.
import { createHash } from 'node:crypto';
import * as fs from 'node:fs';
import * as path from 'node:path';
import * as zlib from 'node:zlib';

function options(argv) {
  const o = {};
  for (let i = 0; i < argv.length; i += 2) {
    if (!argv[i].startsWith('--') || i + 1 >= argv.length) throw new Error(`bad argument ${argv[i]}`);
    o[argv[i].slice(2)] = argv[i + 1];
  }
  for (const need of ['web', 'assets', 'program', 'out']) if (!o[need]) throw new Error(`needs --${need}`);
  return o;
}

// Folders of the desktop's assets that the page does not read: the promotions server's
// samples and the desktop's menu icons but the window's own (the page has its own copies).
const kNotInPage = [/^promo_sample\//, /^icons\/(?!hicolor\/64x64\/)/, /^preview\//, /(^|\/)\.stamp$/];

function filesUnder(root, sub = '') {
  const out = [];
  for (const entry of fs.readdirSync(path.join(root, sub), { withFileTypes: true })) {
    const rel = sub ? `${sub}/${entry.name}` : entry.name;
    if (entry.isDirectory()) out.push(...filesUnder(root, rel));
    else if (entry.isFile()) out.push(rel);
  }
  return out.sort();
}

function patternsOf(file) {
  return fs.readFileSync(file, 'utf8').split('\n').map((l) => l.trim()).filter((l) => l && !l.startsWith('#'))
    .map((l) => new RegExp('^' + l.split('*').map((p) => p.replace(/[.+?^${}()|[\]\\]/g, '\\$&')).join('[^/]*') + '$'));
}

function pack(root, files) {
  const index = files.map((f) => ({ path: f, size: fs.statSync(path.join(root, f)).size }));
  const header = Buffer.from(JSON.stringify(index));
  const length = Buffer.alloc(4);
  length.writeUInt32LE(header.length);
  return Buffer.concat([length, header, ...files.map((f) => fs.readFileSync(path.join(root, f)))]);
}

const o = options(process.argv.slice(2));
fs.rmSync(o.out, { recursive: true, force: true });
fs.mkdirSync(path.join(o.out, 'icons'), { recursive: true });
const put = (name, bytes) => fs.writeFileSync(path.join(o.out, name), bytes);

const assets = filesUnder(o.assets).filter((f) => !kNotInPage.some((re) => re.test(f)));
const first = patternsOf(path.join(o.web, 'first_assets.txt'));
const isFirst = (f) => first.some((re) => re.test(f));
const missing = first.filter((re) => !assets.some((f) => re.test(f)));
if (missing.length) throw new Error(`web/first_assets.txt names what the assets lack: ${missing.join(' ')}`);
put('assets-first.pack', pack(o.assets, assets.filter(isFirst)));
put('assets-rest.pack', pack(o.assets, assets.filter((f) => !isFirst(f))));

for (const name of ['index.html', 'manifest.webmanifest']) fs.copyFileSync(path.join(o.web, name), path.join(o.out, name));
for (const name of ['thola.js', 'thola.wasm']) fs.copyFileSync(path.join(o.program, name), path.join(o.out, name));
for (const size of [64, 256, 512]) {
  fs.copyFileSync(path.join(o.assets, `icons/hicolor/${size}x${size}/apps/thola.png`), path.join(o.out, `icons/thola-${size}.png`));
}

// What a first visit downloads before the lobby is usable.
const firstFiles = ['index.html', 'thola.js', 'thola.wasm', 'assets-first.pack', 'icons/thola-64.png'];
const hash = createHash('sha256');
for (const f of filesUnder(o.out)) hash.update(f).update(fs.readFileSync(path.join(o.out, f)));
const sw = fs.readFileSync(path.join(o.web, 'sw.js'), 'utf8')
  .replace('@VERSION@', hash.digest('hex').slice(0, 16)).replace('@FILES@', JSON.stringify(['./', ...filesUnder(o.out)]));
put('sw.js', sw);

const sizes = {};
for (const f of filesUnder(o.out)) {
  const bytes = fs.readFileSync(path.join(o.out, f));
  const br = zlib.brotliCompressSync(bytes, { params: { [zlib.constants.BROTLI_PARAM_QUALITY]: 11,
    [zlib.constants.BROTLI_PARAM_LGWIN]: 24, [zlib.constants.BROTLI_PARAM_SIZE_HINT]: bytes.length } });
  const gz = zlib.gzipSync(bytes, { level: 9 });
  fs.writeFileSync(path.join(o.out, f + '.br'), br);
  fs.writeFileSync(path.join(o.out, f + '.gz'), gz);
  sizes[f] = { bytes: bytes.length, br: br.length, gzip: gz.length };
}
put('sizes.json', JSON.stringify(sizes, null, 1) + '\n');
const sum = (list, kind) => list.reduce((n, f) => n + (sizes[f] ? sizes[f][kind] : 0), 0);
const firstVisit = firstFiles;
console.log(`web page in ${o.out}: first files ${(sum(firstVisit, 'br') / 1e6).toFixed(2)} MB brotli ` +
  `(${(sum(firstVisit, 'gzip') / 1e6).toFixed(2)} MB gzip), rest ${(sum(['assets-rest.pack'], 'br') / 1e6).toFixed(2)} MB brotli`);
