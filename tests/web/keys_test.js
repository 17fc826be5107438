'use strict';

// What the browser build makes of the keys, the colours it shows and the sound it ends with.
// Keys typed on the title as the browser delivers them (the arrows, Ctrl and Alt with a
// letter, a plain letter and the browser's repeat of it, Shift+Tab, AltGr typing a sign, a
// letter whose Shift is let go first, an arrow held as the page loses the focus) must reach the
// recording as the PC's keystrokes, in order, a key let go or lost repeating no more; a page
// of the sixteen colours must show on the canvas in the colours of the EGA palette; and the
// exit cue must be rendered as sound after the last frame before the page says the game ended.
//
// Usage: node keys_test.js WEB_DIR SHOT_DIR; the browser comes from $CHROMIUM or the PATH.

const fs = require('node:fs');
const path = require('node:path');
const { check, waitFor, watchedPage, checkClean, main } = require('./harness');

// The keystrokes of a recording, in the order typed.
function keystrokesOf(text) {
  const words = [];
  for (const line of text.split('\n')) {
    const [frame, ...items] = line.trim().split(/\s+/);
    if (frame && !frame.startsWith('#')) {
      words.push(...items.filter((item) => !item.startsWith('at:') && !item.startsWith('rng:')));
    }
  }
  return words;
}

// The colours 0 to 15 as red, green and blue.
const egaPalette = ['000000', '0000AA', '00AA00', '00AAAA', 'AA0000', 'AA00AA', 'AA5500',
  'AAAAAA', '555555', '5555FF', '55FF55', '55FFFF', 'FF5555', 'FF55FF', 'FFFF55', 'FFFFFF'];

async function keys(browser, origin, shotDir) {
  const watched = await watchedPage(browser, origin,
      { viewport: { width: 1280, height: 720 }, acceptDownloads: true });
  const { page } = watched;
  const count = () => page.evaluate(() => window.zemrak.state().count);
  const framesOn = (n) => waitFor(page, (until) => window.zemrak.state().count >= until, 10, n);

  await page.goto(`${origin}/`);
  check('the title appears', await waitFor(page, () => window.zemrak.state().count > 5, 20) !== null);

  await page.keyboard.press('ArrowLeft');
  await page.keyboard.press('ArrowRight');
  await page.keyboard.press('Control+KeyA');
  await page.keyboard.press('Alt+KeyA');
  await page.keyboard.press('KeyX');
  // The browser's own repeat of a key is not the game's: it types nothing.
  await page.evaluate(() => {
    window.dispatchEvent(new KeyboardEvent('keydown', { key: 'x', code: 'KeyX', repeat: true }));
    window.dispatchEvent(new KeyboardEvent('keyup', { key: 'x', code: 'KeyX' }));
  });
  await page.keyboard.press('Shift+Tab');
  // AltGr with Q types @ on a German layout; browsers report it with Ctrl and Alt held.
  await page.evaluate(() => {
    const altGr = { ctrlKey: true, altKey: true, modifierAltGraph: true };
    window.dispatchEvent(new KeyboardEvent('keydown', { key: '@', code: 'KeyQ', ...altGr }));
    window.dispatchEvent(new KeyboardEvent('keyup', { key: '@', code: 'KeyQ', ...altGr }));
  });
  // Shift let go before the letter: the letter's release names another character.
  await page.keyboard.down('Shift');
  await page.keyboard.down('KeyA');
  await page.keyboard.up('Shift');
  await page.keyboard.up('KeyA');
  // Well past the half second after which a key still held would repeat.
  await framesOn(await count() + 15);
  // A key held as the page loses the focus is let go somewhere else: it repeats no more.
  await page.keyboard.down('ArrowDown');
  await page.evaluate(() => window.dispatchEvent(new Event('blur')));
  await framesOn(await count() + 15);
  await page.keyboard.up('ArrowDown');
  await page.keyboard.press('KeyZ');
  await framesOn(await count() + 2);
  const lastFrame = await count();
  await page.keyboard.press('Escape');
  const ended = await waitFor(page, () => window.zemrak.state().ended, 10);
  check('Esc ends the game', ended !== null);

  const link = page.locator('#recording');
  const [download] = await Promise.all([page.waitForEvent('download'), link.click()]);
  const recordingPath = path.join(shotDir, 'keys.keys');
  await download.saveAs(recordingPath);
  const typed = keystrokesOf(fs.readFileSync(recordingPath, 'utf8'));
  const expected = ['left', 'right', 'char:1', 'ext:30', "'x'", 'ext:15', "'@'", "'A'", 'down',
    "'z'", 'esc'];
  check('the keys reach the recording as the PC types them', typed.join(' ') === expected.join(' '),
      typed.join(' '));

  // The exit cue: six tones of half a tick (16 units of 1/32 tick, 27.5 ms) back to back, 165 ms
  // or 30.9 blocks of 256 samples at 48000 a second, so at least 30 loud blocks, all rendered
  // before the page tells the player the game ended. (The game returns as its last tone
  // starts, five tones into the cue: a page that ended then would have rendered about 25.)
  const exitLoudBlocks = await page.evaluate(() => window.zemrak.loudBlocksAfterLastFrame());
  const frames = await page.evaluate((n) => window.zemrak.frames(n), lastFrame + 1);
  check('the exit cue is heard to its end before the page ends',
      frames.length >= 1 && exitLoudBlocks >= 30, `${exitLoudBlocks} loud blocks`);

  // A page of the sixteen colours in stripes of 20 pixels, drawn as the game's own pages are.
  const shown = await page.evaluate(() => {
    const stripes = new Uint8Array(320 * 200).map((_, i) => Math.floor((i % 320) / 20));
    zemrakPage.showPage(stripes);
    const canvas = document.getElementById('screen');
    const data = canvas.getContext('2d').getImageData(0, 0, canvas.width, canvas.height).data;
    const pictureWidth = canvas.height * 4 / 3;
    const left = (canvas.width - pictureWidth) / 2;
    const y = Math.floor(canvas.height / 2);
    const colours = [];
    for (let colour = 0; colour < 16; ++colour) {
      const x = Math.floor(left + (20 * colour + 10) * pictureWidth / 320);
      const i = 4 * (y * canvas.width + x);
      colours.push([data[i], data[i + 1], data[i + 2]]
          .map((v) => v.toString(16).padStart(2, '0').toUpperCase()).join(''));
    }
    return colours;
  });
  await page.screenshot({ path: path.join(shotDir, 'colours.png') });
  for (let colour = 0; colour < 16; ++colour) {
    check(`colour ${colour} shows as ${egaPalette[colour]}`, shown[colour] === egaPalette[colour],
        shown[colour]);
  }

  checkClean(watched);
}

main(keys);
