#!/usr/bin/env node
// The web page at rest: its lobby left alone once everything has arrived, in headless
// Chromium (the phone of tests/web). Per second, in windows of two seconds: the frames the
// game ran and drew (its own frame statistics) and the page's main-thread busy time (the
// DevTools protocol's TaskDuration). Beside it, a reference: a page that only asks for the
// browser's frames and does nothing in them, for as long. Also the CPU time of all of
// Chromium's processes (its GPU process draws the canvas), from /proc.
//   node bench/bench_web_rest.mjs [--page build-web/page] [--seconds 20] [--json]
// Needs the page built (./web.sh or tools/build_web.sh) and tests/web's npm packages.
import * as fs from 'node:fs';
import * as path from 'node:path';
import { fileURLToPath } from 'node:url';

const here = path.dirname(fileURLToPath(import.meta.url));
const args = process.argv.slice(2);
const option = (name, fallback) => (args.indexOf(name) >= 0 ? args[args.indexOf(name) + 1] : fallback);
if (option('--page')) process.env.THOLA_WEB_PAGE = path.resolve(option('--page'));
const seconds = Number(option('--seconds', 20));
const windowSeconds = 2;
const b = await import(path.join(here, '../tests/web/browser.mjs'));
const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

// CPU seconds used so far by the process `root` and every process under it.
function treeCpuSeconds(root) {
  const stats = [];
  for (const pid of fs.readdirSync('/proc').filter((n) => /^\d+$/.test(n))) {
    try {
      const text = fs.readFileSync(`/proc/${pid}/stat`, 'utf8');
      const f = text.slice(text.lastIndexOf(')') + 2).split(' ');
      stats.push({ pid: Number(pid), ppid: Number(f[1]), ticks: Number(f[11]) + Number(f[12]) });
    } catch {
      // gone meanwhile
    }
  }
  const inTree = new Set([root]);
  for (let grew = true; grew;) {
    grew = false;
    for (const s of stats) if (!inTree.has(s.pid) && inTree.has(s.ppid)) { inTree.add(s.pid); grew = true; }
  }
  return stats.filter((s) => inTree.has(s.pid)).reduce((sum, s) => sum + s.ticks, 0) / 100;
}
let browserPid = 0;

async function busySeconds(cdp) {
  const { metrics } = await cdp.send('Performance.getMetrics');
  return metrics.find((m) => m.name === 'TaskDuration').value;
}

// Windows of the page at rest: [{ran, drawn, busy}] per second; `counts` reads the
// frames run and drawn so far.
async function measure(tab, counts) {
  const cdp = await tab.createCDPSession();
  await cdp.send('Performance.enable');
  const out = [];
  const read = async () => ({ ...(await counts()), busy: await busySeconds(cdp), cpu: treeCpuSeconds(browserPid), at: Date.now() });
  let before = await read();
  for (let i = 0; i < seconds / windowSeconds; i++) {
    await sleep(windowSeconds * 1000);
    const now = await read();
    const s = (now.at - before.at) / 1000;
    out.push({ ran: (now.frames - before.frames) / s, drawn: (now.framesDrawn - before.framesDrawn) / s,
      busyMs: ((now.busy - before.busy) * 1000) / s, cpuMs: ((now.cpu - before.cpu) * 1000) / s });
    before = now;
  }
  return out;
}

function summary(values) {
  const v = [...values].sort((x, y) => x - y);
  return { min: v[0], median: v[Math.floor(v.length / 2)], max: v[v.length - 1] };
}
const fmt = (s, unit) => `min ${s.min.toFixed(1)}  median ${s.median.toFixed(1)}  max ${s.max.toFixed(1)} ${unit}`;

const server = await b.servePage();
const browser = await b.launch();
browserPid = browser.process().pid;
try {
  const tab = await b.phoneTab(browser);
  await tab.goto(server.url);
  await b.onScreen(tab, 'Dashboard');
  await b.restArrived(tab);
  // The lobby's arrival (its popups, the coins flying in) settles first.
  await sleep(5000);
  const game = await measure(tab, async () => JSON.parse(await tab.evaluate(() => UTF8ToString(Module._thola_web_frame_stats()))));
  await tab.close();

  const bare = await b.phoneTab(browser);
  await bare.setContent('<!doctype html><body style="margin:0;background:#000"><canvas width="2402" height="1082"></canvas></body>');
  await bare.evaluate(() => {
    window.ticks = 0;
    const each = () => { window.ticks++; requestAnimationFrame(each); };
    requestAnimationFrame(each);
  });
  const reference = await measure(bare, async () => ({ frames: await bare.evaluate(() => window.ticks), framesDrawn: 0 }));

  const result = {
    seconds,
    game: { ran: summary(game.map((w) => w.ran)), drawn: summary(game.map((w) => w.drawn)),
      busyMs: summary(game.map((w) => w.busyMs)), cpuMs: summary(game.map((w) => w.cpuMs)) },
    reference: { ran: summary(reference.map((w) => w.ran)), busyMs: summary(reference.map((w) => w.busyMs)),
      cpuMs: summary(reference.map((w) => w.cpuMs)) },
  };
  if (args.includes('--json')) {
    console.log(JSON.stringify(result));
  } else {
    console.log(`the lobby at rest, ${seconds} s in windows of ${windowSeconds} s:`);
    console.log(`frames the game ran      ${fmt(result.game.ran, '/s')}`);
    console.log(`frames the game drew     ${fmt(result.game.drawn, '/s')}`);
    console.log(`page busy                ${fmt(result.game.busyMs, 'ms/s')}`);
    console.log(`Chromium's CPU           ${fmt(result.game.cpuMs, 'ms/s')}`);
    console.log(`reference: frames        ${fmt(result.reference.ran, '/s')}  (a page that asks for frames and draws nothing)`);
    console.log(`reference: page busy     ${fmt(result.reference.busyMs, 'ms/s')}`);
    console.log(`reference: Chromium's CPU ${fmt(result.reference.cpuMs, 'ms/s')}`);
  }
} finally {
  await browser.close();
  server.stop();
}
