'use strict';

// The speaker on the audio thread: it plays the batches of samples the game's synthesiser
// renders on the page. It keeps one batch in hand beside the one playing, asking for the next
// as soon as it starts on one, so that messages are few; the silence it holds when the page
// lets the output rest is flushed as a tone wakes it. Without samples at hand it plays silence
// and counts the gap.
class SpeakerProcessor extends AudioWorkletProcessor {
  constructor() {
    super();
    this.queue = [];
    this.offset = 0;
    this.asked = 2;
    this.port.onmessage = (event) => {
      if (event.data.flush) {
        this.queue = [];
        this.offset = 0;
        return;
      }
      this.queue.push(event.data);
      --this.asked;
    };
    this.port.postMessage({ want: 1 });
    this.port.postMessage({ want: 1 });
  }

  process(inputs, outputs) {
    const out = outputs[0][0];
    let filled = 0;
    while (filled < out.length && this.queue.length > 0) {
      const batch = this.queue[0];
      const count = Math.min(out.length - filled, batch.length - this.offset);
      out.set(batch.subarray(this.offset, this.offset + count), filled);
      filled += count;
      this.offset += count;
      if (this.offset === batch.length) {
        this.queue.shift();
        this.offset = 0;
      }
    }
    if (this.queue.length + this.asked < 2) {
      ++this.asked;
      this.port.postMessage({ want: 1 });
    }
    if (filled < out.length) {
      out.fill(0, filled);
      this.port.postMessage({ gap: out.length - filled });
    }
    return true;
  }
}

registerProcessor('zemrak-speaker', SpeakerProcessor);
