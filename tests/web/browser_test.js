'use strict';

// Plays the browser build in the machine's headless Chromium: the title appears, Enter starts
// a flight with the start cue, which is heard, the arrows steer (a held arrow repeats), a page
// held busy for a while goes on at its pace, Esc ends the game with the exit cue, and the page
// neither fails nor reaches beyond 127.0.0.1.
//
// What the game did is read from the page's record of its frames (the ship, the tones, the
// moment each frame ended), never from how much happened within some stretch of the test's own
// time, so that a loaded machine cannot make a check fail or pass by chance.
//
// Usage: node browser_test.js WEB_DIR SHOT_DIR; the browser comes from $CHROMIUM or the PATH.

const path = require('node:path');
const { check, waitFor, watchedPage, checkClean, main } = require('./harness');

const bannerColourCount = () => {
  const page = window.zemrak && window.zemrak.shownPage();
  let count = 0;
  for (let i = 40 * 320; page && i < 80 * 320; ++i) {
    count += page[i] === 7 ? 1 : 0;
  }
  return count;
};

// The visible canvas: pixels of the banner's grey inside the picture, and black bars beside
// it, where a 4:3 picture leaves room on a wider window.
const canvasColours = () => {
  const canvas = document.getElementById('screen');
  const data = canvas.getContext('2d').getImageData(0, 0, canvas.width, canvas.height).data;
  const at = (x, y) => 4 * (y * canvas.width + x);
  let grey = 0;
  for (let y = Math.floor(canvas.height * 0.2); y < canvas.height * 0.4; ++y) {
    for (let x = 0; x < canvas.width; ++x) {
      const i = at(x, y);
      grey += data[i] === 0xaa && data[i + 1] === 0xaa && data[i + 2] === 0xaa ? 1 : 0;
    }
  }
  const barWidth = Math.floor((canvas.width - canvas.height * 4 / 3) / 2);
  let lit = 0;
  for (let y = 0; y < canvas.height; y += 7) {
    for (let x = 0; x < barWidth - 1; x += 3) {
      const i = at(x, y);
      lit += data[i] + data[i + 1] + data[i + 2];
    }
  }
  return { width: canvas.width, height: canvas.height, grey, barWidth, lit };
};

// The frames recorded from frame `from` on.
const framesFrom = (page, from) => page.evaluate((n) => window.zemrak.frames(n), from);

// In the page: the ship's steps along `axis` in the frames from frame `from` on, once there are
// `enough` of them. A step is a frame-to-frame move of 4 pixels or more: the ship drifts 1 to
// the right per frame and shakes by at most 1 on each axis, while an arrow key moves it 5.
function stepsOnceEnough({ from, axis, enough }) {
  const frames = window.zemrak.frames(from);
  const steps = [];
  for (let i = 1; i < frames.length; ++i) {
    const move = frames[i][axis] - frames[i - 1][axis];
    if (Math.abs(move) >= 4) {
      steps.push({ frame: frames[i].number, move });
    }
  }
  return steps.length >= enough ? steps : false;
}
const waitForSteps = (page, from, axis, enough, seconds) =>
  waitFor(page, stepsOnceEnough, seconds, { from, axis, enough });
const stepsSince = (page, from, axis) =>
  page.evaluate(stepsOnceEnough, { from, axis, enough: 0 });

// Six tones of 50 to 500 Hz, each drawn on its own (so not all one frequency), all heard.
const isSixDrawnTones = (tones) => tones.length === 6 &&
    tones.every((t) => t.frequencyHz >= 50 && t.frequencyHz <= 500 && t.audible) &&
    new Set(tones.map((t) => t.frequencyHz)).size > 1;

