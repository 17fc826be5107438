'use strict';

// Recordings watched in the page: a link whose fragment holds a recording starts watching at
// once, without a click, and shows the very frames zemrak-replay ($ZEMRAK_REPLAY) plays from it
// (its trace byte for byte, screen hashes included, and the picture on the canvas at the end);
// the keys and the touch buttons of the watch answer; a recording that no longer replays, opened
// by the button, says where and why; one dropped on the page plays; a damaged link is refused in
// words.
//
// Usage: node watch_test.js WEB_DIR SHOT_DIR; the browser comes from $CHROMIUM or the PATH.

const childProcess = require('node:child_process');
const fs = require('node:fs');
const path = require('node:path');
const zlib = require('node:zlib');
const { check, waitFor, watchedPage, checkClean, main } = require('./harness');

// Starts a second before midnight, so that the watch crosses it; steers, takes an orb's worth
// of frames and ends with Esc.
const recording = [
  '# a recording as the game writes one',
  '0 at:50330272',
  '3 enter',
  '12 up up',
  '20 down',
  '30 right',
  '60 esc',
].join('\n') + '\n';

// The link as another program makes it: raw deflate, base64url without padding.
const linkFragment = (text) => `#watch=${zlib.deflateRawSync(Buffer.from(text))
    .toString('base64').replace(/\+/g, '-').replace(/\//g, '_').replace(/=+$/, '')}`;

function replay(shotDir, name, text) {
  const file = path.join(shotDir, name);
  fs.writeFileSync(file, text);
  const run = childProcess.spawnSync(process.env.ZEMRAK_REPLAY, ['--trace', '-', file],
      { encoding: 'utf8', maxBuffer: 1 << 30 });
  return { status: run.status, stderr: run.stderr, trace: run.stdout };
}

// 64-bit FNV-1a over the colour numbers, as the trace's "screen" is defined.
function pageHash(colours) {
  let hash = 0xcbf29ce484222325n;
  for (const colour of colours) {
    hash = BigInt.asUintN(64, (hash ^ BigInt(colour)) * 0x100000001b3n);
  }
  return hash.toString(16).padStart(16, '0');
}

const unitsPerSecond = 1193180 * 32 / 65536;

const watchState = (page) => page.evaluate(() => window.zemrak.state().watch);
const waitForWatch = (page, state, seconds = 20) => waitFor(page,
    (wanted) => { const s = window.zemrak.state().watch; return s && s.state === wanted && s; },
    seconds, state);

const box = (element) => {
  const r = element.getBoundingClientRect();
  return { x: r.x, y: r.y, width: r.width, height: r.height };
};
const overlaps = (a, b) => a.x < b.x + b.width && b.x < a.x + a.width &&
    a.y < b.y + b.height && b.y < a.y + a.height;

