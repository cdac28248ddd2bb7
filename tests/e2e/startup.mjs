// Process start to first contentful paint, for the app's welcome page and for
// a bare WebKitGTK window with an almost empty page (tools/bench/bare_view),
// both started directly (no WebDriver) and alternated, so that a slow spell of
// the machine weighs on both alike.
import { spawn } from 'node:child_process';
import { readFileSync, readdirSync, rmSync } from 'node:fs';
import { dirname, join } from 'node:path';
import { APP_BIN, makeProfile, startDisplay } from './harness.mjs';

export const BARE_BIN = process.env.TERRAVO_BARE_BIN ?? join(dirname(APP_BIN), 'bare_view');
const LINE = /terravo-first-paint ([\d.]+) ([\d.]+)/;

/** A process and every process under it (the web and network processes). */
function processTree(root) {
  const parents = new Map();
  for (const d of readdirSync('/proc').filter((n) => /^\d+$/.test(n))) {
    try {
      const stat = readFileSync(`/proc/${d}/stat`, 'utf8');
      parents.set(Number(d), Number(stat.slice(stat.lastIndexOf(')') + 2).split(' ')[1]));
    } catch {
      /* gone meanwhile */
    }
  }
  const tree = new Set([root]);
  for (let grew = true; grew; ) {
    grew = false;
    for (const [pid, ppid] of parents) if (tree.has(ppid) && !tree.has(pid)) tree.add(pid), (grew = true);
  }
  return [...tree];
}

/** Proportional memory (kB) of a process tree: shared libraries count once. */
function treePss(root) {
  let kb = 0;
  for (const pid of processTree(root)) {
    try {
      kb += Number(/^Pss:\s+(\d+)/m.exec(readFileSync(`/proc/${pid}/smaps_rollup`, 'utf8'))?.[1] ?? 0);
    } catch {
      /* gone or not ours */
    }
  }
  return kb;
}

/** One start: from spawn to the page's first contentful paint, the page's part of it (from navigation start), memory then. */
export async function timeFirstPaint(bin, args = [], timeoutMs = 20000) {
  const disp = await startDisplay();
  const home = makeProfile();
  const env = {
    ...process.env,
    DISPLAY: disp.name,
    HOME: home,
    XDG_CONFIG_HOME: join(home, '.config'),
    XDG_DATA_HOME: join(home, '.local/share'),
    XDG_CACHE_HOME: join(home, '.cache'),
    TERRAVO_CONSOLE: '1',
    TERRAVO_TRACE_COMMANDS: '',
    TERRAVO_MAPBOX_TOKEN: '',
    TERRAVO_OPEN_MAP_STYLE_URL: '',
  };
  const start = performance.timeOrigin + performance.now();
  const child = spawn(bin, args, { env, stdio: ['ignore', 'pipe', 'pipe'] });
  try {
    return await new Promise((resolve, reject) => {
      let out = '';
      const timer = setTimeout(() => reject(new Error(`${bin}: no first paint within ${timeoutMs} ms`)), timeoutMs);
      // WebKit writes the page console to either stream, depending on its version.
      const read = (d) => {
        out += d;
        const m = LINE.exec(out);
        if (!m) return;
        clearTimeout(timer);
        resolve({ ms: Number(m[1]) - start, page: Number(m[2]), kb: treePss(child.pid) });
      };
      child.stdout.on('data', read);
      child.stderr.on('data', read);
      child.on('exit', (code) => reject(new Error(`${bin} ended (${code}) before its first paint`)));
    });
  } finally {
    const tree = processTree(child.pid);
    for (const pid of tree) {
      try {
        process.kill(pid, 'SIGKILL');
      } catch {
        /* gone already */
      }
    }
    await new Promise((r) => (child.exitCode !== null || child.signalCode ? r() : child.once('exit', r)));
    rmSync(home, { recursive: true, force: true, maxRetries: 5 });
  }
}

const median = (xs) => [...xs].sort((a, b) => a - b)[Math.floor(xs.length / 2)];

/** Alternates `runs` starts of each; medians and their ratios. */
export async function compareStartup(runs = 7) {
  const bare = [];
  const app = [];
  // One start of each first, untimed: it warms the page cache for both.
  await timeFirstPaint(BARE_BIN);
  await timeFirstPaint(APP_BIN, ['--automation']);
  for (let i = 0; i < runs; i++) {
    bare.push(await timeFirstPaint(BARE_BIN));
    app.push(await timeFirstPaint(APP_BIN, ['--automation']));
  }
  const pick = (xs, k) => median(xs.map((x) => x[k]));
  return {
    bare: { ms: pick(bare, 'ms'), page: pick(bare, 'page'), kb: pick(bare, 'kb') },
    app: { ms: pick(app, 'ms'), page: pick(app, 'page'), kb: pick(app, 'kb') },
  };
}
