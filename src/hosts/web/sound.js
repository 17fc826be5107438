'use strict';

// The page's audio output: an audio worklet that plays the blocks of samples the game's
// synthesiser renders here, so that the synthesiser alone decides what is heard, at the volume
// the player chose. It starts as soon as the browser lets the page make sound; until then
// `onWaiting(true)` lets the page ask the player for the click, tap or key that allows it.
// The samples go to the audio thread a batch of blocks at a time, in few messages, and while
// the speaker is silent the output rests, woken by the next tone.
function createSound(onWaiting) {
  // Blocks sent to the audio thread in one message: enough that messages are few, few enough
  // to keep the delay from a tone's start to its sound short (the thread keeps one batch
  // queued and asks for the next as it starts on it).
  const batchBlocks = 8;
  // Silent batches rendered before the output rests: by then those queued are silent too.
  const quietBatchesToRest = 3;
  let quietBatches = 0;
  let resting = false;
  let context = null;
  let workletLoaded = false;
  let node = null;
  let gain = null;
  let volume = 1;
  let game = null;  // what open() was given
  const counts = { blocks: 0, loudest: 0, gapSamples: 0, messages: 0, rests: 0 };

  // Makes the audio context and loads the worklet; called early, so that both are ready when
  // the game starts.
  function prepare(sampleRateHz) {
    if (context !== null && context.sampleRate === sampleRateHz) {
      return;
    }
    stop();
    context = new AudioContext({ sampleRate: sampleRateHz, latencyHint: 'playback' });
    const prepared = context;
    workletLoaded = false;
    context.audioWorklet.addModule('sound_worklet.js').then(() => {
      if (context === prepared) {
        workletLoaded = true;
        begin();
      }
    });
    context.addEventListener('statechange', () => begin());
  }

  // `renderBlock()` returns the next block of 16-bit samples; `onStart()` is called once the
  // output runs, right before the first block is asked for: at once when the browser allows.
  function open(sampleRateHz, renderBlock, onStart) {
    prepare(sampleRateHz);
    game = { renderBlock, onStart };
    begin();
    onWaiting(node === null && context.state !== 'running');
  }

  function begin() {
    if (node !== null || game === null || !workletLoaded || context.state !== 'running') {
      return;
    }
    onWaiting(false);
    game.onStart();
    node = new AudioWorkletNode(context, 'zemrak-speaker', {
      numberOfInputs: 0, outputChannelCount: [1],
    });
    node.port.onmessage = (event) => {
      if (event.data.gap) {
        counts.gapSamples += event.data.gap;
      }
      if (!event.data.want) {
        return;
      }
      let samples = null;
      let silent = true;
      for (let b = 0; b < batchBlocks; ++b) {
        const block = game.renderBlock();
        samples = samples || new Float32Array(batchBlocks * block.length);
        const offset = b * block.length;
        for (let j = 0; j < block.length; ++j) {
          samples[offset + j] = block[j] / 32768;
          counts.loudest = Math.max(counts.loudest, Math.abs(block[j]));
          silent = silent && block[j] === 0;
        }
        ++counts.blocks;
      }
      ++counts.messages;
      node.port.postMessage(samples, [samples.buffer]);
      quietBatches = silent ? quietBatches + 1 : 0;
      if (quietBatches >= quietBatchesToRest && !resting) {
        resting = true;
        ++counts.rests;
        context.suspend().catch(() => {});
      }
    };
    gain = new GainNode(context, { gain: volume });
    node.connect(gain).connect(context.destination);
  }

  // A click, tap or key: where the browser waited for one, the output may start now.
  // An output resting by the page's own choice waits for its next tone instead.
  function allow() {
    if (context !== null && context.state === 'suspended' && !resting) {
      context.resume().catch(() => {});
    }
  }

  // A tone has started: a resting output plays again, without the silence it held queued.
  function wake() {
    if (resting && context !== null) {
      resting = false;
      quietBatches = 0;
      node.port.postMessage({ flush: true });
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
    if (node !== null) {
      node.port.onmessage = null;
      node.disconnect();
      node = null;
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
    started: () => node !== null,
    counts: () => ({ ...counts }) };
}
