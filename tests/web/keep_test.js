'use strict';

// What the page keeps: a session is stored as it is played, so that after its tab is closed
// before Esc the page offers it again, and its recording replays in zemrak-replay
// ($ZEMRAK_REPLAY) to the frames the tab showed, byte for byte; after a session, the link to
// watch it holds its recording and shows the same frames the player saw; the sessions can be
// deleted; mute and volume stay as the player left them.
//
// Usage: node keep_test.js WEB_DIR SHOT_DIR; the browser comes from $CHROMIUM or the PATH.

const childProcess = require('node:child_process');
const fs = require('node:fs');
const path = require('node:path');
const zlib = require('node:zlib');
const { check, waitFor, watchedPage, checkClean, main } = require('./harness');

function replay(file, ...options) {
  const run = childProcess.spawnSync(process.env.ZEMRAK_REPLAY, [...options, '--trace', '-', file],
      { encoding: 'utf8', maxBuffer: 1 << 30 });
  return { status: run.status, stderr: run.stderr, trace: run.stdout };
}


async function steer(page) {
  await waitFor(page, () => window.zemrak.state().count > 3, 20);
  await page.keyboard.press('Enter');
  await waitFor(page, () => window.zemrak.state().onTitle === 0, 5);
  for (const key of ['ArrowUp', 'ArrowDown', 'ArrowRight']) {
    await page.keyboard.press(key);
    const at = await page.evaluate(() => window.zemrak.state().count);
    await waitFor(page, (n) => window.zemrak.state().count >= n, 5, at + 3);
  }
}

const sessionNames = (page) => page.evaluate(() =>
  [...document.querySelectorAll('#sessions li span')].map((item) => item.textContent));

async function downloadKept(page, shotDir, index, name) {
  const [download] = await Promise.all([page.waitForEvent('download'),
    page.locator('#sessions li').nth(index).getByText('Download').click()]);
  const file = path.join(shotDir, name);
  await download.saveAs(file);
  return file;
}

async function closedTab(browser, origin, shotDir) {
  const context = await browser.newContext({ viewport: { width: 1280, height: 720 },
    acceptDownloads: true });
  const first = await watchedPage(context, origin);
  await first.page.goto(`${origin}/?trace`);
  await steer(first.page);
  // The frames shown so far, and every line of the recording written with them in the
  // browser's storage; the tab then closes before Esc.
  const liveTrace = await first.page.evaluate(() => window.zemrak.trace());
  await waitFor(first.page, () => window.zemrak.unstoredLines() === 0, 10);
  const lastShown = JSON.parse(liveTrace.trim().split('\n').pop()).frame;
  checkClean(first);
  await first.page.close();

  const second = await watchedPage(context, origin);
  const { page } = second;
  await page.goto(`${origin}/`);
  await page.locator('#recordings').click();
  await waitFor(page, () => document.querySelectorAll('#sessions li').length > 0, 10);
  const names = await sessionNames(page);
  check('the closed tab\'s session is offered, as not ended',
      names.length === 1 && /^zemrak-\d{8}-\d{6} \(not ended\)$/.test(names[0]), names.join());
  await page.screenshot({ path: path.join(shotDir, 'library.png') });
  const file = await downloadKept(page, shotDir, 0, 'closed-tab.keys');
  const text = fs.readFileSync(file, 'utf8');
  // Played on to the last frame the tab showed: what the tab showed after the recording's
  // last line is what the game does with no key pressed.
  const replayed = replay(file, '--frames', String(lastShown));
  check('it replays to the frames the tab showed, byte for byte',
      replayed.status === 0 && replayed.trace === liveTrace,
      `${replayed.stderr}${replayed.trace.length} and ${liveTrace.length} bytes`);
  check('its steering is in it', ['enter', 'up', 'down', 'right'].every((word) =>
    new RegExp(`^\\d+ .*\\b${word}\\b`, 'm').test(text)), text);
  await page.locator('#library-close').click();
  checkClean(second);
  await context.close();
}

