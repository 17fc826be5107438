'use strict';

// Key events of the whole page, passed to the game while it runs. Each physical key gets a
// small number of its own, so that a release finds its press. The browser's own repeats are
// dropped, since the game makes its own from presses and releases, but they are kept from
// the browser too when their key went to the game.
const keyOutcome = { ignored: 0, typed: 1, toggleFullscreen: 2 };

function forwardKeys(game) {
  const keyIds = new Map();
  const taken = new Set();

  function keyIdOf(event) {
    const name = event.code || event.key;
    if (!keyIds.has(name)) {
      keyIds.set(name, keyIds.size + 1);
    }
    return keyIds.get(name);
  }

  window.addEventListener('keydown', (event) => {
    if (!game.running()) {
      return;
    }
    game.gesture();
    const id = keyIdOf(event);
    if (event.repeat) {
      if (taken.has(id)) {
        event.preventDefault();
      }
      return;
    }
    // Meta makes a browser command of a key. AltGr types, and some browsers report it as Ctrl
    // with Alt.
    if (event.metaKey) {
      taken.delete(id);
      return;
    }
    const altGraph = event.getModifierState && event.getModifierState('AltGraph');
    const modifiers = (event.shiftKey ? 1 : 0) | (event.ctrlKey && !altGraph ? 2 : 0) |
        (event.altKey && !altGraph ? 4 : 0);
    const outcome = game.keyDown(event.key, event.code, id, modifiers);
    if (outcome === keyOutcome.ignored) {
      taken.delete(id);
      return;
    }
    taken.add(id);
    event.preventDefault();
    if (outcome === keyOutcome.toggleFullscreen) {
      game.toggleFullscreen();
    }
  });

  window.addEventListener('keyup', (event) => {
    if (game.running()) {
      game.keyUp(keyIdOf(event));
    }
  });

  const lose = () => {
    taken.clear();
    if (game.running()) {
      game.focusLost();
    }
  };
  window.addEventListener('blur', lose);
  document.addEventListener('visibilitychange', () => {
    if (document.hidden) {
      lose();
    }
  });
}