async function link(browser, origin, shotDir) {
  const watched = await watchedPage(browser, origin, { viewport: { width: 1024, height: 768 } });
  const { page } = watched;
  const expected = replay(shotDir, 'linked.keys', recording);
  await page.goto(`${origin}/index.html?trace${linkFragment(recording)}`);
  const end = await waitForWatch(page, 'end');
  check('the link is watched to its end without a click', end !== null,
      JSON.stringify(await watchState(page)));
  const trace = await page.evaluate(() => window.zemrak.trace());
  check('the watched frames are zemrak-replay\'s, byte for byte',
      expected.status === 0 && trace === expected.trace,
      `${trace.length} and ${expected.trace.length} bytes`);
  const frames = expected.trace.trim().split('\n').map((line) => JSON.parse(line))
      .filter((line) => 'frame' in line);
  const shown = pageHash(await page.evaluate(() => window.zemrak.shownPage()));
  check('the page shows the last frame\'s picture', shown === frames[frames.length - 1].screen,
      `${shown} and ${frames[frames.length - 1].screen}`);
  // From the start to the end of the exit sequence, in whole seconds of the game's time.
  const lines = expected.trace.trim().split('\n').map((line) => JSON.parse(line));
  const seconds = Math.floor((lines[lines.length - 1].time - lines[0].time) / unitsPerSecond);
  const whole = `0:${String(seconds).padStart(2, '0')}`;
  check('the end is said, with the time played of the whole',
      await page.locator('#ended-text').textContent() === 'End of the recording' &&
      await page.locator('#progress-time').textContent() === `${whole} / ${whole}`,
      `${await page.locator('#progress-time').textContent()}, not ${whole}`);
  const progress = await page.evaluate((b) => ({
    line: eval(b)(document.getElementById('progress')),
    canvas: eval(b)(document.getElementById('screen')),
  }), `(${box})`);
  check('the progress line is below the picture, not over it',
      progress.line.y >= progress.canvas.y + progress.canvas.height, JSON.stringify(progress));
  await page.screenshot({ path: path.join(shotDir, 'link-end.png') });

  await page.keyboard.press('Home');
  const again = await waitFor(page, () => {
    const s = window.zemrak.state().watch;
    return s.state !== 'end' && document.getElementById('ended').hidden && s;
  }, 5);
  check('Home plays it again from the start', again !== null && again.played < seconds,
      JSON.stringify(again));
  await page.keyboard.press('Space');
  const paused = await waitForWatch(page, 'paused', 5);
  check('Space pauses, and the progress line says so', paused !== null &&
      (await page.locator('#progress-time').textContent()).endsWith('paused'));
  await page.keyboard.press('+');
  await page.keyboard.press('Space');
  check('+ then Space plays on at twice the speed', await waitForWatch(page, '2x', 5) !== null);
  check('and it comes to the end again', await waitForWatch(page, 'end') !== null);
  await page.keyboard.press('ArrowLeft');
  const back = await waitFor(page, () => window.zemrak.state().watch.state !== 'end' &&
      window.zemrak.state().watch, 5);
  check('Left goes back 10 seconds, to the start of so short a recording',
      back !== null && back.played === 0, JSON.stringify(back));
  checkClean(watched);
  await watched.page.close();
}

async function failures(browser, origin, shotDir) {
  const watched = await watchedPage(browser, origin, { viewport: { width: 1280, height: 720 } });
  const { page } = watched;
  await page.goto(`${origin}/`);
  await waitFor(page, () => window.zemrak.state().count > 2, 20);

  // The generator cannot hold 1 after frame 30 of this run: line 6 no longer replays.
  const broken = recording.replace('30 right', '30 right rng:1');
  const file = path.join(shotDir, 'broken.keys');
  fs.writeFileSync(file, broken);
  const replayed = replay(shotDir, 'broken-replayed.keys', broken);
  await page.locator('#recordings').click();
  await page.locator('#open-file').setInputFiles(file);
  const stopped = await waitForWatch(page, 'end');
  const detail = await page.locator('#ended-detail').textContent();
  check('a recording opened by the button that no longer replays says where and why',
      stopped !== null && stopped.endTitle === 'The recording no longer replays' &&
      detail.startsWith('at line 6: after frame 30 the generator should hold rng:1'), detail);
  check('zemrak-replay stops on the same line', replayed.status === 4 &&
      replayed.stderr.includes(':6: the recording no longer replays'), replayed.stderr);
  await page.screenshot({ path: path.join(shotDir, 'no-longer-replays.png') });

  // Dropped on the page, as a file manager drops one.
  await page.evaluate((text) => {
    const data = new DataTransfer();
    data.items.add(new File([text], 'dropped.keys', { type: 'text/plain' }));
    window.dispatchEvent(new DragEvent('drop', { dataTransfer: data, cancelable: true }));
  }, recording);
  const dropped = await waitForWatch(page, 'end');
  check('a recording dropped on the page is watched', dropped !== null &&
      dropped.endTitle === 'End of the recording', JSON.stringify(dropped));

  // A fragment cut short by a mail program is refused in words, and nothing plays.
  const cut = linkFragment(recording).slice(0, 30);
  await page.goto(`${origin}/index.html${cut}`);
  await page.reload();
  const refused = await waitFor(page, () => !document.getElementById('ended').hidden &&
      document.getElementById('ended-detail').textContent, 10);
  check('a damaged link is refused in words', refused !== null &&
      refused.startsWith('the link is damaged'), refused);
  check('and nothing is watched', !(await page.evaluate(() => window.zemrak.state().watching)));
  checkClean(watched);
  await watched.page.close();
}