async function shared(browser, origin, shotDir) {
  const context = await browser.newContext({ viewport: { width: 1280, height: 720 },
    acceptDownloads: true });
  await context.grantPermissions(['clipboard-read', 'clipboard-write'], { origin });
  const played = await watchedPage(context, origin);
  const { page } = played;
  await page.goto(`${origin}/?trace`);
  await steer(page);
  await page.keyboard.press('Escape');
  await waitFor(page, () => window.zemrak.state().ended, 10);
  const liveTrace = await page.evaluate(() => window.zemrak.trace());
  const [download] = await Promise.all([page.waitForEvent('download'),
    page.locator('#recording').click()]);
  const recordingText = fs.readFileSync(await download.path(), 'utf8');
  await page.locator('#share').click();
  const url = await waitFor(page, () => {
    const field = document.getElementById('share-link');
    return field && field.value;
  }, 10);
  const copied = await page.evaluate(() => navigator.clipboard.readText());
  await page.screenshot({ path: path.join(shotDir, 'shared.png') });
  check('"Copy a link" copies the game\'s own page with the run in it',
      url !== null && url === copied && url.startsWith(`${origin}/#watch=`), url);
  const packed = Buffer.from((url || '').split('#watch=')[1] || '', 'base64url');
  check('the link holds the recording, deflated', url !== null && !url.includes('=', url.indexOf('#watch=') + 7) &&
      zlib.inflateRawSync(packed).toString('utf8') === recordingText);

  const watcher = await watchedPage(context, origin);
  await watcher.page.goto(url.replace('/#', '/?trace#'));
  const end = await waitFor(watcher.page, () => window.zemrak.state().watch &&
      window.zemrak.state().watch.state === 'end', 30);
  check('the link shows the frames the player saw, byte for byte', end !== null &&
      await watcher.page.evaluate(() => window.zemrak.trace()) === liveTrace);
  checkClean(watcher);
  await watcher.page.close();

  // The list: this session first, ended; one deleted goes.
  await page.goto(`${origin}/`);
  await page.locator('#recordings').click();
  await waitFor(page, () => document.querySelectorAll('#sessions li').length > 0, 10);
  const names = await sessionNames(page);
  check('the ended session is listed', names.length === 1 && !names[0].includes('not ended'),
      names.join());
  await page.locator('#sessions li').first().getByText('Delete').click();
  check('Delete takes it away', await waitFor(page, () =>
    document.querySelectorAll('#sessions li').length === 0 &&
      !document.getElementById('library-note').hidden, 10) !== null);
  checkClean(played);
  await context.close();
}

async function soundSettings(browser, origin) {
  const context = await browser.newContext({ viewport: { width: 1280, height: 720 } });
  const watched = await watchedPage(context, origin);
  const { page } = watched;
  await page.goto(`${origin}/`);
  await waitFor(page, () => window.zemrak.sound().outputStarted, 20);
  check('the sound plays at the volume shown at first',
      await page.evaluate(() => window.zemrak.sound().volume) === 0.8);
  await page.locator('#volume').fill('30');
  await page.locator('#mute').click();
  check('Mute silences the output', await page.evaluate(() => window.zemrak.sound().volume) === 0);
  await page.reload();
  await waitFor(page, () => window.zemrak.sound().outputStarted, 20);
  const kept = await page.evaluate(() => ({ volume: window.zemrak.sound().volume,
    slider: document.getElementById('volume').value,
    pressed: document.getElementById('mute').getAttribute('aria-pressed') }));
  check('after a new visit the page is still muted, at the volume chosen',
      kept.volume === 0 && kept.slider === '30' && kept.pressed === 'true', JSON.stringify(kept));
  await page.locator('#mute').click();
  check('Unmute plays at that volume',
      await page.evaluate(() => window.zemrak.sound().volume) === 0.3);
  checkClean(watched);
  await context.close();
}

main(async (browser, origin, shotDir) => {
  await closedTab(browser, origin, shotDir);
  await shared(browser, origin, shotDir);
  await soundSettings(browser, origin);
});
