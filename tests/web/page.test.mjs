// The web page in headless Chromium as a phone held sideways (915 x 412 at 2.625), played by
// touch: what the desktop's window tests check of a real window, checked of the page.
import assert from 'node:assert/strict';
import { after, before, test } from 'node:test';
import * as b from './browser.mjs';

let server;
before(async () => {
  server = await b.servePage();
});
after(() => server.stop());

async function withBrowser(fn) {
  const browser = await b.launch();
  try {
    return await fn(browser);
  } finally {
    await browser.close();
  }
}


// Bytes that came over the network (as sent: compressed), from the DevTools protocol.
async function countBytes(tab) {
  const cdp = await tab.createCDPSession();
  await cdp.send('Network.enable');
  const counter = { bytes: 0, files: [] };
  const urls = new Map();
  cdp.on('Network.responseReceived', (e) => urls.set(e.requestId, e.response.url));
  cdp.on('Network.loadingFinished', (e) => {
    counter.bytes += e.encodedDataLength;
    counter.files.push([urls.get(e.requestId), e.encodedDataLength]);
  });
  return counter;
}

// From the splash to the lobby, as the game itself logged the two screens going up: on its
// own clock (the designed time, up to the end of the frame it falls due in), and on the browser's.
async function splashToLobby(tab) {
  const shown = await b.screensShown(tab);
  const splash = shown.find((s) => s.screen === 'Splash');
  const lobby = shown.find((s) => s.screen === 'Dashboard');
  assert.ok(splash && lobby, `screens shown: ${JSON.stringify(shown)}`);
  return { game: lobby.game - splash.game, wall: (lobby.wallMs - splash.wallMs) / 1000 };
}

// The game's clock runs with the browser's except across a frame longer than a quarter
// second (it takes in a stall only up to there, so timers keep their order): a loaded
// machine may lose a little that way, a frame the game blocks itself loses more. Allowed:
const kWallOverGame = 1.0;
// The browser's time of a screen is read once the screen is built, its game time before:
// a screen quicker to build than the splash makes the browser's span a little shorter.
const kBuildTime = 0.2;
const kFrame = 1 / 60;

function checkDesignedTime(measured, designed, what) {
  // The screen goes up at the end of the frame its timer falls due in.
  assert.ok(measured.game >= designed - 1e-6 && measured.game <= designed + 2 * kFrame,
    `${what}: splash to lobby in ${measured.game.toFixed(3)} s of the game's clock, not ${designed} s`);
  assert.ok(measured.wall >= measured.game - kBuildTime && measured.wall <= measured.game + kWallOverGame,
    `${what}: splash to lobby in ${measured.wall.toFixed(2)} s by the browser's clock, ${measured.game.toFixed(2)} s by the game's`);
}

test('a first visit: the splash, then the lobby 3 s later, usable after at most 4 MB; a later start 2.5 s', async () => {
  await withBrowser(async (browser) => {
    const log = [];
    let tab = await b.phoneTab(browser, log);
    const counter = await countBytes(tab);
    await tab.goto(server.url);
    await b.onScreen(tab, 'Dashboard');
    const downloaded = counter.bytes;
    const first = await splashToLobby(tab);
    checkDesignedTime(first, 3.0, 'first run');
    assert.ok(downloaded <= 4e6, `the lobby showed after ${(downloaded / 1e6).toFixed(2)} MB: ${JSON.stringify(counter.files)}`);
    console.log(`first visit: lobby after ${(downloaded / 1e6).toFixed(2)} MB, splash to lobby ${first.game.toFixed(3)} s ` +
      `(game's clock), ${first.wall.toFixed(3)} s (browser's)`);

    await tab.close();
    tab = await b.phoneTab(browser, log);
    await tab.goto(server.url);
    await b.onScreen(tab, 'Dashboard');
    const later = await splashToLobby(tab);
    checkDesignedTime(later, 2.5, 'later run');
    console.log(`later start: splash to lobby ${later.game.toFixed(3)} s (game's clock), ${later.wall.toFixed(3)} s (browser's)`);
  });
});

test('quick play by touch: tapped in the lobby, every turn thrown by a finger (double tap or swipe) to the winner popup', async () => {
  await withBrowser(async (browser) => {
    const tab = await b.phoneTab(browser);
    await b.quickPlay(tab, `${server.url}?seed=7`);
    const { throws, retries } = await b.playMatchByTouch(tab);
    console.log(`the match: ${throws} cards thrown by touch, ${retries} gestures tried again`);
    const end = await b.state(tab);
    assert.ok(throws > 0, 'no card was thrown by touch');
    assert.equal(end.match.phase, 'finished');
    assert.deepEqual(end.match.seats[0].cards, [], 'the player\'s hand is not empty at the end');
  });
});

test('the store link opens in a new tab of the browser; sharing goes to the browser\'s own sheet, else to the game\'s', async () => {
  await withBrowser(async (browser) => {
    const tab = await b.phoneTab(browser);
    // What the page hands the browser, noted instead of a new tab or a system sheet.
    await tab.evaluateOnNewDocument(() => {
      window.tholaOpened = [];
      window.tholaShared = [];
      window.open = (url, target, features) => {
        window.tholaOpened.push({ url, target, features });
        return null;
      };
      Object.defineProperty(navigator, 'share', { configurable: true, writable: true,
        value: (data) => { window.tholaShared.push(data); return Promise.resolve(); } });
    });
    await tab.goto(server.url);
    await b.onScreen(tab, 'Dashboard');
    await b.restArrived(tab);
    const noted = (what) => tab.evaluate((w) => window[w], what);

    await b.tap(tab, 'rateUs');
    await tab.waitForFunction(() => window.tholaOpened.length > 0, { timeout: 30000, polling: 50 });
    const [opened] = await noted('tholaOpened');
    assert.match(opened.url, /^https:\/\/play\.google\.com\/store\/apps\/details\?id=/);
    assert.equal(opened.target, '_blank');

    await b.tap(tab, 'share');
    await tab.waitForFunction(() => window.tholaShared.length > 0, { timeout: 30000, polling: 50 });
    const [shared] = await noted('tholaShared');
    assert.equal(shared.url, opened.url, 'the shared link is the store link');
    assert.match(shared.text, /Come and play Thola with me!/);
    assert.equal(await b.where(tab, 'copyText'), null, 'the game\'s own sheet opened as well');

    // A browser without the Web Share API: the game's own sheet.
    await tab.evaluate(() => { navigator.share = undefined; });
    await b.tap(tab, 'share');
    await b.waitFor(tab, (s) => s.popups.length > 0, 'the game\'s share sheet');
    assert.ok(await b.where(tab, 'copyText'), 'no "copyText" on the game\'s share sheet');
    assert.equal((await noted('tholaShared')).length, 1);
  });
});
