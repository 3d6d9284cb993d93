#!/usr/bin/env node
// The web page's frame times through a quick-play match played by touch in headless Chromium
// (the phone of tests/web: 915 x 412 at 2.625), beside a reference: the same browser's frames
// on a page that draws nothing, for as long. Per browser frame: the time since the last one
// (the frame time) and the game's own work in it (input, timers and drawing, from the
// platform's frame statistics). Prints min / median / p95 / max of each and the ratio of the
// game's frame times to the reference's.
//   node bench/bench_web_frames.mjs [--page build-web/page] [--json]
// Needs the page built (./web.sh or tools/build_web.sh) and tests/web's npm packages.
import * as path from 'node:path';
import { fileURLToPath } from 'node:url';

const here = path.dirname(fileURLToPath(import.meta.url));
const args = process.argv.slice(2);
const pageAt = args.indexOf('--page');
if (pageAt >= 0) process.env.THOLA_WEB_PAGE = path.resolve(args[pageAt + 1]);
const b = await import(path.join(here, '../tests/web/browser.mjs'));

// Every browser frame from now on: [frame ms, game work ms], kept in the page.
async function recordFrames(tab, withGame) {
  await tab.evaluate((game) => {
    window.tholaFrames = [];
    let last = performance.now();
    let lastCount = -1;
    const each = (now) => {
      let work = 0;
      if (game) {
        const s = JSON.parse(UTF8ToString(Module._thola_web_frame_stats()));
        if (s.frames !== lastCount) work = s.updateMs + s.drawMs;
        lastCount = s.frames;
      }
      window.tholaFrames.push([now - last, work]);
      last = now;
      if (!window.tholaStop) requestAnimationFrame(each);
    };
    requestAnimationFrame(each);
  }, withGame);
}
async function stopFrames(tab) {
  return tab.evaluate(() => {
    window.tholaStop = true;
    return window.tholaFrames.slice(1);
  });
}

function summary(values) {
  const v = [...values].sort((x, y) => x - y);
  const at = (q) => v[Math.min(v.length - 1, Math.floor(q * v.length))];
  return { n: v.length, min: v[0], median: at(0.5), p95: at(0.95), max: v[v.length - 1] };
}
const fmt = (s) => `min ${s.min.toFixed(2)}  median ${s.median.toFixed(2)}  p95 ${s.p95.toFixed(2)}  max ${s.max.toFixed(2)} ms (${s.n} frames)`;

const server = await b.servePage();
const browser = await b.launch();
try {
  const tab = await b.phoneTab(browser);
  await b.quickPlay(tab, `${server.url}?seed=7`);
  const started = Date.now();
  await recordFrames(tab, true);
  const { throws } = await b.playMatchByTouch(tab);
  const game = await stopFrames(tab);
  const seconds = (Date.now() - started) / 1000;
  await tab.close();

  const bare = await b.phoneTab(browser);
  await bare.setContent('<!doctype html><body style="margin:0;background:#000"></body>');
  await recordFrames(bare, false);
  await new Promise((r) => setTimeout(r, Math.min(seconds, 60) * 1000));
  const reference = await stopFrames(bare);

  const frames = summary(game.map((f) => f[0]));
  const work = summary(game.filter((f) => f[1] > 0).map((f) => f[1]));
  const ref = summary(reference.map((f) => f[0]));
  const result = { seconds, throws, frameMs: frames, workMs: work, referenceFrameMs: ref,
    ratio: { median: frames.median / ref.median, p95: frames.p95 / ref.p95, max: frames.max / ref.max } };
  if (args.includes('--json')) {
    console.log(JSON.stringify(result));
  } else {
    console.log(`a quick-play match by touch: ${seconds.toFixed(1)} s, ${throws} cards thrown by the player`);
    console.log(`frame time           ${fmt(frames)}`);
    console.log(`game work per frame  ${fmt(work)}`);
    console.log(`reference frame time ${fmt(ref)}  (a page that draws nothing)`);
    console.log(`ratio to reference   median ${result.ratio.median.toFixed(2)}  p95 ${result.ratio.p95.toFixed(2)}  max ${result.ratio.max.toFixed(2)}`);
  }
} finally {
  await browser.close();
  server.stop();
}
