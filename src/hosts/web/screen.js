'use strict';

// The shown page on a canvas that fills its place: enlarged by a whole factor with hard pixel
// edges, then smoothly to the largest rectangle of the picture's shape, on black. The canvas is
// drawn only when the page shown changes or the canvas does, its black only when the picture's
// place changes. `fit(width, height)` gives that rectangle and the enlargement for a canvas of
// that size.
function createScreen(canvas, fit) {
  const page = document.createElement('canvas');
  page.width = 320;
  page.height = 200;
  const pageContext = page.getContext('2d');
  const pixels = pageContext.createImageData(320, 200);
  const pixelWords = new Uint32Array(pixels.data.buffer);
  const enlarged = document.createElement('canvas');
  const enlargedContext = enlarged.getContext('2d');
  const context = canvas.getContext('2d', { alpha: false });
  const shown = new Uint8Array(320 * 200);
  const palette = new Uint32Array(16);
  let draws = 0;
  let ready = false;
  let blackFor = '';  // the canvas size and rectangle the black around the picture was drawn for

  function setPalette(rgb) {
    // ImageData is red, green, blue, alpha in memory: a little-endian word holds it reversed.
    for (let i = 0; i < 16; ++i) {
      palette[i] = (0xff << 24 | rgb[3 * i + 2] << 16 | rgb[3 * i + 1] << 8 | rgb[3 * i]) >>> 0;
    }
    ready = false;
  }

  function draw() {
    const width = Math.max(1, Math.round(canvas.clientWidth * devicePixelRatio));
    const height = Math.max(1, Math.round(canvas.clientHeight * devicePixelRatio));
    if (canvas.width !== width || canvas.height !== height) {
      canvas.width = width;
      canvas.height = height;
      blackFor = '';
    }
    const place = fit(width, height);
    if (enlarged.width !== place.enlargedWidth || enlarged.height !== place.enlargedHeight) {
      enlarged.width = place.enlargedWidth;
      enlarged.height = place.enlargedHeight;
    }
    enlargedContext.imageSmoothingEnabled = false;
    enlargedContext.drawImage(page, 0, 0, enlarged.width, enlarged.height);
    const shape = `${width} ${height} ${place.x} ${place.y} ${place.width} ${place.height}`;
    if (blackFor !== shape) {
      context.fillStyle = '#000';
      context.fillRect(0, 0, width, height);
      blackFor = shape;
    }
    context.imageSmoothingEnabled = true;
    context.drawImage(enlarged, place.x, place.y, place.width, place.height);
    ++draws;
  }

  function show(colours) {
    let same = ready;
    for (let i = 0; same && i < shown.length; ++i) {
      same = shown[i] === colours[i];
    }
    if (same) {
      return;
    }
    ready = true;
    shown.set(colours);
    for (let i = 0; i < shown.length; ++i) {
      pixelWords[i] = palette[shown[i] & 15];
    }
    pageContext.putImageData(pixels, 0, 0);
    draw();
  }

  return { setPalette, show, draw, shownPage: () => shown.slice(), draws: () => draws };
}
