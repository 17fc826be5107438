'use strict';

// What every browser test of the game needs: the web folder served on 127.0.0.1, the machine's
// own headless Chromium, a page that records its errors and any request leaving 127.0.0.1, and
// named checks that decide the exit status.

const fs = require('node:fs');
const http = require('node:http');
const path = require('node:path');
const { chromium } = require('playwright-core');

const types = {
  '.html': 'text/html',
  '.js': 'text/javascript',
  '.wasm': 'application/wasm',
  '.json': 'application/json',
  '.webmanifest': 'application/manifest+json',
  '.svg': 'image/svg+xml',
  '.png': 'image/png',
};

// Serves `directory` on a free port of 127.0.0.1; resolves to the server.
function serve(directory) {
  const root = path.resolve(directory);
  const server = http.createServer((request, response) => {
    const name = path.normalize(decodeURIComponent(new URL(request.url, 'http://x').pathname));
    const file = path.join(root, name === '/' ? 'index.html' : name);
    fs.readFile(file, (error, body) => {
      if (error || !file.startsWith(root)) {
        response.writeHead(404).end();
        return;
      }
      response.writeHead(200, { 'Content-Type': types[path.extname(file)] || 'text/plain' });
      response.end(body);
    });
  });
  return new Promise((resolve) => server.listen(0, '127.0.0.1', () => resolve(server)));
}

// Pages may play sound at once unless `autoplay` is false: then, as in a browser of its
// default settings, only after a click or key.
function launch({ autoplay = true } = {}) {
  return chromium.launch({
    executablePath: process.env.CHROMIUM || 'chromium',
    args: ['--disable-gpu', '--disable-background-networking', '--disable-component-update',
      '--disable-sync', '--disable-quic', '--no-first-run',
      ...(autoplay ? ['--autoplay-policy=no-user-gesture-required'] : [])],
  });
}

const results = [];
function check(name, ok, detail) {
  results.push(ok);
  console.log(`${ok ? 'ok' : 'FAILED'}: ${name}${detail === undefined ? '' : ` (${detail})`}`);
}

// Polls a function of the page until it returns something true, for at most `seconds`;
// resolves to that value, or to null when the time ran out.
async function waitFor(page, what, seconds, argument) {
  try {
    return await page.waitForFunction(what, argument, { timeout: seconds * 1000, polling: 50 })
        .then((handle) => handle.jsonValue());
  } catch {
    return null;
  }
}

// A new page of `context` (a browser or a browser context) that collects its errors and the
// requests that would leave `origin`; such requests are refused.
async function watchedPage(context, origin, options) {
  const page = await context.newPage(options);
  const pageErrors = [];
  const foreign = [];
  page.on('pageerror', (error) => pageErrors.push(error.message));
  page.on('console', (message) => {
    if (message.type() === 'error') {
      pageErrors.push(message.text());
    }
  });
  await page.route('**/*', (route) => {
    const url = new URL(route.request().url());
    if (url.protocol === 'data:' || url.protocol === 'blob:' || url.origin === origin) {
      return route.continue();
    }
    foreign.push(url.href);
    return route.abort();
  });
  page.on('request', (request) => {
    const url = request.url();
    if (!url.startsWith('data:') && !url.startsWith('blob:') &&
        new URL(url).hostname !== '127.0.0.1') {
      foreign.push(url);
    }
  });
  return { page, pageErrors, foreign };
}

// The checks every page ends with.
function checkClean(watched) {
  check('no page errors', watched.pageErrors.length === 0, watched.pageErrors.join(' | '));
  check('no request left 127.0.0.1', watched.foreign.length === 0, watched.foreign.join(' '));
}

// Serves the web folder, starts Chromium, runs `test(browser, origin)`, and sets the exit
// status from the checks.
async function runBrowserTest(webDir, shotDir, test) {
  fs.mkdirSync(shotDir, { recursive: true });
  const server = await serve(webDir);
  const origin = `http://127.0.0.1:${server.address().port}`;
  const browser = await launch();
  try {
    await test(browser, origin);
  } finally {
    await browser.close();
    server.close();
  }
  const failed = results.filter((ok) => !ok).length;
  console.log(`${results.length - failed} passed, ${failed} failed`);
  process.exitCode = failed === 0 && results.length > 0 ? 0 : 1;
}

function main(test) {
  const [webDir, shotDir] = process.argv.slice(2);
  runBrowserTest(webDir, shotDir, (browser, origin) => test(browser, origin, shotDir))
      .catch((error) => {
        console.error(error);
        process.exitCode = 1;
      });
}

module.exports = { serve, launch, check, waitFor, watchedPage, checkClean, main };
