'use strict';

// The browser page as players meet it: on a phone, played by touch in portrait and landscape
// with the controls around the picture and a held arrow repeating as a held key does; on a
// desktop, the fullscreen button never over the picture while playing; once loaded, the page
// plays offline; where the browser holds sound back until a click, a hint says so until then.
//
// Usage: node player_page_test.js WEB_DIR SHOT_DIR; the browser comes from $CHROMIUM or the PATH.

const path = require('node:path');
const { launch, check, waitFor, watchedPage, checkClean, main } = require('./harness');

const bannerShown = () => {
  const page = window.zemrak && window.zemrak.shownPage();
  let count = 0;
  for (let i = 40 * 320; page && i < 80 * 320; ++i) {
    count += page[i] === 7 ? 1 : 0;
  }
  return count > 500;
};
const state = (page) => page.evaluate(() => window.zemrak.state());

// The picture's rectangle on the page, in CSS pixels: the largest 4:3 one in the canvas,
// centred; and the boxes of the touch controls and the fullscreen button.
const layout = () => {
  const box = (element) => {
    const r = element.getBoundingClientRect();
    return { x: r.x, y: r.y, width: r.width, height: r.height };
  };
  const canvas = box(document.getElementById('screen'));
  const width = Math.min(canvas.width, canvas.height * 4 / 3);
  const height = width * 3 / 4;
  const picture = { x: canvas.x + (canvas.width - width) / 2,
    y: canvas.y + (canvas.height - height) / 2, width, height };
  const controls = [...document.querySelectorAll('#touch button, #aside button, #aside input, #help')]
      .filter((button) => button.getClientRects().length > 0)
      .map((button) => ({ name: button.getAttribute('aria-label') || button.textContent,
        touch: button.closest('#touch') !== null && button.closest('#aside') === null,
        ...box(button) }));
  const panel = document.getElementById('ended');
  return { picture, controls, viewport: { width: innerWidth, height: innerHeight },
    panel: panel.hidden ? null : box(panel), help: document.getElementById('help').textContent };
};

const overlaps = (a, b) => a.x < b.x + b.width && b.x < a.x + a.width &&
    a.y < b.y + b.height && b.y < a.y + a.height;
const inside = (a, v) => a.x >= 0 && a.y >= 0 && a.x + a.width <= v.width &&
    a.y + a.height <= v.height;

function checkAround(name, seen) {
  const names = seen.controls.map((c) => c.name).join(',');
  check(`${name}: the arrows, Start, Esc and Fullscreen show`,
      ['Up', 'Down', 'Left', 'Right', 'Start', 'Esc', 'Fullscreen'].every((n) => names.includes(n)),
      names);
  const covering = seen.controls.filter((c) => overlaps(c, seen.picture) || !inside(c, seen.viewport));
  check(`${name}: the controls are on the page, around the picture`, covering.length === 0,
      JSON.stringify({ picture: seen.picture, covering }));
  check(`${name}: the picture spans most of the page one way`,
      Math.max(seen.picture.width / seen.viewport.width, seen.picture.height / seen.viewport.height)
      > 0.9, JSON.stringify(seen.picture));
  check(`${name}: the line on how to play speaks of the touch controls`,
      seen.help.startsWith('Start plays'), seen.help);
}

// The end's panel over the picture only, never over a control.
function checkPanel(name, seen) {
  const covered = seen.controls.filter((c) => seen.panel && overlaps(c, seen.panel));
  check(`${name}: the end's panel shows and covers no control`,
      seen.panel !== null && covered.length === 0, JSON.stringify({ panel: seen.panel, covered }));
}

// A finger on the control named `label` for `ms` milliseconds, as the touch screen reports it.
async function touch(page, cdp, label, ms) {
  const box = await page.locator(`#touch [aria-label="${label}"], #touch button:text-is("${label}")`)
      .first().boundingBox();
  const point = { x: box.x + box.width / 2, y: box.y + box.height / 2 };
  await cdp.send('Input.dispatchTouchEvent', { type: 'touchStart', touchPoints: [point] });
  await page.waitForTimeout(ms);
  await cdp.send('Input.dispatchTouchEvent', { type: 'touchEnd', touchPoints: [] });
}

async function phone(browser, origin, shotDir) {
  const context = await browser.newContext({
    viewport: { width: 390, height: 844 }, deviceScaleFactor: 2, isMobile: true, hasTouch: true,
  });
  const watched = await watchedPage(context, origin);
  const { page } = watched;
  const cdp = await context.newCDPSession(page);
  await page.goto(`${origin}/`);
  check('phone: the title shows', await waitFor(page, bannerShown, 20) !== null);
  checkAround('portrait', await page.evaluate(layout));
  await page.screenshot({ path: path.join(shotDir, 'portrait.png') });

  await touch(page, cdp, 'Start', 80);
  check('phone: Start starts a flight',
      await waitFor(page, () => window.zemrak.state().onTitle === 0, 5) !== null);
  // Judged frame to frame: the ship shakes by up to 1 a frame, so over the frames a tap takes
  // to arrive it may wander as far as the step is long.
  const tapFrom = (await state(page)).count;
  await touch(page, cdp, 'Up', 80);
  const upStep = await waitFor(page, (from) => {
    const frames = window.zemrak.frames(from);
    return frames.slice(1).find((f, i) => f.shipY - frames[i].shipY <= -4) || false;
  }, 3, tapFrom);
  check('phone: a tap on the up arrow moves the ship up', upStep !== null,
      JSON.stringify((await page.evaluate((n) => window.zemrak.frames(n), tapFrom))
          .map((f) => f.shipY)));
  // Held, the arrow repeats as a held key: after half a second 30 times a second, so the ship
  // steps in nearly every frame; a tap would move it 5 pixels.
  const top = (await state(page)).shipY;
  await touch(page, cdp, 'Down', 1500);
  const held = (await state(page)).shipY;
  check('phone: a held down arrow repeats', held - top >= 25, `${top} -> ${held}`);

  await page.setViewportSize({ width: 844, height: 390 });
  await page.waitForTimeout(300);
  checkAround('landscape', await page.evaluate(layout));
  await page.screenshot({ path: path.join(shotDir, 'landscape.png') });

  await touch(page, cdp, 'Esc', 80);
  check('phone: Esc ends the game', await waitFor(page, () => window.zemrak.state().ended, 5) !== null);
  checkPanel('landscape', await page.evaluate(layout));
  await page.screenshot({ path: path.join(shotDir, 'landscape-ended.png') });
  await page.setViewportSize({ width: 390, height: 844 });
  await waitFor(page, () => innerWidth === 390, 5);
  checkPanel('portrait', await page.evaluate(layout));
  await page.screenshot({ path: path.join(shotDir, 'portrait-ended.png') });
  checkClean(watched);
  await context.close();
}

