'use strict';

// Records a session of the browser game and replays it: the title, Enter, steering up and
// down, a held right arrow, the page held up for a while as a busy tab is, a crash back to
// the title and Esc. The recording offered for download when the game ends must replay in
// zemrak-replay ($ZEMRAK_REPLAY) to the page's own trace, byte for byte, must say where the
// hold moved the time on, and the held arrow must repeat at the game's own pace.
//
// Usage: node record_test.js WEB_DIR SHOT_DIR; the browser comes from $CHROMIUM or the PATH.

const childProcess = require('node:child_process');
const fs = require('node:fs');
const path = require('node:path');
const { check, waitFor, watchedPage, checkClean, main } = require('./harness');

const unitsPerSecond = 1193180 * 32 / 65536;

// Keystrokes and catch-ups by frame, from a recording's text.
function readRecording(text) {
  const typed = new Map();
  const moved = new Map();
  for (const line of text.split('\n')) {
    const [frameText, ...items] = line.trim().split(/\s+/);
    if (!frameText || frameText.startsWith('#')) {
      continue;
    }
    const frame = Number(frameText);
    for (const item of items) {
      if (item.startsWith('at:')) {
        moved.set(frame, Number(item.slice(3)));
      } else if (!item.startsWith('rng:')) {
        typed.set(frame, [...(typed.get(frame) || []), item]);
      }
    }
  }
  return { typed, moved };
}

async function record(browser, origin, shotDir) {
  const watched = await watchedPage(browser, origin,
      { viewport: { width: 1024, height: 768 }, acceptDownloads: true });
  const { page } = watched;
  const state = () => page.evaluate(() => window.zemrak.state());

  await page.goto(`${origin}/?trace`);
  check('the title appears', await waitFor(page, () => window.zemrak.state().count > 5, 20) !== null);
  await page.keyboard.press('Enter');
  check('Enter starts a flight',
      await waitFor(page, () => window.zemrak.state().onTitle === 0, 5) !== null);
  for (const key of ['ArrowUp', 'ArrowUp', 'ArrowDown']) {
    await page.keyboard.press(key);
    await page.waitForTimeout(300);
  }
  await page.keyboard.down('ArrowRight');
  await page.waitForTimeout(1500);
  await page.keyboard.up('ArrowRight');
  await page.waitForTimeout(300);

  // The page's one thread is busy for a while, as in a tab the browser holds back: the game
  // cannot run meanwhile, and its time catches up afterwards.
  await page.evaluate(() => {
    const end = performance.now() + 1200;
    while (performance.now() < end) {
      // busy
    }
  });
  await page.waitForTimeout(500);

  // On to the right edge: a wreck there, then the title again.
  await page.keyboard.down('ArrowRight');
  const back = await waitFor(page, () => window.zemrak.state().onTitle === 1, 30);
  await page.keyboard.up('ArrowRight');
  check('the ship crashed at the right edge and the title came back', back !== null,
      JSON.stringify(await state()));
  await page.waitForTimeout(500);
  await page.keyboard.press('Escape');
  check('Esc ends the game', await waitFor(page, () => window.zemrak.state().ended, 5) !== null);

  const link = page.locator('#recording');
  check('the end offers the recording beside "play again"', await link.isVisible());
  const [download] = await Promise.all([page.waitForEvent('download'), link.click()]);
  const name = download.suggestedFilename();
  check('the recording is named by the date and time', /^zemrak-\d{8}-\d{6}\.keys$/.test(name), name);
  const recordingPath = path.join(shotDir, 'session.keys');
  await download.saveAs(recordingPath);
  await page.screenshot({ path: path.join(shotDir, 'ended.png') });
  const liveTrace = await page.evaluate(() => window.zemrak.trace());
  fs.writeFileSync(path.join(shotDir, 'live.jsonl'), liveTrace);

  const replayed = childProcess.spawnSync(process.env.ZEMRAK_REPLAY,
      ['--trace', '-', recordingPath], { encoding: 'utf8', maxBuffer: 1 << 30 });
  check('zemrak-replay plays the recording', replayed.status === 0, replayed.stderr);
  check('its trace is the live trace, byte for byte', replayed.stdout === liveTrace,
      `${replayed.stdout.length} and ${liveTrace.length} bytes`);

  const trace = liveTrace.trim().split('\n').map((line) => JSON.parse(line));
  const frames = trace.filter((line) => 'frame' in line);
  const { typed, moved } = readRecording(fs.readFileSync(recordingPath, 'utf8'));
  const stops = [...moved].filter(([frame, at]) =>
    frame > 0 && at - frames[frame - 1].time > 0.8 * unitsPerSecond).map(([frame]) => frame);
  check('the hold of the page moved the time on once', stops.length === 1,
      JSON.stringify([...moved]));

  // The first hold of the right arrow, counted in its middle against the frames' time.
  const hold = [...typed.keys()].filter((frame) =>
    typed.get(frame).includes('right') && frame < (stops[0] || Infinity)).sort((a, b) => a - b);
  const middle = hold.filter((frame) => frame > hold[0] + 6 && frame < hold[hold.length - 1]);
  const count = middle.reduce((sum, frame) =>
    sum + typed.get(frame).filter((word) => word === 'right').length, 0);
  const seconds = middle.length === 0 ? 0 :
    (frames[middle[middle.length - 1] - 1].time - frames[middle[0] - 2].time) / unitsPerSecond;
  check('a held key repeats 30 times a second', count >= 22 * seconds && count <= 38 * seconds &&
      seconds > 0.4, `${count} in ${seconds.toFixed(2)} s`);

  const ups = frames.filter((line, i) => i > 0 && line.key.join() === '0,72' &&
      line.state.onTitle === 0 && line.state.shieldActive === 0 &&
      frames[i - 1].state.shipY - line.state.shipY >= 3.5);
  check('both up arrows steered the ship up', ups.length === 2, `${ups.length}`);
  const last = frames[frames.length - 1];
  check('the last frame read the Esc typed for it', last.key.join() === '27' &&
      (typed.get(last.frame) || []).includes('esc'));
  check('the trace ends with the exit sequence', trace[trace.length - 1].exit === true);

  checkClean(watched);
}

main(record);
