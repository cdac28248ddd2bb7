// Drives the real app binary: Xvfb (+ openbox, so maximise works), one
// WebKitWebDriver per launch (the app inherits the driver's environment),
// isolated HOME/XDG folders per test.
import { spawn } from 'node:child_process';
import { existsSync, mkdtempSync, mkdirSync, readdirSync, readFileSync, writeFileSync } from 'node:fs';
import { createServer } from 'node:net';
import { tmpdir } from 'node:os';
import { join, resolve } from 'node:path';
import { Builder } from 'selenium-webdriver';

export const APP_BIN = process.env.TERRAVO_BIN ?? resolve('build/cmake/terravo');
const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

export function freePort() {
  return new Promise((res, rej) => {
    const srv = createServer();
    srv.listen(0, '127.0.0.1', () => {
      const { port } = srv.address();
      srv.close(() => res(port));
    });
    srv.on('error', rej);
  });
}

async function waitFor(check, timeoutMs, what) {
  const end = Date.now() + timeoutMs;
  for (;;) {
    try {
      const v = await check();
      if (v) return v;
    } catch {
      /* not yet */
    }
    if (Date.now() > end) throw new Error(`timed out waiting for ${what}`);
    await sleep(50);
  }
}

let display = null;

/** One X server for the whole test process. */
export async function startDisplay() {
  if (display) return display;
  let n = 90 + (process.pid % 50);
  while (existsSync(`/tmp/.X11-unix/X${n}`) || existsSync(`/tmp/.X${n}-lock`)) n++;
  const xvfb = spawn('Xvfb', [`:${n}`, '-screen', '0', '1400x900x24', '-nolisten', 'tcp'], { stdio: 'ignore' });
  await waitFor(() => existsSync(`/tmp/.X11-unix/X${n}`), 10000, 'Xvfb');
  const wm = spawn('openbox', [], { stdio: 'ignore', env: { ...process.env, DISPLAY: `:${n}` } });
  // Neither keeps the test process alive; both go when it exits.
  xvfb.unref();
  wm.unref();
  display = {
    name: `:${n}`,
    stop() {
      wm.kill();
      xvfb.kill();
      display = null;
    },
  };
  process.on('exit', () => display?.stop());
  return display;
}

/** A fresh HOME with XDG folders; pass it to launch() again to simulate a restart. */
export function makeProfile() {
  const home = mkdtempSync(join(tmpdir(), 'terravo-e2e-'));
  for (const d of ['.config', '.local/share', '.cache']) mkdirSync(join(home, d), { recursive: true });
  return home;
}

/**
 * Starts the app under WebDriver. Returns {driver, invoke, eval, screenshot, simLog, quit}.
 * `env` adds variables for the app (scenario, sim log, service addresses).
 */
export async function launch({ home = makeProfile(), env = {} } = {}) {
  const disp = await startDisplay();
  const port = await freePort();
  const simLog = join(home, 'sim-log.jsonl');
  const appEnv = {
    ...process.env,
    DISPLAY: disp.name,
    HOME: home,
    XDG_CONFIG_HOME: join(home, '.config'),
    XDG_DATA_HOME: join(home, '.local/share'),
    XDG_CACHE_HOME: join(home, '.cache'),
    TERRAVO_SIM_LOG: simLog,
    TERRAVO_TRACE_COMMANDS: '1',
    TERRAVO_DEVICES: 'simulated',
    // No street map unless a test points it at the fake: nothing leaves the machine.
    TERRAVO_OPEN_MAP_STYLE_URL: '',
    ...env,
  };
  const driverLog = [];
  const wd = spawn('WebKitWebDriver', [`--port=${port}`], { env: appEnv, stdio: ['ignore', 'pipe', 'pipe'] });
  wd.stdout.on('data', (d) => driverLog.push(String(d)));
  wd.stderr.on('data', (d) => driverLog.push(String(d)));
  await waitFor(async () => (await fetch(`http://127.0.0.1:${port}/status`)).ok, 10000, 'WebKitWebDriver');

  let driver;
  try {
    driver = await new Builder()
      .usingServer(`http://127.0.0.1:${port}`)
      .withCapabilities({
        browserName: 'Terravo',
        'webkitgtk:browserOptions': { binary: APP_BIN, args: ['--automation'] },
      })
      .build();
  } catch (err) {
    wd.kill();
    throw new Error(`${err.message}\n${driverLog.join('')}`);
  }
  await waitFor(
    () => driver.executeScript('return document.readyState === "complete" && !!window.__TERRAVO__'),
    15000,
    'the UI page',
  );

  const app = {
    driver,
    home,
    simLog,
    /** Calls a host command from the page; resolves {ok} or {err}. */
    invoke(cmd, args = {}) {
      return driver.executeAsyncScript(
        `const done = arguments[arguments.length - 1];
         window.webkit.messageHandlers.terravo.postMessage(JSON.stringify({cmd: arguments[0], args: arguments[1]}))
           .then(v => done({ok: typeof v === 'string' ? JSON.parse(v) : null}), e => done({err: String(e && e.message || e)}));`,
        cmd,
        args,
      );
    },
    eval(fnBody, ...args) {
      return driver.executeScript(fnBody, ...args);
    },
    evalAsync(fnBody, ...args) {
      return driver.executeAsyncScript(fnBody, ...args);
    },
    /** Screenshot after two animation frames (an earlier one can show the previous frame). */
    async screenshot(path) {
      await driver.executeAsyncScript(
        'const d = arguments[0]; requestAnimationFrame(() => requestAnimationFrame(() => d()));',
      );
      const png = await driver.takeScreenshot();
      mkdirSync(resolve(path, '..'), { recursive: true });
      writeFileSync(path, Buffer.from(png, 'base64'));
      return path;
    },
    /** The simulated devices' record of calls, one object per line. */
    readSimLog() {
      if (!existsSync(simLog)) return [];
      return readFileSync(simLog, 'utf8')
        .split('\n')
        .filter(Boolean)
        .map((l) => JSON.parse(l));
    },
    waitFor,
    /** What the app and the driver wrote to their error streams (the host traces command names there). */
    hostLog: () => driverLog.join(''),
    /** True while a process of this profile's app runs. */
    isRunning() {
      for (const pid of readdirSync('/proc').filter((d) => /^\d+$/.test(d))) {
        try {
          const cmd = readFileSync(`/proc/${pid}/cmdline`, 'utf8');
          if (!cmd.startsWith(APP_BIN)) continue;
          if (readFileSync(`/proc/${pid}/environ`, 'utf8').split('\0').includes(`HOME=${home}`)) return true;
        } catch {
          /* gone meanwhile */
        }
      }
      return false;
    },
    async quit() {
      // A session whose app is gone can leave the driver waiting: give it a few seconds.
      await Promise.race([driver.quit().catch(() => {}), sleep(5000)]);
      wd.kill('SIGKILL');
      await new Promise((r) => (wd.exitCode !== null ? r() : wd.once('exit', r)));
    },
  };
  return app;
}

export { sleep, waitFor };
