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


// Each screen change, by the wall clock, looked at every 20 ms from outside the page (the
// screen's name only: the whole state would start the store early).
function watchScreens(tab) {
  const seen = [];
  let stop = false;
  (async () => {
    while (!stop) {
      try {
        const screen = await tab.evaluate(() => (window.Module && Module.calledRun ? UTF8ToString(Module._thola_web_screen()) : ''));
        if (!seen.length || seen[seen.length - 1].screen !== screen) seen.push({ screen, at: Date.now() });
      } catch {
        // the page is between documents: looked at again
      }
      await new Promise((r) => setTimeout(r, 20));
    }
  })();
  return { seen, stop: () => { stop = true; } };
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

test('a first visit: the splash, then the lobby 3 s later, usable after at most 4 MB; a later start 2.5 s', async () => {
  await withBrowser(async (browser) => {
    const log = [];
    let tab = await b.phoneTab(browser, log);
    const counter = await countBytes(tab);
    const watch = watchScreens(tab);
    await tab.goto(server.url);
    await b.onScreen(tab, 'Dashboard', 60);
    watch.stop();
    const downloaded = counter.bytes;
    const seen = watch.seen;
    const splash = seen.find((s) => s.screen === 'Splash');
    const lobby = seen.find((s) => s.screen === 'Dashboard');
    assert.ok(splash && lobby, `screens seen: ${JSON.stringify(seen)}`);
    const firstRun = (lobby.at - splash.at) / 1000;
    assert.ok(Math.abs(firstRun - 3.0) <= 0.5, `first run: splash to lobby in ${firstRun.toFixed(2)} s, not 3.0 s`);
    assert.ok(downloaded <= 4e6, `the lobby showed after ${(downloaded / 1e6).toFixed(2)} MB: ${JSON.stringify(counter.files)}`);
    console.log(`first visit: lobby after ${(downloaded / 1e6).toFixed(2)} MB, splash to lobby ${firstRun.toFixed(2)} s`);

    await tab.close();
    tab = await b.phoneTab(browser, log);
    const watchAgain = watchScreens(tab);
    await tab.goto(server.url);
    await b.onScreen(tab, 'Dashboard', 60);
    watchAgain.stop();
    const again = watchAgain.seen;
    const later = (again.find((s) => s.screen === 'Dashboard').at - again.find((s) => s.screen === 'Splash').at) / 1000;
    assert.ok(Math.abs(later - 2.5) <= 0.5, `later run: splash to lobby in ${later.toFixed(2)} s, not 2.5 s`);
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
