// What the page keeps: the data folder in IndexedDB across reloads and the moment the tab is
// hidden, one tab per data folder, and the whole game offline once it has been visited.
import assert from 'node:assert/strict';
import { test } from 'node:test';
import * as b from './browser.mjs';

const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

async function session(fn) {
  const server = await b.servePage();
  const browser = await b.launch();
  try {
    return await fn(browser, server);
  } finally {
    await browser.close();
    server.stop();
  }
}

// A file of the data folder as IndexedDB holds it now: {at: its time, text}, or null.
async function stored(tab, name) {
  return tab.evaluate((key) => new Promise((resolve, reject) => {
    const open = indexedDB.open('/data');
    open.onerror = () => reject(open.error);
    open.onsuccess = () => {
      const get = open.result.transaction('FILE_DATA').objectStore('FILE_DATA').get(key);
      get.onerror = () => reject(get.error);
      get.onsuccess = () => {
        const entry = get.result;
        open.result.close();
        resolve(entry ? { at: new Date(entry.timestamp).getTime(), text: new TextDecoder().decode(entry.contents) } : null);
      };
    };
  }), `/data/${name}`);
}

async function lobby(tab, url) {
  await tab.goto(url);
  await b.onScreen(tab, 'Dashboard');
  await b.restArrived(tab);
  return b.state(tab);
}

async function buyPack(tab, pack) {
  await b.tap(tab, 'chipsStore');
  await b.tap(tab, `pack${pack}`);
  await b.tap(tab, 'confirm');
  await b.waitFor(tab, (s) => s.purchase && s.purchase.granted > 0 && !s.purchase.processing, 'the purchase granted');
}

test('a purchase through the local store is credited once, and a reload keeps the chips, the level and the settings', async () => {
  await session(async (browser, server) => {
    const tab = await b.phoneTab(browser);
    const before = await lobby(tab, server.url);
    // The store's signing key was made by the browser before the game started (the game
    // making it would hold a frame for a second or more), once: the purchase signs with it.
    assert.ok(await tab.evaluate(() => FS.analyzePath('/data/local-store/store-key.pem').exists),
      'no store key before the first purchase');
    // The browser's back (a phone's back gesture) closes the store as the back key does.
    await b.tap(tab, 'chipsStore');
    await b.waitFor(tab, (s) => s.store.open, 'the store open');
    await tab.evaluate(() => history.back());
    await b.waitFor(tab, (s) => !s.store.open && s.popups.length === 0, 'the store closed by the back gesture');
    const pack = 2;
    await buyPack(tab, pack);
    const bought = await b.state(tab);
    const amount = before.store.amounts[pack - 1];
    assert.equal(bought.profile.myInfo.chip, before.profile.myInfo.chip + amount, 'not credited exactly once');
    assert.equal(bought.purchase.granted, 1);
    const gameLog = await tab.evaluate(() => FS.readFile('/data/thola.log', { encoding: 'utf8' }));
    assert.doesNotMatch(gameLog, /made a new signing key/, 'the game made the store key itself');
    // The congratulations, back to the lobby and a setting changed by touch.
    await b.waitFor(tab, (s) => s.alerts.length > 0, 'the congratulations');
    await b.tap(tab, 'ok');
    await b.waitFor(tab, (s) => s.alerts.length === 0, 'the congratulations closed');
    await b.tap(tab, 'close');
    await b.waitFor(tab, (s) => !s.store.open && s.popups.length === 0, 'the store closed');
    await b.tap(tab, 'settings');
    const wasSound = (await b.state(tab)).isSound;
    await b.tap(tab, 'sound');
    await b.waitFor(tab, (s) => s.isSound !== wasSound, 'the sound setting changed');
    const kept = await b.state(tab);

    await tab.reload();
    await b.onScreen(tab, 'Dashboard');
    const after = await b.state(tab);
    assert.equal(after.profile.myInfo.chip, kept.profile.myInfo.chip, 'the chips after the reload');
    assert.equal(after.level, kept.level);
    assert.equal(after.levelChips, kept.levelChips);
    assert.equal(after.isSound, kept.isSound, 'the sound setting after the reload');
    assert.equal(after.purchase.granted, 1, 'the store\'s ledger after the reload: the purchase granted once');
  });
});

