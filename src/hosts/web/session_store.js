'use strict';

// The sessions played in this browser, kept as they are played (IndexedDB): each line of a
// session's recording is stored as it comes, so that a tab closed before Esc loses nothing.
// Only the last few sessions are kept.
function openSessionStore() {
  const keptSessions = 10;
  let database = null;
  let failed = false;
  const waiting = [];  // what was asked for before the database opened
  let stored = 0;      // lines written for good
  let asked = 0;

  let request;
  try {
    request = indexedDB.open('zemrak', 1);
  } catch {
    // A browser that keeps nothing for the page, such as some private windows.
    request = {};
    failed = true;
  }
  request.onupgradeneeded = () => {
    const db = request.result;
    db.createObjectStore('sessions', { keyPath: 'id', autoIncrement: true });
    db.createObjectStore('lines');  // keyed [session id, line number]
  };
  request.onsuccess = () => {
    database = request.result;
    waiting.splice(0).forEach((run) => run());
  };
  request.onerror = () => {
    failed = true;
    waiting.splice(0).forEach((run) => run());
  };

  function whenOpen(run) {
    if (database !== null || failed) {
      run();
    } else {
      waiting.push(run);
    }
  }

  function transaction(stores, mode, work) {
    return new Promise((resolve, reject) => whenOpen(() => {
      if (failed) {
        reject(new Error('this browser keeps no sessions here'));
        return;
      }
      const tx = database.transaction(stores, mode);
      let result;
      tx.oncomplete = () => resolve(result);
      tx.onerror = () => reject(tx.error);
      tx.onabort = () => reject(tx.error);
      result = work(tx);
    }));
  }

  function removeLines(tx, id) {
    tx.objectStore('lines').delete(IDBKeyRange.bound([id, 0], [id, Infinity]));
  }

  // A new session named `name`: resolves to an object whose add(line) stores its next line.
  // The oldest sessions beyond the last few go.
  function begin(name) {
    const session = { id: null, next: 0, lines: [] };
    const started = transaction(['sessions', 'lines'], 'readwrite', (tx) => {
      const sessions = tx.objectStore('sessions');
      sessions.add({ name, startedMs: Date.now(), lineCount: 0 }).onsuccess = (event) => {
        session.id = event.target.result;
      };
      sessions.getAllKeys().onsuccess = (event) => {
        const ids = event.target.result;
        // The new session is among them.
        for (const id of ids.slice(0, Math.max(0, ids.length - keptSessions))) {
          sessions.delete(id);
          removeLines(tx, id);
        }
      };
    }).catch(() => {});
    function add(line) {
      const number = session.next++;
      ++asked;
      started.then(() => {
        if (session.id === null) {
          return null;
        }
        return transaction(['sessions', 'lines'], 'readwrite', (tx) => {
          tx.objectStore('lines').put(line, [session.id, number]);
          const sessions = tx.objectStore('sessions');
          sessions.get(session.id).onsuccess = (event) => {
            const kept = event.target.result;
            if (kept) {
              kept.lineCount = Math.max(kept.lineCount, number + 1);
              sessions.put(kept);
            }
          };
        });
      }).then(() => ++stored, () => {});
    }
    // The session has ended with its exit sequence.
    function end() {
      started.then(() => session.id !== null && transaction(['sessions'], 'readwrite', (tx) => {
        const sessions = tx.objectStore('sessions');
        sessions.get(session.id).onsuccess = (event) => {
          if (event.target.result) {
            sessions.put({ ...event.target.result, endedMs: Date.now() });
          }
        };
      })).catch(() => {});
    }
    return { add, end };
  }

  // The kept sessions, newest first: id, name, startedMs, lineCount, and endedMs once ended.
  function list() {
    return transaction(['sessions'], 'readonly', (tx) => {
      const found = [];
      tx.objectStore('sessions').getAll().onsuccess = (event) => {
        found.push(...event.target.result.reverse());
      };
      return found;
    });
  }

  // The recording's text of a kept session.
  function text(id) {
    return transaction(['lines'], 'readonly', (tx) => {
      const lines = [];
      tx.objectStore('lines').getAll(IDBKeyRange.bound([id, 0], [id, Infinity])).onsuccess =
          (event) => lines.push(...event.target.result);
      return lines;
    }).then((lines) => lines.map((line) => `${line}\n`).join(''));
  }

  function remove(id) {
    return transaction(['sessions', 'lines'], 'readwrite', (tx) => {
      tx.objectStore('sessions').delete(id);
      removeLines(tx, id);
    });
  }

  return { begin, list, text, remove, pending: () => asked - stored };
}
