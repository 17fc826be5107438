'use strict';

// The on-screen controls of a touch screen: each button is a key of the keyboard, pressed while
// a finger holds it, so that the game gets the same keystrokes, repeats included, as from the
// keys. They show once the page sees it runs on a touch screen, or is first touched.
function forwardTouches(game, onShown) {
  const controls = document.getElementById('touch');
  // Key numbers of their own, apart from those keyboard.js gives the keys.
  const firstKeyId = 1000;

  function show() {
    if (!controls.hidden) {
      return;
    }
    controls.hidden = false;
    document.body.classList.add('touch');
    onShown();
  }

  controls.querySelectorAll('button[data-key]').forEach((button, index) => {
    const id = firstKeyId + index;
    let held = false;
    button.tabIndex = -1;
    button.addEventListener('pointerdown', (event) => {
      event.preventDefault();
      game.gesture();
      if (held || !game.running()) {
        return;
      }
      held = true;
      button.setPointerCapture(event.pointerId);
      button.classList.add('held');
      game.keyDown(button.dataset.key, '', id, 0);
    });
    const release = () => {
      if (!held) {
        return;
      }
      held = false;
      button.classList.remove('held');
      if (game.running()) {
        game.keyUp(id);
      }
    };
    button.addEventListener('pointerup', release);
    button.addEventListener('pointercancel', release);
    button.addEventListener('lostpointercapture', release);
  });
  // A long press would open the browser's menu, a double tap zoom.
  controls.addEventListener('contextmenu', (event) => event.preventDefault());

  if (navigator.maxTouchPoints > 0 || matchMedia('(pointer: coarse)').matches) {
    show();
  }
  window.addEventListener('touchstart', show, { passive: true });
}
