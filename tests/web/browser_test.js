'use strict';

// Plays the browser build in the machine's headless Chromium: the title appears, Enter starts
// a flight that plays sound, the arrows steer (a held arrow repeats), Esc ends the game, and
// the page neither fails nor reaches beyond 127.0.0.1.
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

async function play(browser, origin, shotDir) {
  const watched = await watchedPage(browser, origin, { viewport: { width: 1280, height: 720 } });
  const { page } = watched;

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

  await page.keyboard.press('Enter');
  const flying = await waitFor(page, () => window.zemrak.state().onTitle === 0, 5);
  check('Enter starts a flight', flying !== null,
      JSON.stringify(await page.evaluate(() => window.zemrak.state())));

  const before = await page.evaluate(() => window.zemrak.state());
  await page.keyboard.press('ArrowUp');
  const raised = await waitFor(page, (y) => window.zemrak.state().shipY <= y - 4, 3, before.shipY);
  check('the up arrow moves the ship up', raised !== null,
      `${before.shipY} -> ${(await page.evaluate(() => window.zemrak.state())).shipY}`);

  // A held key repeats: after half a second 30 times a second, so the ship takes a step in
  // nearly every frame; a single press would move it 5 pixels.
  const top = await page.evaluate(() => window.zemrak.state().shipY);
  await page.keyboard.down('ArrowDown');
  await page.waitForTimeout(1500);
  await page.keyboard.up('ArrowDown');
  const held = await page.evaluate(() => window.zemrak.state().shipY);
  check('a held down arrow repeats', held - top >= 25, `${top} -> ${held}`);

  const before2 = await page.evaluate(() => window.zemrak.state());
  await page.keyboard.press('ArrowRight');
  const moved = await waitFor(page, (x) => window.zemrak.state().shipX >= x + 5, 3, before2.shipX);
  check('the right arrow moves the ship on', moved !== null,
      `${before2.shipX} -> ${(await page.evaluate(() => window.zemrak.state())).shipX}`);
  await page.screenshot({ path: path.join(shotDir, 'flight.png') });

  // Held back for a while, as a browser may hold back the timers of a hidden tab, the game
  // goes on at its pace afterwards: the pause that overran ends at once, and no frames are
  // made up for.
  // Both counts are read inside the one task that holds the page, so that no frame can slip
  // in between on a busy machine.
  const [heldAt, resumed] = await page.evaluate(() => {
    const first = window.zemrak.state().count;
    const end = performance.now() + 3000;
    while (performance.now() < end) {
      // The page's one thread is busy: no timer of the game can fire.
    }
    return [first, window.zemrak.state().count];
  });
  await page.waitForTimeout(300);
  const soon = await page.evaluate(() => window.zemrak.state().count);
  await page.waitForTimeout(1700);
  const later = await page.evaluate(() => window.zemrak.state().count);
  check('nothing ran while the page was held', resumed - heldAt <= 1, `${resumed - heldAt} frames`);
  check('after the hold the frames go on at about 9 a second, without a burst',
      soon - resumed <= 4 && later - resumed >= 14 && later - resumed <= 22,
      `${soon - resumed} frames in 0.3 s, ${later - resumed} in 2 s`);

  const sound = await waitFor(page, () => {
    const s = window.zemrak.sound();
    return s.tonesAudible > 0 && s.blocks > 0 && s.loudest > 1000 ? s : false;
  }, 5);
  check('the start cue reached the audio output and sounded', sound !== null,
      JSON.stringify(await page.evaluate(() => window.zemrak.sound())));

  const tonesBefore = await page.evaluate(() => window.zemrak.sound().tonesStarted);
  await page.keyboard.press('Escape');
  const ended = await waitFor(page, () => window.zemrak.state().ended &&
      !document.getElementById('ended').hidden, 5);
  check('Esc ends the game and the page says so', ended !== null);
  const tonesAfter = await page.evaluate(() => window.zemrak.sound().tonesStarted);
  check('the exit cue played its six tones', tonesAfter - tonesBefore >= 6,
      `${tonesBefore} -> ${tonesAfter}`);
  await page.screenshot({ path: path.join(shotDir, 'ended.png') });

  checkClean(watched);
}

main(play);