test('hiding the tab saves at once: IndexedDB holds a changed setting while the tab is hidden', async () => {
  await session(async (browser, server) => {
    const tab = await b.phoneTab(browser);
    await lobby(tab, server.url);
    // A setting is stored by the game's save (on pause), not when it is changed.
    await b.tap(tab, 'settings');
    await b.tap(tab, 'sound');
    await b.waitFor(tab, (s) => s.isSound === false, 'the sound off');
    const soundOff = (copy) => Boolean(copy && /"sound":\s*"?0/.test(copy.text));
    assert.equal(soundOff(await stored(tab, 'prefs.json')), false, 'stored before the tab was hidden');
    // Another tab in front hides this one, as switching apps on a phone does.
    const other = await browser.newPage();
    await other.bringToFront();
    assert.equal(await tab.evaluate(() => document.visibilityState), 'hidden');
    // A hidden tab runs no frames: what IndexedDB gets now, the page's hiding saved.
    let saved = null;
    for (const until = Date.now() + 30000; !soundOff(saved) && Date.now() < until;) {
      await sleep(50);
      saved = await stored(tab, 'prefs.json');
    }
    assert.equal(await tab.evaluate(() => document.visibilityState), 'hidden');
    assert.ok(soundOff(saved), 'IndexedDB does not hold the sound off while the tab is hidden');
    const log = await tab.evaluate(() => FS.readFile('/data/thola.log', { encoding: 'utf8' }));
    assert.match(log, /INFO pause/);
  });
});

test('a second tab on the same data folder is refused with a message; the first plays on', async () => {
  await session(async (browser, server) => {
    const first = await b.phoneTab(browser);
    await lobby(first, server.url);
    const second = await b.phoneTab(browser);
    await second.goto(server.url);
    await second.waitForFunction(() => document.getElementById('message').classList.contains('shown'), { timeout: 20000 });
    const text = await second.$eval('#message-text', (e) => e.textContent);
    assert.match(text, /already open in another tab/);
    assert.equal(await second.evaluate(() => Boolean(window.Module && Module.calledRun)), false, 'the second tab started the game');
    await first.bringToFront();
    await b.tap(first, 'settings');
    await b.waitFor(first, (s) => s.popups.length > 0 || s.screen !== 'Dashboard', 'the settings in the first tab');
  });
});

test('offline after the first visit: with the server gone, the service worker serves every file and the game plays', async () => {
  const browser = await b.launch();
  try {
    const server = await b.servePage();
    let tab = await b.phoneTab(browser);
    await lobby(tab, server.url);
    await tab.evaluate(async () => {
      const registration = await navigator.serviceWorker.ready;
      await new Promise((resolve) => {
        const active = () => registration.active && registration.active.state === 'activated';
        const wait = () => (active() ? resolve() : setTimeout(wait, 50));
        wait();
      });
    });
    server.stop();
    await tab.close();
    const log = [];
    tab = await b.phoneTab(browser, log);
    await lobby(tab, server.url);
    // The game's icon is read at start, before the rest of the assets come (as on every start).
    const missing = log.filter((l) => /cannot be read|could not be loaded/.test(l) && !/ui\/icon\.png/.test(l));
    assert.deepEqual(missing, [], 'files the offline copy lacked');
    await b.tap(tab, 'playNow');
    await b.onScreen(tab, 'Playing');
    await b.waitFor(tab, (s) => s.match && s.match.seats[0].cards.length > 0, 'the deal');
  } finally {
    await browser.close();
  }
});
