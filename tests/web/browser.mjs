// What the web tests share: the page served from its folder on a free loopback port, and
// Debian's Chromium (headless, through the DevTools protocol) as a phone held sideways:
// 915 x 412 CSS pixels at a pixel ratio of 2.625, touch only. Each browser gets a fresh
// profile (its own IndexedDB: a fresh data folder), removed when it closes.
import { spawn } from 'node:child_process';
import * as fs from 'node:fs';
import * as os from 'node:os';
import * as path from 'node:path';
import { fileURLToPath } from 'node:url';
import puppeteer from 'puppeteer-core';

const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

const here = path.dirname(fileURLToPath(import.meta.url));
export const repo = path.resolve(here, '../..');
export const pageDir = process.env.THOLA_WEB_PAGE || path.join(repo, 'build-web/page');
export const phone = { width: 915, height: 412, deviceScaleFactor: 2.625, isMobile: true, hasTouch: true, isLandscape: true };

export function chromiumPath() {
  if (process.env.CHROMIUM) return process.env.CHROMIUM;
  for (const dir of (process.env.PATH || '').split(':')) {
    for (const name of ['chromium', 'chromium-browser']) {
      const candidate = path.join(dir, name);
      if (fs.existsSync(candidate)) return candidate;
    }
  }
  throw new Error('no chromium on PATH (set CHROMIUM to its path)');
}

// The page's server (tools/web_serve.mjs) on a free port; stop() ends it.
export async function servePage(dir = pageDir) {
  if (!fs.existsSync(path.join(dir, 'index.html'))) throw new Error(`no web page in ${dir}: build it first (./web.sh)`);
  const child = spawn(process.execPath, [path.join(repo, 'tools/web_serve.mjs'), '--dir', dir, '--port', '0'],
    { stdio: ['ignore', 'pipe', 'inherit'] });
  const url = await new Promise((resolve, reject) => {
    let text = '';
    child.stdout.on('data', (chunk) => {
      text += chunk;
      const m = /serving (http:\S+)/.exec(text);
      if (m) resolve(m[1]);
    });
    child.on('exit', (code) => reject(new Error(`the page's server ended (${code})`)));
  });
  return { url, stop: () => child.kill('SIGTERM') };
}

export async function launch() {
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'thola-chromium-'));
  const args = ['--headless', '--disable-gpu', '--disable-quic', '--no-first-run', '--disable-background-networking',
    '--disable-component-update', '--disable-sync', `--user-data-dir=${profile}`,
    // WebGL through the software rasteriser, as a machine without a GPU has it.
    '--enable-unsafe-swiftshader', '--use-angle=swiftshader', '--autoplay-policy=no-user-gesture-required'];
  if (process.getuid?.() === 0) args.push('--no-sandbox');
  const browser = await puppeteer.launch({ executablePath: chromiumPath(), headless: true, args,
    ignoreDefaultArgs: ['--enable-automation'], protocolTimeout: 120000, userDataDir: profile });
  const close = browser.close.bind(browser);
  browser.close = async () => {
    await close();
    fs.rmSync(profile, { recursive: true, force: true });
  };
  return browser;
}

// A tab as the phone; `log` collects the page's console.
export async function phoneTab(browser, log = []) {
  const tab = await browser.newPage();
  await tab.emulate({ viewport: phone, userAgent: (await browser.userAgent()).replace('HeadlessChrome', 'Chrome') + ' Mobile' });
  tab.on('console', (m) => log.push(m.text()));
  tab.on('pageerror', (e) => log.push(`pageerror: ${e.message}`));
  return tab;
}

// The game's state (the script runner's `state` JSON), or null before the game runs.
export async function state(tab) {
  const text = await tab.evaluate(() => (window.Module && Module.calledRun ? UTF8ToString(Module._thola_web_state()) : ''));
  return text ? JSON.parse(text) : null;
}

// Polls the game's state until `test` holds. `seconds` bounds a fault only (a screen that
// never comes): it is far above what any step takes on a loaded machine.
export async function waitFor(tab, test, what, seconds = 90) {
  const until = Date.now() + seconds * 1000;
  let last;
  while (Date.now() < until) {
    last = await state(tab);
    if (last && test(last)) return last;
    await sleep(50);
  }
  throw new Error(`${what} did not happen within ${seconds} s; last state: ${JSON.stringify(last)?.slice(0, 600)}`);
}

export const onScreen = (tab, screen, seconds) => waitFor(tab, (s) => s.screen === screen, `screen ${screen}`, seconds);

// The game's clock: {game: seconds of game time, frames: frames run}.
export async function clock(tab) {
  return JSON.parse(await tab.evaluate(() => UTF8ToString(Module._thola_web_clock())));
}

// Until the game's own clock has run `seconds` on (a slow machine's frames take longer).
export async function gameSeconds(tab, seconds) {
  const from = (await clock(tab)).game;
  for (;;) {
    await sleep(30);
    if ((await clock(tab)).game - from >= seconds) return;
  }
}

// The screens the game has put up, oldest first: [{screen, game: its clock (s), wallMs}].
export async function screensShown(tab) {
  return JSON.parse(await tab.evaluate(() => UTF8ToString(Module._thola_web_screens())));
}

