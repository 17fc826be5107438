'use strict';

// The page's audio output: buffers of the samples the game's synthesiser renders here, played
// one after another by the browser's own audio graph, so that the synthesiser alone decides
// what is heard, at the volume the player chose. It starts as soon as the browser lets the page
// make sound; until then `onWaiting(true)` lets the page ask the player for the click, tap or
// key that allows it. The samples go out a batch of blocks at a time, and while the speaker is
// silent the output rests, woken by the next tone. Buffer sources cost the audio thread far
// less than a script of ours run for each of its 128-sample steps.
function createSound(onWaiting) {
  // Blocks in one buffer: enough that buffers are few, few enough to keep the delay from a
  // tone's start to its sound short.
  const batchBlocks = 8;
  // Buffers scheduled at once: one playing and the next, rendered as the one before ends.
  const batchesAhead = 2;
  // Silent batches rendered before the output rests: by then those scheduled are silent too.
  const quietBatchesToRest = 3;
  let quietBatches = 0;
  let resting = false;
  let context = null;
  let gain = null;
  let volume = 1;
  let game = null;  // what open() was given
  let scheduled = [];  // the buffer sources not yet ended, in the order they play
  let nextStartS = 0;  // where on the context's clock the next buffer starts
  const counts = { blocks: 0, loudest: 0, gapSamples: 0, messages: 0, rests: 0 };

  // Makes the audio context; called early, so that it is ready when the game starts.
  function prepare(sampleRateHz) {
    if (context !== null && context.sampleRate === sampleRateHz) {
      return;
    }
    stop();
    context = new AudioContext({ sampleRate: sampleRateHz, latencyHint: 'playback' });
    context.addEventListener('statechange', () => begin());
  }

  // `renderBlock()` returns the next block of 16-bit samples; `onStart()` is called once the
  // output runs, right before the first block is asked for: at once when the browser allows.
  function open(sampleRateHz, renderBlock, onStart) {
    prepare(sampleRateHz);
    game = { renderBlock, onStart };
    begin();
    onWaiting(gain === null && context.state !== 'running');
  }

  function begin() {
    if (gain !== null || game === null || context.state !== 'running') {
      return;
    }
    onWaiting(false);
    game.onStart();
    gain = new GainNode(context, { gain: volume });
    gain.connect(context.destination);
    nextStartS = context.currentTime;
    fill();
  }

  function fill() {
    while (scheduled.length < batchesAhead) {
      scheduleBatch();
    }
  }

  function scheduleBatch() {
    let buffer = null;
    let samples = null;
    let silent = true;
    for (let b = 0; b < batchBlocks; ++b) {
      const block = game.renderBlock();
      if (buffer === null) {
        buffer = context.createBuffer(1, batchBlocks * block.length, context.sampleRate);
        samples = buffer.getChannelData(0);
      }
      const offset = b * block.length;
      for (let j = 0; j < block.length; ++j) {
        samples[offset + j] = block[j] / 32768;
        counts.loudest = Math.max(counts.loudest, Math.abs(block[j]));
        silent = silent && block[j] === 0;
      }
      ++counts.blocks;
    }
    ++counts.messages;
    // A buffer that comes too late starts now, after a gap.
    if (nextStartS < context.currentTime) {
      counts.gapSamples += Math.round((context.currentTime - nextStartS) * context.sampleRate);
      nextStartS = context.currentTime;
    }
    const source = new AudioBufferSourceNode(context, { buffer });
    source.connect(gain);
    source.onended = () => {
      scheduled = scheduled.filter((other) => other !== source);
      source.disconnect();
      if (!resting) {
        fill();
      }
    };
    source.start(nextStartS);
    nextStartS += buffer.duration;
    scheduled.push(source);
    quietBatches = silent ? quietBatches + 1 : 0;
    if (quietBatches >= quietBatchesToRest && !resting) {
      resting = true;
      ++counts.rests;
      context.suspend().catch(() => {});
    }
  }

  // Drops the buffers scheduled and not yet ended.
  function unschedule() {
    for (const source of scheduled) {
      source.onended = null;
      source.stop();
      source.disconnect();
    }
    scheduled = [];
  }

  // A click, tap or key: where the browser waited for one, the output may start now.
  // An output resting by the page's own choice waits for its next tone instead.
  function allow() {
    if (context !== null && context.state === 'suspended' && !resting) {
      context.resume().catch(() => {});
    }
  }

  // A tone has started: a resting output plays again, without the silence it held scheduled.
  // Its clock stood still while it rested, so the next buffer starts as it resumes.
  function wake() {
    if (resting && context !== null) {
      resting = false;
      quietBatches = 0;
      unschedule();
      nextStartS = context.currentTime;
      fill();
      context.resume().catch(() => {});
    }
  }

  // 0 is silence, 1 the synthesiser's own level.
  function setVolume(level) {
    volume = level;
    if (gain !== null) {
      gain.gain.value = level;
    }
  }

  function stop() {
    unschedule();
    if (gain !== null) {
      gain.disconnect();
      gain = null;
    }
    resting = false;
    quietBatches = 0;
    if (context !== null) {
      context.close();
      context = null;
    }
    game = null;
    onWaiting(false);
  }

  return { prepare, open, allow, wake, stop, setVolume, volume: () => volume,
    started: () => gain !== null,
    counts: () => ({ ...counts }) };
}
