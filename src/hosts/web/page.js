'use strict';

// The page around the game: it hands the game's pictures to the screen, the keys and the
// audio output's requests to the game, and tells the player when the game has ended.
// `window.zemrak` lets a test or a curious player look inside.
const zemrakPage = (() => {
  const canvas = document.getElementById('screen');
  const squarePixels = new URLSearchParams(location.search).has('square-pixels');
  const largestCanvas = 8192;
  let host = 0;
  let fitSlot = 0;
  let keyNameSlot = 0;
  const keyNameBytes = 64;  // for each of the key's two names
  const keyNameEncoder = new TextEncoder();
  let sampleRateHz = 0;
  let soundBlockSamples = 0;
  const frame = { onTitle: null, shipX: null, shipY: null, count: 0 };
  const tones = { started: 0, audible: 0 };
  let ended = false;
  // The session as it is played: its recording, offered for download at the end, and its
  // trace, kept when the address asks for one (?trace).
  const wantsTrace = new URLSearchParams(location.search).has('trace');
  const recording = { name: 'zemrak.keys', lines: [] };
  const traceLines = [];

  function fit(width, height) {
    Module._zemrak_fit_picture(width, height, squarePixels ? 1 : 0, largestCanvas, fitSlot);
    const [x, y, w, h, enlargedWidth, enlargedHeight] =
        Module.HEAP32.subarray(fitSlot / 4, fitSlot / 4 + 6);
    return { x, y, width: w, height: h, enlargedWidth, enlargedHeight };
  }

  const screen = createScreen(canvas, fit);
  const sound = createSound();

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
    // The first key press or click lets the page make sound.
    gesture() {
      if (host !== 0 && !sound.started()) {
        Module._zemrak_start_sound(host);
        sound.start(sampleRateHz, soundBlockSamples, () => {
          const block = Module._zemrak_render_sound(host) / 2;
          return Module.HEAP16.subarray(block, block + soundBlockSamples);
        });
      }
    },
    // The game sleeps between its steps, so its exports are called directly: ccall would take
    // that sleep for one of its own call and return a promise.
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

  forwardKeys(game);
  canvas.addEventListener('pointerdown', () => game.gesture());
  const fullscreenButton = document.getElementById('fullscreen');
  fullscreenButton.addEventListener('click', () => {
    game.gesture();
    toggleFullscreen();
    fullscreenButton.blur();
  });
  document.addEventListener('fullscreenchange', () => {
    fullscreenButton.textContent = document.fullscreenElement ? 'Leave fullscreen' : 'Fullscreen';
  });
  document.getElementById('again').addEventListener('click', () => location.reload());
  window.addEventListener('resize', () => {
    if (fitSlot !== 0) {
      screen.draw();
    }
  });

  window.zemrak = {
    shownPage: () => screen.shownPage(),
    state: () => ({ ...frame, ended }),
    sound: () => ({ tonesStarted: tones.started, tonesAudible: tones.audible,
      outputStarted: sound.started(), ...sound.counts() }),
    trace: () => traceLines.map((line) => `${line}\n`).join(''),
  };

  return {
    attach(gameHost, paletteRgb, rateHz, blockSamples) {
      host = gameHost;
      fitSlot = Module._malloc(6 * 4);
      keyNameSlot = Module._malloc(2 * keyNameBytes);
      sampleRateHz = rateHz;
      soundBlockSamples = blockSamples;
      screen.setPalette(paletteRgb);
      canvas.focus();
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
    },
    noteFrame(onTitle, shipX, shipY) {
      Object.assign(frame, { onTitle, shipX, shipY, count: frame.count + 1 });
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
