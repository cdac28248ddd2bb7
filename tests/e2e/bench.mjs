// Start-up against a bare web view, then page-side timings in the real web
// view: the command round trip through the host's table against a raw echo
// handler, and host-thread events delivered to the page. Prints ratios to the
// baselines measured in the same run.
import { launch } from './harness.mjs';
import { compareStartup } from './startup.mjs';

const start = await compareStartup();
console.log(`start to first paint: bare web view ${start.bare.ms.toFixed(0)} ms, welcome page ${start.app.ms.toFixed(0)} ms, ratio ${(start.app.ms / start.bare.ms).toFixed(2)} (from navigation start: ${start.bare.page.toFixed(0)} ms, ${start.app.page.toFixed(0)} ms)`);
console.log(`memory at first paint (all processes): bare ${(start.bare.kb / 1024).toFixed(0)} MB, app ${(start.app.kb / 1024).toFixed(0)} MB, ratio ${(start.app.kb / start.bare.kb).toFixed(2)}`);

const ROUND_TRIPS = 3000;
const EVENTS = 200000;

// Without the command trace, which would add a write per command.
const app = await launch({ env: { TERRAVO_TRACE_COMMANDS: '' } });
try {
  const rt = await app.evalAsync(`const done = arguments[arguments.length - 1];
    const h = window.webkit.messageHandlers;
    const msg = JSON.stringify({cmd: 'test_echo', args: {udid: 'x', latitude: 1.5, longitude: 2.5}});
    (async () => {
      for (let i = 0; i < 200; i++) { await h.terravo_echo.postMessage(msg); await h.terravo.postMessage(msg); }
      // Alternating blocks, so a slow spell of the machine weighs on both alike.
      let raw = 0, ours = 0;
      const block = ${ROUND_TRIPS} / 10;
      for (let b = 0; b < 10; b++) {
        const t0 = performance.now();
        for (let i = 0; i < block; i++) await h.terravo_echo.postMessage(msg);
        const t1 = performance.now();
        for (let i = 0; i < block; i++) await h.terravo.postMessage(msg);
        raw += t1 - t0;
        ours += performance.now() - t1;
      }
      done({raw: raw / ${ROUND_TRIPS}, ours: ours / ${ROUND_TRIPS}});
    })();`);
  console.log(`command round trip: raw echo ${(rt.raw * 1000).toFixed(1)} µs, through the table ${(rt.ours * 1000).toFixed(1)} µs, ratio ${(rt.ours / rt.raw).toFixed(3)}`);

  await app.eval(`window.__n = 0; window.__ok = true; window.__last = [-1,-1,-1,-1];
    const g = window.__TERRAVO__; g.sink = (b) => { for (const [, p] of b) { if (p.seq !== window.__last[p.thread] + 1) window.__ok = false; window.__last[p.thread] = p.seq; window.__n++; } };`);
  const t0 = Date.now();
  await app.invoke('test_emit', { name: 'bench', threads: 4, count: EVENTS / 4 });
  await app.waitFor(async () => (await app.eval('return window.__n')) >= EVENTS, 60000, 'all events');
  const secs = (Date.now() - t0) / 1000;
  const inOrder = await app.eval('return window.__ok');
  console.log(`events: ${EVENTS} from 4 host threads in ${secs.toFixed(2)} s = ${Math.round(EVENTS / secs)} events/s, in order: ${inOrder}`);
} finally {
  await app.quit();
}
