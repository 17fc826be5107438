'use strict';

// The processor time of the browser page, all of headless Chromium's processes counted
// (renderer, GPU process, audio, the browser itself), read from /proc over a stretch of
// seconds: first the floor, a bare page that puts a 320 x 200 canvas nine times a second,
// scaled by CSS; then the game's page on the title and in flight, sound on. They are measured
// in turn, round after round, in one sitting, and the medians printed with the game's as
// multiples of the floor. A flight that ends on a hazard is followed by another. Several
// builds of the page, named by folders joined with commas, are measured by turns in each
// round, so that a change is weighed against its base in the same sitting.
//
// Usage: node bench/web_cpu.js WEB_DIR[,WEB_DIR...] [SECONDS] [ROUNDS] (defaults 20 and 3);
// the browser comes from $CHROMIUM or the PATH; playwright-core as tests/web installs it.

const fs = require('node:fs');
const path = require('node:path');
const { serve, launch } = require('../tests/web/harness');

const ticksPerSecond = 100;  // USER_HZ, as /proc counts processor time on Linux

// Every process below this one: pid -> parent.
function children() {
  const parents = new Map();
  for (const entry of fs.readdirSync('/proc')) {
    if (/^\d+$/.test(entry)) {
      try {
        const stat = fs.readFileSync(`/proc/${entry}/stat`, 'utf8');
        const fields = stat.slice(stat.lastIndexOf(')') + 2).split(' ');
        parents.set(Number(entry), { parent: Number(fields[1]),
          ticks: Number(fields[11]) + Number(fields[12]) });
      } catch {
        // gone meanwhile
      }
    }
  }
  return parents;
}

// Processor ticks used so far by the processes descending from this one, by pid.
function treeTicks() {
  const all = children();
  const below = new Map();
  const isBelow = (pid) => {
    for (let at = all.get(pid); at; at = all.get(at.parent)) {
      if (at.parent === process.pid) {
        return true;
      }
    }
    return false;
  };
  for (const [pid, { ticks }] of all) {
    if (pid !== process.pid && isBelow(pid)) {
      below.set(pid, ticks);
    }
  }
  return below;
}

// The share of one core the browser used over `seconds`, counting only the processes that
// lived through the whole stretch's start (those started later are counted from zero).
// `meanwhile` runs every half second.
async function measure(seconds, meanwhile) {
  const before = treeTicks();
  const started = process.hrtime.bigint();
  const end = Date.now() + seconds * 1000;
  while (Date.now() < end) {
    await new Promise((resolve) => setTimeout(resolve, Math.min(500, end - Date.now())));
    await meanwhile();
  }
  const after = treeTicks();
  const elapsed = Number(process.hrtime.bigint() - started) / 1e9;
  let used = 0;
  for (const [pid, ticks] of after) {
    used += ticks - (before.get(pid) || 0);
  }
  return used / ticksPerSecond / elapsed;
}

const median = (values) => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)];

// The game's page of the folder served at `origin` on the title, once its sound runs, or in
// flight.
async function openGame(page, origin, scene) {
  await page.goto(`${origin}/`);
  await page.waitForFunction(() => window.zemrak && window.zemrak.sound().outputStarted &&
      window.zemrak.state().count > 9, null, { timeout: 20000 });
  if (scene === 'flight') {
    await page.keyboard.press('Enter');
    await page.waitForFunction(() => window.zemrak.state().onTitle === 0);
  }
}

async function main() {
  const [webDirs, secondsText = '20', roundsText = '3'] = process.argv.slice(2);
  const dirs = webDirs.split(',');
  const seconds = Number(secondsText);
  const rounds = Number(roundsText);
  const floorPage = fs.readFileSync(path.join(__dirname, 'web_cpu_floor.html'));
  const servers = await Promise.all(dirs.map((dir) => serve(dir)));
  const origins = servers.map((server) => `http://127.0.0.1:${server.address().port}`);
  // What a round measures, in order: [name, folder's index].
  const turns = [['floor', 0]];
  for (const scene of ['title', 'flight']) {
    dirs.forEach((dir, index) => turns.push([scene, index]));
  }
  const nameOf = ([scene, index]) =>
    (scene === 'floor' || dirs.length === 1 ? scene : `${scene} ${dirs[index]}`);
  const figures = new Map(turns.map((turn) => [nameOf(turn), []]));
  let browser = null;
  try {
    browser = await launch();
    for (let round = 0; round < rounds; ++round) {
      for (const turn of turns) {
        const [scene, index] = turn;
        const origin = origins[index];
        const page = await browser.newPage({ viewport: { width: 1024, height: 768 } });
        if (scene === 'floor') {
          await page.route(`${origin}/floor.html`, (route) =>
            route.fulfill({ contentType: 'text/html', body: floorPage }));
          await page.goto(`${origin}/floor.html`);
          await page.waitForTimeout(1000);
        } else {
          await openGame(page, origin, scene);
        }
        // A flight that ends on a hazard is followed by the next.
        const share = await measure(seconds, async () => {
          if (scene === 'flight' && await page.evaluate(() => window.zemrak.state().onTitle)) {
            await page.keyboard.press('Enter');
          }
        });
        figures.get(nameOf(turn)).push(share);
        console.log(`round ${round + 1}: ${nameOf(turn)} ${(100 * share).toFixed(1)} % of a core`);
        await page.close();
      }
    }
  } finally {
    await browser?.close();
    servers.forEach((server) => server.close());
  }
  const floor = median(figures.get('floor'));
  for (const [name, shares] of figures) {
    const ratio = name === 'floor' ? '' : `, ${(median(shares) / floor).toFixed(2)} x the floor`;
    console.log(`median ${name}: ${(100 * median(shares)).toFixed(1)} % of a core${ratio}`);
  }
}

main().catch((error) => {
  console.error(`web_cpu: ${error.message}`);
  process.exitCode = 1;
});
