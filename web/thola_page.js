// The page's side of the game (emcc --pre-js: it runs inside thola.js, before the game's
// main). Before main: the data folder's lock (one tab per folder), the data folder /data
// mounted from IndexedDB, and the first assets unpacked into /assets. After: every save
// written back to IndexedDB, the page hidden or closed turned into the game's pause (it
// saves), the browser's back into the back key, the rest of the assets fetched once the
// lobby shows, and the browser's file picker for a profile picture.
(function () {
  'use strict';
  var page = (Module.tholaPage = Module.tholaPage || {});
  var dataFolder = '/data';
  var assetsFolder = '/assets';
  var lockName = 'thola-data-folder:' + dataFolder;
  page.syncs = 0;
  page.lobby = false;
  page.restArrived = false;

  function say(text) {
    if (page.onMessage) page.onMessage(text);
  }

  // An asset pack: a little-endian 32-bit length, that many bytes of JSON
  // [{"path", "size"}, ...], then the files' bytes one after another.
  function unpack(bytes) {
    var view = new DataView(bytes.buffer, bytes.byteOffset, bytes.byteLength);
    var headerLength = view.getUint32(0, true);
    var index = JSON.parse(new TextDecoder().decode(bytes.subarray(4, 4 + headerLength)));
    var at = 4 + headerLength;
    index.forEach(function (file) {
      var path = assetsFolder + '/' + file.path;
      FS.mkdirTree(path.substring(0, path.lastIndexOf('/')));
      FS.writeFile(path, bytes.subarray(at, at + file.size));
      at += file.size;
    });
    return index.length;
  }

  function loadPack(name) {
    return fetch(name).then(function (response) {
      if (!response.ok) throw new Error(name + ': HTTP ' + response.status);
      return response.arrayBuffer();
    }).then(function (buffer) {
      return unpack(new Uint8Array(buffer));
    });
  }

  // Each entry of the data folder by its time: as last asked of IndexedDB (written), and as
  // IndexedDB is known to hold it (confirmed: after a whole write-back finished).
  var written = {};
  var confirmed = {};
  function eachEntry(visit) {
    var folders = [dataFolder];
    while (folders.length) {
      var folder = folders.pop();
      FS.readdir(folder).forEach(function (name) {
        if (name === '.' || name === '..') return;
        var path = folder + '/' + name;
        var stat = FS.stat(path);
        if (FS.isDir(stat.mode)) folders.push(path);
        visit(path, stat);
      });
    }
  }
  function timesNow() {
    var times = {};
    eachEntry(function (path, stat) { times[path] = stat.mtime.getTime(); });
    return times;
  }
  function remember(times) {
    written = Object.assign({}, times);
    confirmed = times;
  }

  // Every entry changed since it was last written back goes to IndexedDB in one transaction,
  // begun before this returns: a page being closed (pagehide) still writes its last save.
  function writeChanged() {
    var db = IDBFS.dbs[dataFolder];
    if (!db) return false;
    var store = db.transaction([IDBFS.DB_STORE_NAME], 'readwrite').objectStore(IDBFS.DB_STORE_NAME);
    eachEntry(function (path, stat) {
      var time = stat.mtime.getTime();
      if (written[path] === time) return;
      var entry = { timestamp: stat.mtime, mode: stat.mode };
      if (FS.isFile(stat.mode)) entry.contents = FS.readFile(path);
      store.put(entry, path);
      written[path] = time;
    });
    store.transaction.oncomplete = function () { page.syncs++; };
    return true;
  }

  // IndexedDB may not finish a write begun as the page goes away (a reload, a closed tab), so
  // the changed files also go to a journal in localStorage, which is written at once; the
  // next start takes from it whatever is newer than IndexedDB's copy.
  var journalKey = 'thola-journal:' + dataFolder;
  var kJournalFileCap = 512 * 1024;
  function toBase64(bytes) {
    var text = '';
    for (var i = 0; i < bytes.length; i += 0x8000) text += String.fromCharCode.apply(null, bytes.subarray(i, i + 0x8000));
    return btoa(text);
  }
  function fromBase64(text) {
    var raw = atob(text);
    var bytes = new Uint8Array(raw.length);
    for (var i = 0; i < raw.length; i++) bytes[i] = raw.charCodeAt(i);
    return bytes;
  }
  function writeJournal() {
    var journal = {};
    try {
      journal = JSON.parse(localStorage.getItem(journalKey) || '{}');
    } catch (e) {
      journal = {};
    }
    eachEntry(function (path, stat) {
      var time = stat.mtime.getTime();
      if (!FS.isFile(stat.mode) || confirmed[path] === time || stat.size > kJournalFileCap) return;
      journal[path] = { time: time, mode: stat.mode, data: toBase64(FS.readFile(path)) };
    });
    try {
      localStorage.setItem(journalKey, JSON.stringify(journal));
    } catch (err) {
      console.error('thola: the last save could not be kept in localStorage:', err);
    }
  }
  // After IndexedDB's copy is in /data: the journal's newer files over it.
  function replayJournal() {
    var journal;
    try {
      journal = JSON.parse(localStorage.getItem(journalKey) || '{}');
    } catch (e) {
      journal = {};
    }
    var replayed = 0;
    Object.keys(journal).forEach(function (path) {
      var entry = journal[path];
      if (typeof entry !== 'object' || !entry || typeof entry.data !== 'string' || path.indexOf(dataFolder + '/') !== 0) return;
      var stat = null;
      try {
        stat = FS.stat(path);
      } catch (e) {
        stat = null;
      }
      if (stat && stat.mtime.getTime() >= entry.time) return;
      try {
        FS.mkdirTree(path.substring(0, path.lastIndexOf('/')));
        FS.writeFile(path, fromBase64(entry.data));
        FS.utime(path, entry.time, entry.time);
        replayed++;
      } catch (err) {
        console.error('thola: a journal entry could not be restored:', path, err);
      }
    });
    return replayed;
  }
  page.keepLastSave = function () {
    try {
      writeJournal();
    } catch (err) {
      console.error('thola: the last save could not be kept:', err);
    }
  };

  // Writes the data folder back to IndexedDB: the changes at once, then a whole reconcile
  // (which also removes what the game deleted); a save during one is written by the next.
  var syncing = false;
  var again = false;
  page.syncData = function () {
    var begun = false;
    try {
      begun = writeChanged();
    } catch (err) {
      console.error('thola: the data folder could not be written to IndexedDB:', err);
    }
    if (syncing) {
      again = true;
      return;
    }
    syncing = true;
    // What this write-back reads: what IndexedDB holds once it has finished.
    var times = timesNow();
    FS.syncfs(false, function (err) {
      syncing = false;
      if (err) console.error('thola: the data folder could not be written to IndexedDB:', err);
      else if (!begun) page.syncs++;
      if (!err) remember(times);
      // IndexedDB holds all of it now: the journal is no longer needed.
      if (!err && !again) localStorage.removeItem(journalKey);
      if (again) {
        again = false;
        page.syncData();
      }
    });
  };

  // Every save ends with a file closed or renamed into place in the data folder.
  function watchSaves() {
    var queued = false;
    function saved(path) {
      if (typeof path !== 'string' || path.indexOf(dataFolder + '/') !== 0 || queued) return;
      queued = true;
      Promise.resolve().then(function () {
        queued = false;
        page.syncData();
      });
    }
    var rename = FS.rename;
    FS.rename = function (from, to) {
      var done = rename.apply(this, arguments);
      saved(to);
      return done;
    };
    var close = FS.close;
    FS.close = function (stream) {
      var path = stream && (stream.flags & 3) !== 0 ? stream.path : null;  // written, not only read
      var done = close.apply(this, arguments);
      saved(path);
      return done;
    };
    var unlink = FS.unlink;
    FS.unlink = function (path) {
      var done = unlink.apply(this, arguments);
      saved(path);
      return done;
    };
  }

  // The local store signs purchases with an RSA key of its own, kept in the data folder and
  // made once. Made by the game it would hold one frame for a second or more; the browser
  // makes one off the page's thread (WebCrypto) while the first assets download, in the
  // form the store reads (PKCS #8 in PEM). A folder that has one, good or damaged, keeps it.
  var storeKey = dataFolder + '/local-store/store-key.pem';
  function makeStoreKey() {
    if (FS.analyzePath(storeKey).exists) return Promise.resolve();
    if (!window.crypto || !crypto.subtle) {
      console.warn('thola: no WebCrypto here (the page is not on https): the store makes its key itself');
      return Promise.resolve();
    }
    var made = performance.now();
    return crypto.subtle.generateKey({ name: 'RSASSA-PKCS1-v1_5', modulusLength: 2048,
      publicExponent: new Uint8Array([1, 0, 1]), hash: 'SHA-1' }, true, ['sign', 'verify'])
      .then(function (pair) { return crypto.subtle.exportKey('pkcs8', pair.privateKey); })
      .then(function (der) {
        var base64 = toBase64(new Uint8Array(der));
        var lines = ['-----BEGIN PRIVATE KEY-----'];
        for (var i = 0; i < base64.length; i += 64) lines.push(base64.substring(i, i + 64));
        lines.push('-----END PRIVATE KEY-----', '');
        if (FS.analyzePath(storeKey).exists) return;
        FS.mkdirTree(dataFolder + '/local-store');
        FS.writeFile(storeKey, lines.join('\n'));
        FS.chmod(storeKey, 384);  // 0600, as the store itself keeps it
        page.storeKeyMs = performance.now() - made;
      }, function (err) {
        console.warn('thola: the browser could not make the store\'s key (the store makes it itself):', err);
      });
  }

  function start() {
    addRunDependency('thola-data');
    addRunDependency('thola-assets');
    removeRunDependency('thola-lock');
    FS.mkdir(dataFolder);
    FS.mount(IDBFS, {}, dataFolder);
    FS.syncfs(true, function (err) {
      if (err) console.error('thola: the data folder could not be read from IndexedDB:', err);
      remember(timesNow());
      var replayed = replayJournal();
      watchSaves();
      makeStoreKey().then(function () {
        if (replayed || page.storeKeyMs) page.syncData();
        removeRunDependency('thola-data');
      });
    });
    loadPack('assets-first.pack').then(function () {
      removeRunDependency('thola-assets');
    }, function (err) {
      say('The game could not be loaded (' + err.message + '). Check the connection and reload the page.');
    });
  }

  Module.preRun = (Module.preRun || []).concat([function () {
    addRunDependency('thola-lock');
    if (!navigator.locks) {
      start();
      return;
    }
    navigator.locks.request(lockName, { ifAvailable: true }, function (lock) {
      if (!lock) {
        page.refused = true;
        say('Thola is already open in another tab or window. Close it there to play here.');
        return undefined;
      }
      start();
      // Held for the page's life: the browser lets go when the tab closes.
      return new Promise(function () {});
    });
  }]);

  function hidden(isHidden) {
    if (Module._thola_web_hidden) Module._thola_web_hidden(isHidden ? 1 : 0);
    if (isHidden) page.keepLastSave();
  }

  // Called by the game once its window and input are set up.
  page.bound = function () {
    document.addEventListener('visibilitychange', function () {
      hidden(document.visibilityState === 'hidden');
    });
    window.addEventListener('pagehide', function () { hidden(true); });
    window.addEventListener('pageshow', function (e) { if (e.persisted) hidden(false); });
    // The browser's back (a phone's back gesture) is the game's back key: the page keeps one
    // history entry of its own for it to take away. The browser skips entries made without
    // a touch when going back, so it is made (again) at the next touch.
    var armed = false;
    function arm() {
      if (armed) return;
      armed = true;
      history.pushState({ thola: true }, '');
    }
    window.addEventListener('pointerdown', arm, true);
    window.addEventListener('touchstart', arm, true);
    window.addEventListener('keydown', arm, true);
    window.addEventListener('popstate', function () {
      armed = false;
      if (Module._thola_web_back) Module._thola_web_back();
    });
    if (page.onStarted) page.onStarted();
  };

  // Words from the game.
  page.told = function (what) {
    if (what === 'no-drawing') say('This browser gave the game nothing to draw on (WebGL is off or missing).');
    // The rest of the assets read by the game (its card faces and portraits are the new ones).
    if (what === 'faces') page.facesRead = true;
    if (what !== 'lobby' || page.lobby) return;
    page.lobby = true;
    if (page.onLobby) page.onLobby();
    loadPack('assets-rest.pack').then(function () {
      page.restArrived = true;
      if (page.onRestArrived) page.onRestArrived();
      if (Module._thola_web_rest_arrived) Module._thola_web_rest_arrived();
    }, function (err) {
      console.error('thola: the rest of the assets could not be loaded:', err);
    });
  };

  // A profile picture from the browser's file picker.
  var picked = 0;
  page.pickFile = function (mimeType) {
    var input = document.createElement('input');
    input.type = 'file';
    input.accept = mimeType || 'image/*';
    var answered = false;
    function answer(path) {
      if (answered) return;
      answered = true;
      var text = path || '';
      var size = lengthBytesUTF8(text) + 1;
      var at = _malloc(size);
      stringToUTF8(text, at, size);
      Module._thola_web_picked(at);
      _free(at);
    }
    input.addEventListener('cancel', function () { answer(''); });
    input.addEventListener('change', function () {
      var file = input.files && input.files[0];
      if (!file) return answer('');
      file.arrayBuffer().then(function (buffer) {
        var extension = /\.(png|jpe?g)$/i.exec(file.name);
        var path = '/tmp/picked-' + (++picked) + (extension ? extension[0].toLowerCase() : '');
        FS.writeFile(path, new Uint8Array(buffer));
        answer(path);
      }, function () { answer(''); });
    });
    input.click();
    return 1;
  };
})();