async function desktop(browser, origin, shotDir) {
  const context = await browser.newContext({ viewport: { width: 1280, height: 720 } });
  const watched = await watchedPage(context, origin);
  const { page } = watched;
  await page.goto(`${origin}/`);
  await waitFor(page, bannerShown, 20);
  const wide = await page.evaluate(layout);
  const button = wide.controls.find((c) => c.name === 'Fullscreen');
  check('desktop: the fullscreen button is beside the picture',
      button !== undefined && !overlaps(button, wide.picture), JSON.stringify(wide));
  check('desktop: no touch controls without a touch screen',
      wide.controls.every((c) => !c.touch), JSON.stringify(wide.controls));
  const line = wide.controls.find((c) => c.name === wide.help);
  check('desktop: the line on how to play is beside the picture and speaks of the keys',
      line !== undefined && !overlaps(line, wide.picture) &&
      wide.help.startsWith('Enter or Space starts'), JSON.stringify(line));
  await page.screenshot({ path: path.join(shotDir, 'desktop.png') });

  // A window of the picture's own shape leaves no room beside it.
  await page.setViewportSize({ width: 960, height: 720 });
  await page.keyboard.press('Enter');
  await waitFor(page, () => window.zemrak.state().onTitle === 0, 5);
  await page.waitForTimeout(200);
  const fitted = await page.evaluate(layout);
  const over = fitted.controls.filter((c) => overlaps(c, fitted.picture) ||
      !inside(c, fitted.viewport));
  check('desktop: without room beside the picture, the controls and the line go below it',
      ['Fullscreen', 'Mute', 'Volume', fitted.help].every((n) =>
        fitted.controls.some((c) => c.name === n)) && over.length === 0,
      JSON.stringify({ picture: fitted.picture, over }));
  await page.screenshot({ path: path.join(shotDir, 'desktop-below.png') });
  checkClean(watched);
  await context.close();
}

async function offline(browser, origin, shotDir) {
  const context = await browser.newContext({ viewport: { width: 800, height: 600 } });
  const watched = await watchedPage(context, origin);
  const { page } = watched;
  await page.goto(`${origin}/`);
  await waitFor(page, bannerShown, 20);
  const manifest = await page.evaluate(() =>
    fetch(document.querySelector('link[rel=manifest]').href).then((r) => r.json()));
  check('the manifest names the game and an icon',
      manifest.name === 'ZEMRAK' && manifest.icons.length > 0, JSON.stringify(manifest));
  const kept = await waitFor(page, () => navigator.serviceWorker.controller !== null &&
      caches.open('zemrak').then((cache) => cache.keys()).then((keys) => keys.length), 10);
  check('a service worker keeps the files', kept >= 12, kept);

  await context.setOffline(true);
  await page.reload();
  check('offline, the page loads and shows the title', await waitFor(page, bannerShown, 20) !== null);
  await page.keyboard.press('Enter');
  check('offline, Enter starts a flight',
      await waitFor(page, () => window.zemrak.state().onTitle === 0, 5) !== null);
  await page.screenshot({ path: path.join(shotDir, 'offline.png') });
  checkClean(watched);
  await context.close();
}

// A browser of default settings holds sound back until the page is clicked or a key pressed.
async function soundHint(origin, shotDir) {
  const browser = await launch({ autoplay: false });
  try {
    const watched = await watchedPage(browser, origin, { viewport: { width: 1280, height: 720 } });
    const { page } = watched;
    await page.goto(`${origin}/`);
    await waitFor(page, bannerShown, 20);
    const hint = page.locator('#sound-hint');
    check('before a click the page asks for one, and is silent',
        await hint.isVisible() && !(await page.evaluate(() => window.zemrak.sound().outputStarted)),
        await hint.textContent());
    await page.screenshot({ path: path.join(shotDir, 'sound-hint.png') });
    await page.mouse.click(640, 360);
    const started = await waitFor(page, () => window.zemrak.sound().outputStarted, 5);
    check('a click starts the sound and the hint goes',
        started !== null && !(await hint.isVisible()));
    await page.keyboard.press('Enter');
    check('the start cue then sounds', await waitFor(page, () => {
      const s = window.zemrak.sound();
      return s.tonesAudible > 0 && s.loudest > 1000;
    }, 5) !== null, JSON.stringify(await page.evaluate(() => window.zemrak.sound())));
    checkClean(watched);
  } finally {
    await browser.close();
  }
}

main(async (browser, origin, shotDir) => {
  await phone(browser, origin, shotDir);
  await desktop(browser, origin, shotDir);
  await offline(browser, origin, shotDir);
  await soundHint(origin, shotDir);
});
