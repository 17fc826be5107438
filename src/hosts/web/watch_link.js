'use strict';

// A recording carried in the page's own address: index.html#watch= and the recording's text,
// compressed as raw deflate and written in base64url without padding. What comes out of a
// link is only ever read as a recording, never run, and never more of it than any recording
// could hold.
const watchLink = (() => {
  const prefix = '#watch=';
  const largestText = 16 << 20;

  async function encode(text) {
    const stream = new Blob([text]).stream().pipeThrough(new CompressionStream('deflate-raw'));
    const bytes = new Uint8Array(await new Response(stream).arrayBuffer());
    let binary = '';
    for (let i = 0; i < bytes.length; i += 0x8000) {
      binary += String.fromCharCode(...bytes.subarray(i, i + 0x8000));
    }
    const base64 = btoa(binary).replace(/\+/g, '-').replace(/\//g, '_').replace(/=+$/, '');
    return `${location.origin}${location.pathname}${prefix}${base64}`;
  }

  // The recording's text from an address's fragment; null when the fragment holds none.
  // Rejects with words a player understands when it is not a recording's.
  async function decode(hash) {
    if (!hash.startsWith(prefix)) {
      return null;
    }
    const base64url = hash.slice(prefix.length);
    if (!/^[A-Za-z0-9_-]*$/.test(base64url) || base64url.length % 4 === 1) {
      throw new Error('the link is damaged: it holds characters no recording link has');
    }
    const binary = atob(base64url.replace(/-/g, '+').replace(/_/g, '/'));
    const bytes = Uint8Array.from(binary, (c) => c.charCodeAt(0));
    const reader = new Blob([bytes]).stream()
        .pipeThrough(new DecompressionStream('deflate-raw')).getReader();
    const parts = [];
    let size = 0;
    try {
      for (;;) {
        const { done, value } = await reader.read();
        if (done) {
          break;
        }
        size += value.length;
        if (size > largestText) {
          reader.cancel();
          throw new Error('the link holds more than any recording');
        }
        parts.push(value);
      }
    } catch (error) {
      throw error.message.startsWith('the link') ? error :
        new Error('the link is damaged: its recording cannot be unpacked');
    }
    try {
      return new TextDecoder('utf-8', { fatal: true }).decode(await new Blob(parts).arrayBuffer());
    } catch {
      throw new Error('the link is damaged: its recording is not text');
    }
  }

  return { encode, decode, largestText };
})();