async function play(browser, origin, shotDir) {
  const watched = await watchedPage(browser, origin, { viewport: { width: 1280, height: 720 } });
  const { page } = watched;
  const count = () => page.evaluate(() => window.zemrak.state().count);

  await page.goto(`${origin}/`);
  const banner = await waitFor(page, `(${bannerColourCount})() > 500`, 20);
  check('the title shows the banner in light grey', banner !== null,
      await page.evaluate(bannerColourCount));
  const canvas = await page.evaluate(canvasColours);
  check('the canvas shows the banner grey, enlarged', canvas.grey > 4 * 500,
      JSON.stringify(canvas));
  check('the picture is 4:3 with black bars beside it',
      canvas.barWidth === (1280 - 960) / 2 && canvas.lit === 0, JSON.stringify(canvas));
  await page.screenshot({ path: path.join(shotDir, 'title.png') });
  // This browser lets pages play sound at once: the title's tones are heard before any key.
  const early = await page.evaluate(() => window.zemrak.sound());
  check('sound output before the first key', early.outputStarted && early.tonesAudible > 0,
      JSON.stringify(early));

  // The title chime of the first frame is over long before the fifth.
  await waitFor(page, () => window.zemrak.state().count >= 5, 10);
  await page.keyboard.press('Enter');
  const flying = await waitFor(page, () => window.zemrak.state().onTitle === 0, 5);
  check('Enter starts a flight', flying !== null,
      JSON.stringify(await page.evaluate(() => window.zemrak.state())));
  const start = (await framesFrom(page, 0)).find((f) => f.onTitle === 0);
  const startCue = start ? start.tones : [];
  check('the frame that leaves the title plays the start cue: six tones of 50 to 500 Hz',
      isSixDrawnTones(startCue), JSON.stringify(startCue));
  // Heard: the title was silent just before, and sound comes in the frames after, in which no
  // other tone starts (the next cue is the thirtieth flight frame's).
  const startNumber = start ? start.number : 0;
  await waitFor(page, (n) => window.zemrak.state().count >= n, 5, startNumber + 10);
  const around = await framesFrom(page, startNumber - 1);
  const heard = around.slice(1, 11);
  check('the start cue is heard', around.length >= 11 && around[0].loudBlocks === 0 &&
      heard.some((f) => f.loudBlocks > 0) && heard.slice(1).every((f) => f.tones.length === 0),
      JSON.stringify(around.slice(0, 11).map((f) => [f.loudBlocks, f.tones.length])));

  const upFrom = await count();
  await page.keyboard.press('ArrowUp');
  const up = await waitForSteps(page, upFrom, 'shipY', 1, 5);
  check('the up arrow moves the ship up', up !== null && up[0].move >= -6 && up[0].move <= -4,
      JSON.stringify(up));

  const pressed = await stepsSince(page, upFrom, 'shipY');
  check('a press moves the ship one step', pressed.length === 1, JSON.stringify(pressed));

  // Held, a key repeats after half a second, 30 times a second: faster than the frames, which
  // take one step each at most.
  const heldFrom = await count();
  await page.keyboard.down('ArrowDown');
  const held = await waitForSteps(page, heldFrom, 'shipY', 6, 10);
  await page.keyboard.up('ArrowDown');
  check('a held down arrow repeats, one step a frame',
      held !== null && held.every((step) => step.move >= 4 && step.move <= 6),
      JSON.stringify(held));
  // Repeats typed before the release may still wait; the first frame to read one discards the
  // rest, and with them any key typed before that frame. Two frames on, none is left.
  const released = await count();
  await waitFor(page, (n) => window.zemrak.state().count >= n, 5, released + 2);

  const rightFrom = await count();
  await page.keyboard.press('ArrowRight');
  const right = await waitForSteps(page, rightFrom, 'shipX', 1, 5);
  check('the right arrow moves the ship on', right !== null && right[0].move >= 5 &&
      right[0].move <= 7, JSON.stringify(right));
  await page.screenshot({ path: path.join(shotDir, 'flight.png') });

  // Held back for a while, as a browser may hold back the timers of a hidden tab, the game
  // goes on at its pace afterwards: the pause that overran ends at once, and no frames are
  // made up for. Every frame's pause lasts at least from the clock tick it began in to the
  // next one (55 ms), however late the frame before it ended.
  const holdFrom = await count();
  const rightSteps = await stepsSince(page, rightFrom, 'shipX');
  check('the right arrow took one step', rightSteps.length === 1, JSON.stringify(rightSteps));
  const holdEndMs = await page.evaluate(() => {
    const end = performance.now() + 3000;
    while (performance.now() < end) {
      // The page's one thread is busy: no timer of the game can fire.
    }
    return performance.now();
  });
  const framesAfter = ({ from, endMs }) =>
    window.zemrak.frames(from).filter((f) => f.atMs >= endMs);
  const hold = { from: holdFrom, endMs: holdEndMs };
  await waitFor(page, `(${framesAfter})(${JSON.stringify(hold)}).length >= 20`, 20);
  const after = await page.evaluate(framesAfter, hold);
  const intervals = after.slice(1).map((f, i) => Math.round(f.atMs - after[i].atMs));
  check('after the hold the frame that waited ends at once',
      after.length > 0 && after[0].atMs - holdEndMs < 1000,
      after.length > 0 ? `${Math.round(after[0].atMs - holdEndMs)} ms` : 'no frame');
  check('after the hold no frames are made up for: each lasts a clock tick or more',
      intervals.length >= 19 && intervals.every((ms) => ms >= 50), intervals.join(' '));

  const last = await count();
  await page.keyboard.press('Escape');
  const ended = await waitFor(page, () => window.zemrak.state().ended &&
      !document.getElementById('ended').hidden, 5);
  check('Esc ends the game and the page says so', ended !== null);
  const ending = await framesFrom(page, last + 1);
  const exitCue = await page.evaluate(() => window.zemrak.tonesAfterLastFrame());
  check('after the frame that read Esc, the exit cue plays six tones of 50 to 500 Hz',
      ending.length >= 1 && isSixDrawnTones(exitCue),
      `${ending.length} frames, then ${JSON.stringify(exitCue)}`);
  await page.screenshot({ path: path.join(shotDir, 'ended.png') });

  checkClean(watched);
}

main(play);
