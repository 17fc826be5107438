'use strict';

// The page around the game: it hands the game's pictures to the screen, the keys, touches and
// the audio output's requests to the game, keeps its buttons off the picture, and tells the
// player when the game has ended. `window.zemrak` lets a test or a curious player look inside.
const zemrakPage = (() => {
  const canvas = document.getElementById('screen');
  const squarePixels = new URLSearchParams(location.search).has('square-pixels');
  const largestCanvas = 8192;
  let host = 0;
  let fitSlot = 0;
  let keyNameSlot = 0;
  const keyNameBytes = 64;  // for each of the key's two names
  const keyNameEncoder = new TextEncoder();
  const frame = { onTitle: null, shipX: null, shipY: null, count: 0 };
  const tones = { started: 0, audible: 0 };
  let ended = false;
  // The session as it is played: its recording, offered for download at the end, and its
  // trace, kept when the address asks for one (?trace).
  const wantsTrace = new URLSearchParams(location.search).has('trace');
  const recording = { name: 'zemrak.keys', lines: [] };
  const traceLines = [];
  // The last frames, each with the moment it ended, the tones started in it and the blocks of
  // sound rendered loud since the frame before; the tones started after the last frame are the
  // exit cue's.
  const keptFrames = 1000;
  const loudLevel = 1000;
  const recentFrames = [];
  let tonesSinceFrame = [];
  let loudBlocksSinceFrame = 0;
  let loudBlocksAtEnd = 0;

  function fit(width, height) {
    Module._zemrak_fit_picture(width, height, squarePixels ? 1 : 0, largestCanvas, fitSlot);
    const [x, y, w, h, enlargedWidth, enlargedHeight] =
        Module.HEAP32.subarray(fitSlot / 4, fitSlot / 4 + 6);
    return { x, y, width: w, height: h, enlargedWidth, enlargedHeight };
  }

  const screen = createScreen(canvas, fit);
  const soundHint = document.getElementById('sound-hint');
  const sound = createSound((waiting) => {
    soundHint.hidden = !waiting;
  });
  // At the rate of the game's sound stream, which attach() confirms: ready before the game
  // starts, so that its first tone is heard where the browser allows.
  sound.prepare(48000);

  // Key names are short; a longer one would name no key the game knows anyway.
  function writeName(name, slot) {
    const { written } = keyNameEncoder.encodeInto(name,
        Module.HEAPU8.subarray(slot, slot + keyNameBytes - 1));
    Module.HEAPU8[slot + written] = 0;
  }

  function offerRecording() {
    const link = document.getElementById('recording');
    const text = recording.lines.map((line) => `${line}\n`).join('');
    link.href = URL.createObjectURL(new Blob([text], { type: 'text/plain' }));
    link.download = recording.name;
    link.hidden = false;
  }

  function toggleFullscreen() {
    if (document.fullscreenElement) {
      document.exitFullscreen();
      return;
    }
    document.documentElement.requestFullscreen({ navigationUI: 'hide' }).then(() => {
      // Esc is the game's key: where the browser allows, leaving fullscreen takes a long
      // press of it instead.
      if (navigator.keyboard && navigator.keyboard.lock) {
        navigator.keyboard.lock(['Escape']).catch(() => {});
      }
    }).catch(() => {});
  }

  const game = {
    running: () => host !== 0,
    // Where the browser waits for a key press, click or tap before the page may make sound.
    gesture: () => sound.allow(),
    // The exports are called directly: a key event is answered at once, with what it meant.
    keyDown(key, code, id, modifiers) {
      const codeSlot = keyNameSlot + keyNameBytes;
      writeName(key, keyNameSlot);
      writeName(code, codeSlot);
      return Module._zemrak_key_down(host, keyNameSlot, codeSlot, id, modifiers);
    },
    keyUp: (id) => Module._zemrak_key_up(host, id),
    focusLost: () => Module._zemrak_focus_lost(host),
    toggleFullscreen,
  };

  const fullscreenButton = document.getElementById('fullscreen');
  forwardKeys(game);
  forwardTouches(game, () => {
    // Among the touch controls, beside the picture.
    document.getElementById('actions').append(fullscreenButton);
    if (fitSlot !== 0) {
      screen.draw();
    }
  });
  canvas.addEventListener('pointerdown', () => game.gesture());
  fullscreenButton.addEventListener('click', () => {
    game.gesture();
    toggleFullscreen();
    fullscreenButton.blur();
  });
  document.addEventListener('fullscreenchange', () => {
    fullscreenButton.textContent = document.fullscreenElement ? 'Leave fullscreen' : 'Fullscreen';
    placeFullscreenButton();
  });
  document.getElementById('again').addEventListener('click', () => location.reload());
  window.addEventListener('resize', () => {
    if (fitSlot !== 0) {
      screen.draw();
      placeFullscreenButton();
    }
  });

  // The button never covers the picture: it goes in the black beside or below it where there is
  // room, and otherwise shows on the title only. Among the touch controls it has a place of its
  // own.
  function placeFullscreenButton() {
    if (document.body.classList.contains('touch') || fitSlot === 0) {
      fullscreenButton.hidden = false;
      return;
    }
    const scale = devicePixelRatio;
    const place = fit(canvas.width, canvas.height);
    const rightBar = canvas.clientWidth - (place.x + place.width) / scale;
    const bottomBar = canvas.clientHeight - (place.y + place.height) / scale;
    const margin = 8;
    const style = fullscreenButton.style;
    fullscreenButton.hidden = false;
    const { offsetWidth: width, offsetHeight: height } = fullscreenButton;
    if (rightBar >= width + 2 * margin) {
      Object.assign(style, { top: `${margin}px`, bottom: '', right: `${margin}px` });
    } else if (bottomBar >= height + 2 * margin) {
      Object.assign(style, { top: '', bottom: `${margin}px`, right: `${margin}px` });
    } else {
      fullscreenButton.hidden = frame.onTitle === 0;
    }
  }

  if ('serviceWorker' in navigator) {
    // Once loaded, the game plays offline and can be installed.
    navigator.serviceWorker.register('sw.js').catch(() => {});
  }

  window.zemrak = {
    shownPage: () => screen.shownPage(),
    state: () => ({ ...frame, ended }),
    sound: () => ({ tonesStarted: tones.started, tonesAudible: tones.audible,
      outputStarted: sound.started(), ...sound.counts() }),
    trace: () => traceLines.map((line) => `${line}\n`).join(''),
    // The frames kept from frame `from` on: number, onTitle, shipX, shipY, atMs, tones
    // (frequencyHz, audible) and loudBlocks.
    frames: (from = 0) => recentFrames.filter((kept) => kept.number >= from),
    tonesAfterLastFrame: () => [...tonesSinceFrame],
    // The blocks of sound rendered loud after the last frame, the exit cue's, until the page
    // said the game had ended.
    loudBlocksAfterLastFrame: () => (ended ? loudBlocksAtEnd : loudBlocksSinceFrame),
  };

  return {
    attach(gameHost, paletteRgb, sampleRateHz, soundBlockSamples) {
      host = gameHost;
      fitSlot = Module._malloc(6 * 4);
      keyNameSlot = Module._malloc(2 * keyNameBytes);
      screen.setPalette(paletteRgb);
      canvas.focus();
      placeFullscreenButton();
      sound.open(sampleRateHz, () => {
        const start = Module._zemrak_render_sound(host) / 2;
        const block = Module.HEAP16.subarray(start, start + soundBlockSamples);
        if (block.some((sample) => Math.abs(sample) > loudLevel)) {
          ++loudBlocksSinceFrame;
        }
        return block;
      }, () => Module._zemrak_start_sound(host));
    },
    detach() {
      host = 0;
      sound.stop();
    },
    showPage: (colours) => screen.show(colours),
    noteTone(frequencyHz, audible) {
      ++tones.started;
      if (audible) {
        ++tones.audible;
      }
      tonesSinceFrame.push({ frequencyHz, audible });
    },
    noteFrame(onTitle, shipX, shipY) {
      const phaseChanged = (onTitle === 0) !== (frame.onTitle === 0);
      Object.assign(frame, { onTitle, shipX, shipY, count: frame.count + 1 });
      recentFrames.push({ number: frame.count, onTitle, shipX, shipY, atMs: performance.now(),
        tones: tonesSinceFrame, loudBlocks: loudBlocksSinceFrame });
      tonesSinceFrame = [];
      loudBlocksSinceFrame = 0;
      if (recentFrames.length > keptFrames) {
        recentFrames.shift();
      }
      if (phaseChanged) {
        placeFullscreenButton();
      }
    },
    sessionBegan(recordingFileName) {
      recording.name = recordingFileName;
    },
    recordingLine(line) {
      recording.lines.push(line);
    },
    traceLine(line) {
      traceLines.push(line);
    },
    wantsTrace: () => wantsTrace,
    gameEnded() {
      ended = true;
      loudBlocksAtEnd = loudBlocksSinceFrame;
      offerRecording();
      if (document.fullscreenElement) {
        document.exitFullscreen();
      }
      document.getElementById('ended').hidden = false;
      document.getElementById('again').focus();
    },
  };
})();

var Module = {
  onAbort: () => {
    document.getElementById('ended-text').textContent = 'ZEMRAK stopped with an error.';
    document.getElementById('ended').hidden = false;
  },
};