// Where a finger would touch the element of that name (CSS pixels, with the game's frame
// and the element's box on screen), or null when nothing of it can be reached.
export async function where(tab, name) {
  const text = await tab.evaluate((n) => {
    const size = lengthBytesUTF8(n) + 1;
    const at = _malloc(size);
    stringToUTF8(n, at, size);
    const out = UTF8ToString(Module._thola_web_where(at));
    _free(at);
    return out;
  }, name);
  const p = JSON.parse(text);
  return 'x' in p ? p : null;
}

// What `read` names (a place as where() gives it, or null) once it stands still: the same
// place and box on two different frames, or on a screen where nothing moves (the game runs
// no frames then). A player waits for a popup to finish opening, or a hand to close up,
// before touching it.
async function settledPlace(read, what, seconds) {
  const until = Date.now() + seconds * 1000;
  let before = null;
  for (;;) {
    const p = await read();
    if (p && before && (p.frame > before.frame || (p.still && before.still))) {
      const same = p.card === before.card && Math.abs(p.x - before.x) < 0.5 && Math.abs(p.y - before.y) < 0.5 &&
        p.box.every((v, i) => Math.abs(v - before.box[i]) < 0.5);
      if (same) return p;
    }
    if (!p || !before || p.frame > before.frame) before = p;
    if (Date.now() > until) throw new Error(`no ${what} standing still within ${seconds} s (last: ${JSON.stringify(p)})`);
    await sleep(20);
  }
}

const settled = (tab, name, seconds) => settledPlace(() => where(tab, name), `"${name}"`, seconds);

// A finger's tap on the element of that name once it stands still on screen: the game
// decides what the finger lands on (something covering it takes the tap).
export async function tap(tab, name, seconds = 60) {
  const p = await settled(tab, name, seconds);
  await tab.touchscreen.tap(p.x, p.y);
  return p;
}

export async function swipe(tab, from, to, steps = 8) {
  await tab.touchscreen.touchStart(from.x, from.y);
  for (let i = 1; i <= steps; i++) {
    await tab.touchscreen.touchMove(from.x + ((to.x - from.x) * i) / steps, from.y + ((to.y - from.y) * i) / steps);
  }
  await tab.touchscreen.touchEnd();
}

// Until the rest of the assets (card faces, portraits) have arrived after the lobby and the
// game has read them.
export async function restArrived(tab) {
  await tab.waitForFunction(() => Module.tholaPage.facesRead, { timeout: 120000, polling: 50 });
}

// The page opened at `url`, and a quick-play table sat at by a tap in the lobby once every
// asset has arrived.
export async function quickPlay(tab, url) {
  await tab.goto(url);
  await onScreen(tab, 'Dashboard');
  await restArrived(tab);
  await tap(tab, 'playNow');
  await onScreen(tab, 'Playing');
}

// Plays the match on screen to its winner popup as a finger would: on each turn the first
// card the follow rule allows, thrown by a double tap and by a swipe up, in turn. A gesture
// the table did not take (the two taps of a double tap further apart on the game's clock
// than it allows, on a slow machine) is tried again, as a player would, up to three times a
// card; whether it was taken is judged on the game's clock, not the wall's. Returns
// {throws, retries}.
export async function playMatchByTouch(tab, seconds = 600) {
  let throws = 0;
  let retries = 0;
  let tries = 0;
  let lastCard = '';
  const until = Date.now() + seconds * 1000;
  while (!(await where(tab, 'playAgain'))) {
    if (Date.now() > until) throw new Error(`the match did not end within ${seconds} s`);
    const playable = async () => {
      const p = JSON.parse(await tab.evaluate(() => UTF8ToString(Module._thola_web_playable())));
      return 'x' in p ? p : null;
    };
    if (!(await playable())) {
      await sleep(50);
      continue;
    }
    // Where the card is once the hand has stopped moving (it closes up after every throw
    // and opens out after a pick-up): a point taken mid-slide lands on its neighbour.
    let card;
    try {
      card = await settledPlace(playable, 'playable card', 10);
    } catch {
      continue;  // the turn passed meanwhile
    }
    tries = card.card === lastCard ? tries + 1 : 1;
    lastCard = card.card;
    if (tries > 3) throw new Error(`${card.card} was not thrown by three gestures; state: ${JSON.stringify(await state(tab)).slice(0, 800)}`);
    if (tries > 1) retries++;
    if ((throws + tries) % 2 === 0) await swipe(tab, card, { x: card.x, y: card.y - 120 });
    else {
      await tab.touchscreen.tap(card.x, card.y);
      await tab.touchscreen.tap(card.x, card.y);
    }
    // Taken, or not within the double tap's window (0.4 s) and the card's own motion after it.
    const gone = (st) => !st.match || !st.match.seats[0].cards.includes(card.card) || st.match.phase === 'finished';
    const from = (await clock(tab)).game;
    for (;;) {
      const st = await state(tab);
      if (st && gone(st)) {
        throws++;
        // A card picked up with its trick comes back: thrown again later, not tried again.
        lastCard = '';
        break;
      }
      if ((await clock(tab)).game - from > 0.8) break;
      await sleep(30);
    }
  }
  return { throws, retries };
}
