'use strict';

// The page's audio output: a script processor that asks the game for each block of samples
// as it needs it, so that the game's synthesiser alone decides what is heard.
function createSound() {
  let context = null;
  let node = null;
  const counts = { blocks: 0, loudest: 0 };

  // `renderBlock()` returns the next block of 16-bit samples.
  function start(sampleRateHz, blockSamples, renderBlock) {
    context = new AudioContext({ sampleRate: sampleRateHz, latencyHint: 'interactive' });
    node = context.createScriptProcessor(blockSamples, 0, 1);
    node.onaudioprocess = (event) => {
      const out = event.outputBuffer.getChannelData(0);
      const block = renderBlock();
      for (let i = 0; i < out.length; ++i) {
        out[i] = block[i] / 32768;
        counts.loudest = Math.max(counts.loudest, Math.abs(block[i]));
      }
      ++counts.blocks;
    };
    node.connect(context.destination);
    context.resume();
  }

  function stop() {
    if (node !== null) {
      node.onaudioprocess = null;
      node.disconnect();
      context.close();
      node = null;
      context = null;
    }
  }

  return { start, stop, started: () => node !== null, counts: () => ({ ...counts }) };
}
