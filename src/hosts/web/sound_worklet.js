'use strict';

// The speaker on the audio thread: it plays the blocks of samples the game's synthesiser renders
// on the page, asking for the next one each time it has used one up, so that a few blocks are
// always queued. Without one at hand it plays silence and counts the gap.
class SpeakerProcessor extends AudioWorkletProcessor {
  constructor(options) {
    super();
    this.queue = [];
    this.offset = 0;
    this.port.onmessage = (event) => this.queue.push(event.data);
    this.port.postMessage({ want: options.processorOptions.queuedBlocks });
  }

  process(inputs, outputs) {
    const out = outputs[0][0];
    let filled = 0;
    while (filled < out.length && this.queue.length > 0) {
      const block = this.queue[0];
      const count = Math.min(out.length - filled, block.length - this.offset);
      out.set(block.subarray(this.offset, this.offset + count), filled);
      filled += count;
      this.offset += count;
      if (this.offset === block.length) {
        this.queue.shift();
        this.offset = 0;
        this.port.postMessage({ want: 1 });
      }
    }
    if (filled < out.length) {
      out.fill(0, filled);
      this.port.postMessage({ gap: out.length - filled });
    }
    return true;
  }
}

registerProcessor('zemrak-speaker', SpeakerProcessor);
