'use strict';

// The page around the game: it hands the game's pictures to the screen, the keys, touches and
// the audio output's requests to the game, plays recordings back, keeps every session as it is
// played, keeps its own controls off the picture, and tells the player when the game has
// ended. `window.zemrak` lets a test or a curious player look inside.
const zemrakPage = (() => {
  const canvas = document.getElementById('screen');
  const search = new URLSearchParams(location.search);
  const squarePixels = search.has('square-pixels');
  const wantsTrace = search.has('trace');
  const largestCanvas = 8192;
  const element = (id) => document.getElementById(id);
  let runner = 0; // what runs a game or a watched recording, once the module is ready
  let host = 0;   // the game played, while one is
  let watch = 0;  // the recording watched, while one is
  let fitSlot = 0;
  let keyNameSlot = 0;
  const keyNameBytes = 64;  // for each of the key's two names
  const keyNameEncoder = new TextEncoder();
  const frame = { onTitle: null, shipX: null, shipY: null, count: 0 };
  const tones = { started: 0, audible: 0 };
  let ended = false;
  // The session as it is played, or the recording watched: offered for download and as a
  // link at the end. The trace is kept when the address asks for one (?trace).
  const recording = { name: 'zemrak.keys', lines: [] };
  let traceLines = [];
  let watchState = null;
  const store = openSessionStore();
  let stored = null;  // where the session's lines are kept as they come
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
  const soundHint = element('sound-hint');
  const sound = createSound((waiting) => {
    soundHint.hidden = !waiting;
  });
  // At the rate of the game's sound stream, which attach() confirms: ready before the game
  // starts, so that its first tone is heard where the browser allows.
  sound.prepare(48000);

  // The volume and mute, as the player left them on the last visit.
  const volumeInput = element('volume');
  const muteButton = element('mute');
  const saved = { volume: localStorage.getItem('zemrak.volume'),
    muted: localStorage.getItem('zemrak.muted') === 'true' };
  if (saved.volume !== null && /^\d+$/.test(saved.volume) && Number(saved.volume) <= 100) {
    volumeInput.value = saved.volume;
  }
  let muted = saved.muted;
  function applyVolume() {
    muteButton.textContent = muted ? 'Unmute' : 'Mute';
    muteButton.setAttribute('aria-pressed', String(muted));
    sound.setVolume(muted ? 0 : Number(volumeInput.value) / 100);
  }
  applyVolume();
  muteButton.addEventListener('click', () => {
    muted = !muted;
    localStorage.setItem('zemrak.muted', String(muted));
    applyVolume();
    muteButton.blur();
  });
  volumeInput.addEventListener('input', () => {
    localStorage.setItem('zemrak.volume', volumeInput.value);
    if (muted) {
      muted = false;
      localStorage.setItem('zemrak.muted', 'false');
    }
    applyVolume();
  });
  volumeInput.addEventListener('change', () => volumeInput.blur());

  // Key names are short; a longer one would name no key the game knows anyway.
  function writeName(name, slot) {
    const { written } = keyNameEncoder.encodeInto(name,
        Module.HEAPU8.subarray(slot, slot + keyNameBytes - 1));
    Module.HEAPU8[slot + written] = 0;
  }

  // Whether a recording's line is a frame's with a keystroke: more than a time or a check.
  const typedIn = (line) => /^\d/.test(line) && line.replace(/#.*/, '').trim().split(/\s+/)
      .slice(1).some((word) => !/^(at|rng):/.test(word));

  const recordingText = () => recording.lines.map((line) => `${line}\n`).join('');

  function download(name, text) {
    const link = document.createElement('a');
    link.href = URL.createObjectURL(new Blob([text], { type: 'text/plain' }));
    link.download = name;
    link.click();
    setTimeout(() => URL.revokeObjectURL(link.href), 60000);
  }

  function offerRecording() {
    const link = element('recording');
    link.href = URL.createObjectURL(new Blob([recordingText()], { type: 'text/plain' }));
    link.download = recording.name;
    link.hidden = false;
    element('share').hidden = false;
    element('share-result').hidden = true;
  }

  async function share() {
    const result = element('share-result');
    result.hidden = false;
    try {
      const url = await watchLink.encode(recordingText());
      result.textContent = '';
      const field = document.createElement('input');
      Object.assign(field, { id: 'share-link', readOnly: true, value: url });
      field.setAttribute('aria-label', 'Link to watch this run');
      try {
        await navigator.clipboard.writeText(url);
        result.append('The link is copied: ', field);
      } catch {
        result.append('Copy this link: ', field);
      }
      field.select();
    } catch (error) {
      result.textContent = `No link could be made: ${error.message}`;
    }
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

  const library = element('library');
  const game = {
    running: () => host !== 0 && library.hidden,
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

  const help = element('help');
  function showHelp() {
    const touch = document.body.classList.contains('touch');
    if (watch !== 0) {
      help.textContent = touch ? 'Watching a recording.' :
        'Watching: Space pauses, \u2190 \u2192 10 s back or on, Home from the start, + \u2212 speed.';
    } else {
      help.textContent = touch ? 'Start plays, the arrows steer, Esc ends.' :
        'Enter or Space starts, the arrow keys steer, Esc ends.';
    }
  }

  const aside = element('aside');
  const fullscreenButton = element('fullscreen');
  forwardKeys(game);
  forwardTouches(game, () => {
    // Among the touch controls, beside the picture.
    element('actions').append(aside);
    document.body.classList.remove('side', 'below');
    showHelp();
    placeControls();
  });
  element('stage').addEventListener('pointerdown', () => game.gesture());
  fullscreenButton.addEventListener('click', () => {
    game.gesture();
    toggleFullscreen();
    fullscreenButton.blur();
  });
  document.addEventListener('fullscreenchange', () => {
    const label = document.fullscreenElement ? 'Leave fullscreen' : 'Fullscreen';
    fullscreenButton.textContent = label;
    fullscreenButton.setAttribute('aria-label', label);
    placeControls();
  });
  element('again').addEventListener('click', () => {
    history.replaceState(null, '', location.pathname + location.search);
    location.reload();
  });
  element('share').addEventListener('click', share);
  window.addEventListener('resize', placeControls);

  // The line on how to play and the page's own buttons never cover the picture: they go in the
  // black beside it where there is room, else in a strip below it. Among the touch controls
  // they have a place of their own.
  const asideWidthPx = 140;  // as the page's style has it
  function placeControls() {
    if (fitSlot === 0) {
      return;
    }
    const body = document.body;
    if (!body.classList.contains('touch')) {
      const scale = devicePixelRatio;
      const width = Math.round(innerWidth * scale);
      const height = Math.round(innerHeight * scale);
      const place = fit(width, height);
      const rightBar = (width - place.x - place.width) / scale;
      const side = rightBar >= asideWidthPx + 16;
      body.classList.toggle('side', side);
      body.classList.toggle('below', !side);
      element('stage').style.bottom = side ? '0' : `${aside.offsetHeight}px`;
    }
    screen.draw();
  }

  // The watch's keys, as in the window's watch.
  const watchKeys = { ' ': 0, ArrowLeft: 1, ArrowRight: 2, Home: 3, '+': 4, '=': 4, '-': 5 };
  window.addEventListener('keydown', (event) => {
    if (watch === 0 || !library.hidden || event.target instanceof HTMLInputElement) {
      return;
    }
    game.gesture();
    if (event.key in watchKeys && !event.ctrlKey && !event.altKey && !event.metaKey) {
      event.preventDefault();
      watchCommand(watchKeys[event.key]);
    } else if (event.key === 'F11' || (event.key === 'Enter' && event.altKey)) {
      event.preventDefault();
      toggleFullscreen();
    }
  });
  element('watch-controls').querySelectorAll('button').forEach((button) => {
    button.addEventListener('click', () => {
      game.gesture();
      if (watch !== 0) {
        watchCommand(Number(button.dataset.command));
      }
      button.blur();
    });
  });
  element('from-start').addEventListener('click', () => {
    game.gesture();
    watchCommand(3);
  });

  // A key or button of the watch, once the module can take it.
  function watchCommand(command) {
    if (runner !== 0) {
      Module._zemrak_watch_command(runner, command);
    }
  }

  // Why the recording last asked for was refused, while the game reads it.
  let pendingRefusal = null;

  // A recording to watch: its text, with the name it goes by.
  function watchText(text, name) {
    const bytes = new TextEncoder().encode(text);
    const slot = Module._malloc(bytes.length + 1);
    Module.HEAPU8.set(bytes, slot);
    recording.name = name;
    const before = recording.lines;
    recording.lines = text.split('\n').filter((line, i, all) => i < all.length - 1 || line);
    pendingRefusal = null;
    Module._zemrak_watch(runner, slot, bytes.length, wantsTrace ? 1 : 0);
    Module._free(slot);
    if (pendingRefusal !== null) {
      recording.lines = before;
      showRefusal(pendingRefusal);
    }
  }

  function showRefusal(why) {
    element('ended-text').textContent = 'This recording cannot be watched';
    const detail = element('ended-detail');
    detail.textContent = why;
    detail.hidden = false;
    element('again').textContent = 'Play the game';
    element('ended').hidden = false;
  }

  async function openFile(file) {
    if (file.size > watchLink.largestText) {
      showRefusal(`${file.name} is larger than any recording`);
      return;
    }
    watchText(await file.text(), file.name);
  }
  const fileInput = element('open-file');
  fileInput.addEventListener('change', () => {
    if (fileInput.files.length > 0) {
      library.hidden = true;
      openFile(fileInput.files[0]);
    }
    fileInput.value = '';
  });
  const dropMark = element('drop');
  window.addEventListener('dragover', (event) => {
    if ([...event.dataTransfer.types].includes('Files')) {
      event.preventDefault();
      dropMark.hidden = false;
    }
  });
  window.addEventListener('dragleave', () => {
    dropMark.hidden = true;
  });
  window.addEventListener('drop', (event) => {
    event.preventDefault();
    dropMark.hidden = true;
    if (event.dataTransfer.files.length > 0) {
      openFile(event.dataTransfer.files[0]);
    }
  });

  // The sessions kept in this browser, to watch, download or delete.
  const sessionList = element('sessions');
  async function showLibrary() {
    // The keys go to the list now: none stays held in the game.
    if (host !== 0) {
      game.focusLost();
    }
    library.hidden = false;
    sessionList.textContent = '';
    const note = element('library-note');
    let sessions = [];
    try {
      sessions = await store.list();
      note.hidden = sessions.length > 0;
      note.textContent = 'None yet: every session played here is kept as it goes.';
    } catch (error) {
      note.hidden = false;
      note.textContent = error.message;
    }
    for (const session of sessions) {
      const item = document.createElement('li');
      const label = document.createElement('span');
      label.textContent = `${session.name.replace(/\.keys$/, '')}` +
          (session.endedMs ? '' : ' (not ended)');
      const button = (text, run) => {
        const made = document.createElement('button');
        made.type = 'button';
        made.textContent = text;
        made.addEventListener('click', run);
        return made;
      };
      item.append(label,
          button('Watch', async () => {
            library.hidden = true;
            watchText(await store.text(session.id), session.name);
          }),
          button('Download', async () => download(session.name, await store.text(session.id))),
          button('Delete', async () => {
            await store.remove(session.id);
            showLibrary();
          }));
      sessionList.append(item);
    }
  }
  element('recordings').addEventListener('click', () => {
    element('recordings').blur();
    if (library.hidden) {
      showLibrary();
    } else {
      library.hidden = true;
    }
  });
  element('library-close').addEventListener('click', () => {
    library.hidden = true;
    canvas.focus();
  });

  if ('serviceWorker' in navigator) {
    // Once loaded, the game plays offline and can be installed.
    navigator.serviceWorker.register('sw.js').catch(() => {});
  }

  function formatTime(seconds) {
    const whole = Math.floor(seconds);
    const s = String(whole % 60).padStart(2, '0');
    const m = Math.floor(whole / 60);
    return m >= 60 ? `${Math.floor(m / 60)}:${String(m % 60).padStart(2, '0')}:${s}` : `${m}:${s}`;
  }

  function attachSound(sampleRateHz, soundBlockSamples, render, start) {
    sound.open(sampleRateHz, () => {
      const begin = render() / 2;
      const block = Module.HEAP16.subarray(begin, begin + soundBlockSamples);
      if (block.some((sample) => Math.abs(sample) > loudLevel)) {
        ++loudBlocksSinceFrame;
      }
      return block;
    }, start);
  }

  function prepareScreen(paletteRgb) {
    if (fitSlot === 0) {
      fitSlot = Module._malloc(6 * 4);
      keyNameSlot = Module._malloc(2 * keyNameBytes);
    }
    screen.setPalette(paletteRgb);
    canvas.focus();
  }

  window.zemrak = {
    shownPage: () => screen.shownPage(),
    state: () => ({ ...frame, ended, watching: watch !== 0, watch: watchState }),
    sound: () => ({ tonesStarted: tones.started, tonesAudible: tones.audible,
      outputStarted: sound.started(), volume: sound.volume(), ...sound.counts() }),
    trace: () => traceLines.map((line) => `${line}\n`).join(''),
    // The frames kept from frame `from` on: number, onTitle, shipX, shipY, atMs, tones
    // (frequencyHz, audible) and loudBlocks.
    frames: (from = 0) => recentFrames.filter((kept) => kept.number >= from),
    tonesAfterLastFrame: () => [...tonesSinceFrame],
    // The blocks of sound rendered loud after the last frame, the exit cue's, until the page
    // said the game had ended.
    loudBlocksAfterLastFrame: () => (ended ? loudBlocksAtEnd : loudBlocksSinceFrame),
    // Lines of the session not yet kept for good in the browser's storage.
    unstoredLines: () => store.pending(),
    draws: () => screen.draws(),
  };

  // The recording a link holds, watched at once; false when the address holds none.
  async function watchAddress() {
    let text = null;
    try {
      text = await watchLink.decode(location.hash);
    } catch (error) {
      showRefusal(error.message);
      return true;
    }
    if (text !== null) {
      watchText(text, 'shared.keys');
    }
    return text !== null;
  }
  // A link pasted into the address of the page already open.
  window.addEventListener('hashchange', watchAddress);

  return {
    async ready(moduleRunner) {
      runner = moduleRunner;
      if (!await watchAddress()) {
        Module._zemrak_play(runner);
      }
    },
    attach(gameHost, paletteRgb, sampleRateHz, soundBlockSamples) {
      host = gameHost;
      prepareScreen(paletteRgb);
      showHelp();
      placeControls();
      attachSound(sampleRateHz, soundBlockSamples, () => Module._zemrak_render_sound(host),
          () => Module._zemrak_start_sound(host));
    },
    attachWatch(watched, paletteRgb, sampleRateHz, soundBlockSamples) {
      watch = watched;
      ended = false;
      traceLines = [];
      prepareScreen(paletteRgb);
      // The game's own controls give way to the watch's.
      for (const id of ['pad', 'touch-enter', 'touch-escape', 'ended']) {
        element(id).hidden = true;
      }
      // Below the picture; on a touch screen in the steering's place, so that the picture
      // keeps its size.
      const controls = element('watch-controls');
      controls.hidden = false;
      if (document.body.classList.contains('touch')) {
        controls.prepend(element('progress'));
      } else {
        element('stage').append(controls);
      }
      element('progress').hidden = false;
      element('again').textContent = 'Play the game';
      showHelp();
      placeControls();
      attachSound(sampleRateHz, soundBlockSamples, () => Module._zemrak_render_watch_sound(watch),
          () => Module._zemrak_start_watch_sound(watch));
    },
    detach() {
      host = 0;
      watch = 0;
      sound.stop();
      sound.prepare(48000);
      applyVolume();
    },
    watchStatus(status) {
      watchState = status;
      const shown = Math.min(status.played, status.total);
      element('progress-fill').style.width =
          `${status.total > 0 ? (100 * shown / status.total).toFixed(2) : 0}%`;
      element('progress-time').textContent = `${formatTime(shown)} / ` +
          `${formatTime(status.total)}${status.totalKnown ? '' : '+'}` +
          (status.state && status.state !== 'end' ? `  ${status.state}` : '');
      element('watch-pause').textContent = status.state === 'paused' ? 'Play' : 'Pause';
      const panel = element('ended');
      if (status.state === 'end') {
        ended = true;
        element('ended-text').textContent = status.endTitle;
        const detail = element('ended-detail');
        detail.textContent = status.endDetail;
        detail.hidden = status.endDetail === '';
        element('from-start').hidden = false;
        offerRecording();
        panel.hidden = false;
      } else if (ended) {
        ended = false;
        panel.hidden = true;
      }
    },
    watchRefused(line, reason) {
      pendingRefusal = line > 0 ? `line ${line}: ${reason}` : reason;
    },
    showPage: (colours) => screen.show(colours),
    wakeSound: () => sound.wake(),
    noteTone(frequencyHz, audible) {
      sound.wake();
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
        placeControls();
      }
    },
    sessionBegan(recordingFileName) {
      recording.name = recordingFileName;
      recording.lines = [];
      stored = null;
    },
    // A session is kept from its first keystroke on: a title left alone is not worth a place
    // among the last few sessions.
    recordingLine(line) {
      recording.lines.push(line);
      if (stored === null && typedIn(line)) {
        stored = store.begin(recording.name);
        recording.lines.forEach((kept) => stored.add(kept));
      } else if (stored !== null) {
        stored.add(line);
      }
    },
    traceLine(line) {
      traceLines.push(line);
    },
    wantsTrace: () => wantsTrace,
    gameEnded() {
      ended = true;
      loudBlocksAtEnd = loudBlocksSinceFrame;
      if (stored !== null) {
        stored.end();
      }
      offerRecording();
      if (document.fullscreenElement) {
        document.exitFullscreen();
      }
      element('ended').hidden = false;
      element('again').focus();
    },
  };
})();

var Module = {
  onAbort: () => {
    document.getElementById('ended-text').textContent = 'ZEMRAK stopped with an error.';
    document.getElementById('ended').hidden = false;
  },
};
