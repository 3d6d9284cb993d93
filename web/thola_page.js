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

  // Writes the data folder back to IndexedDB; a save during a write is written by the next.
  var syncing = false;
  var again = false;
  page.syncData = function () {
    if (syncing) {
      again = true;
      return;
    }
    syncing = true;
    FS.syncfs(false, function (err) {
      syncing = false;
      if (err) console.error('thola: the data folder could not be written to IndexedDB:', err);
      else page.syncs++;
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

  function start() {
    addRunDependency('thola-data');
    addRunDependency('thola-assets');
    removeRunDependency('thola-lock');
    FS.mkdir(dataFolder);
    FS.mount(IDBFS, {}, dataFolder);
    FS.syncfs(true, function (err) {
      if (err) console.error('thola: the data folder could not be read from IndexedDB:', err);
      watchSaves();
      removeRunDependency('thola-data');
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
  }

  // Called by the game once its window and input are set up.
  page.bound = function () {
    document.addEventListener('visibilitychange', function () {
      hidden(document.visibilityState === 'hidden');
    });
    window.addEventListener('pagehide', function () { hidden(true); });
    window.addEventListener('pageshow', function (e) { if (e.persisted) hidden(false); });
    // The browser's back (a phone's back gesture) is the game's back key; the entry it
    // takes away is put back so the next back comes here too.
    history.pushState({ thola: true }, '');
    window.addEventListener('popstate', function () {
      history.pushState({ thola: true }, '');
      if (Module._thola_web_back) Module._thola_web_back();
    });
    if (page.onStarted) page.onStarted();
  };

  // Words from the game.
  page.told = function (what) {
    if (what === 'no-drawing') say('This browser gave the game nothing to draw on (WebGL is off or missing).');
    if (what !== 'lobby' || page.lobby) return;
    page.lobby = true;
    if (page.onLobby) page.onLobby();
    loadPack('assets-rest.pack').then(function () {
      page.restArrived = true;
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