// On a phone the watch's buttons sit beside or below the picture, and answer a tap.
async function phone(browser, origin, shotDir) {
  const context = await browser.newContext({
    viewport: { width: 390, height: 844 }, deviceScaleFactor: 2, isMobile: true, hasTouch: true,
  });
  const watched = await watchedPage(context, origin);
  const { page } = watched;
  await page.goto(`${origin}/index.html${linkFragment(recording)}`);
  // A second in, past the start-up's blank page.
  await waitFor(page, () => window.zemrak.state().watching && window.zemrak.state().watch &&
      window.zemrak.state().watch.played > 1, 20);
  const layout = (b) => {
    const boxOf = eval(b);
    const canvas = boxOf(document.getElementById('screen'));
    const width = Math.min(canvas.width, canvas.height * 4 / 3);
    const picture = { x: canvas.x + (canvas.width - width) / 2,
      y: canvas.y + (canvas.height - width * 3 / 4) / 2, width, height: width * 3 / 4 };
    const controls = [...document.querySelectorAll('button, input, #progress')]
        .filter((e) => e.getClientRects().length > 0 && !e.closest('.panel'))
        .map((e) => ({ name: e.id === 'progress' ? 'progress' : e.getAttribute('aria-label') ||
          e.textContent, ...boxOf(e) }));
    return { picture, controls, viewport: { width: innerWidth, height: innerHeight } };
  };
  for (const [name, viewport] of [['portrait', { width: 390, height: 844 }],
    ['landscape', { width: 844, height: 390 }]]) {
    await page.setViewportSize(viewport);
    await waitFor(page, (w) => innerWidth === w, 5, viewport.width);
    const seen = await page.evaluate(layout, `(${box})`);
    const names = seen.controls.map((c) => c.name);
    const wrong = seen.controls.filter((c) => overlaps(c, seen.picture) || c.x < 0 || c.y < 0 ||
        c.x + c.width > viewport.width || c.y + c.height > viewport.height);
    check(`phone ${name}: the watch's buttons and progress line show around the picture`,
        ['From the start', '10 seconds back', 'Pause', '10 seconds on', 'Slower', 'Faster',
          'progress'].every((n) => names.includes(n)) && wrong.length === 0,
        JSON.stringify({ names, wrong, picture: seen.picture }));
    check(`phone ${name}: the picture spans most of the page one way`,
        Math.max(seen.picture.width / viewport.width, seen.picture.height / viewport.height) > 0.9,
        JSON.stringify(seen.picture));
    await page.screenshot({ path: path.join(shotDir, `phone-${name}.png`) });
  }
  const ended = await waitForWatch(page, 'end');
  const cover = await page.evaluate((b) => {
    const boxOf = eval(b);
    const panel = boxOf(document.getElementById('ended'));
    return { panel, controls: [...document.querySelectorAll('#watch-controls button, #aside *')]
        .filter((e) => e.getClientRects().length > 0).map(boxOf) };
  }, `(${box})`);
  check('phone: the end\'s panel covers none of the controls', ended !== null &&
      cover.controls.every((c) => !overlaps(c, cover.panel)), JSON.stringify(cover));
  await page.screenshot({ path: path.join(shotDir, 'phone-end.png') });
  await page.locator('[aria-label="From the start"]').tap();
  await page.locator('#watch-pause').tap();
  check('phone: taps on From the start and Pause go back and pause',
      await waitForWatch(page, 'paused', 5) !== null);
  checkClean(watched);
  await context.close();
}

main(async (browser, origin, shotDir) => {
  await link(browser, origin, shotDir);
  await failures(browser, origin, shotDir);
  await phone(browser, origin, shotDir);
});
