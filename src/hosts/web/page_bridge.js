// The game's calls to the page (page_bridge.hpp), linked into zemrak.js. Each passes its
// arguments on to the page object of page.js, as views of the module's memory where needed.
mergeInto(LibraryManager.library, {
  zemrak_attach: function (host, paletteRgb, sampleRateHz, soundBlockSamples) {
    zemrakPage.attach(host, HEAPU8.slice(paletteRgb, paletteRgb + 48), sampleRateHz,
        soundBlockSamples);
  },
  zemrak_attach_watch: function (watch, paletteRgb, sampleRateHz, soundBlockSamples) {
    zemrakPage.attachWatch(watch, HEAPU8.slice(paletteRgb, paletteRgb + 48), sampleRateHz,
        soundBlockSamples);
  },
  zemrak_watch_status: function (played, total, totalKnown, state, endTitle, endDetail) {
    zemrakPage.watchStatus({ played, total, totalKnown: totalKnown !== 0,
      state: UTF8ToString(state), endTitle: UTF8ToString(endTitle),
      endDetail: UTF8ToString(endDetail) });
  },
  zemrak_wake_sound: function () {
    zemrakPage.wakeSound();
  },
  zemrak_page_ready: function (runner) {
    zemrakPage.ready(runner);
  },
  zemrak_watch_refused: function (line, reason) {
    zemrakPage.watchRefused(line, UTF8ToString(reason));
  },
  zemrak_detach: function () {
    zemrakPage.detach();
  },
  zemrak_show_page: function (colours) {
    zemrakPage.showPage(HEAPU8.subarray(colours, colours + 320 * 200));
  },
  zemrak_note_tone: function (frequencyHz, audible) {
    zemrakPage.noteTone(frequencyHz, audible !== 0);
  },
  zemrak_note_frame: function (onTitle, shipX, shipY) {
    zemrakPage.noteFrame(onTitle, shipX, shipY);
  },
  zemrak_session_began: function (recordingFileName) {
    zemrakPage.sessionBegan(UTF8ToString(recordingFileName));
  },
  zemrak_recording_line: function (line, length) {
    zemrakPage.recordingLine(UTF8ToString(line, length));
  },
  zemrak_trace_line: function (line, length) {
    zemrakPage.traceLine(UTF8ToString(line, length));
  },
  zemrak_page_wants_trace: function () {
    return zemrakPage.wantsTrace() ? 1 : 0;
  },
  zemrak_game_ended: function () {
    zemrakPage.gameEnded();
  },
});
