// Runs a fake's CLI in a child process and waits for its "listening <port>"
// line, for tests whose server must live in another process.

import { spawn } from 'node:child_process';

/** Resolves to {port, url, stop()}; rejects if the process exits before listening. */
export function spawnFake(script, args = []) {
  return new Promise((resolve, reject) => {
    const child = spawn(process.execPath, [script, '--port', '0', ...args], { stdio: ['ignore', 'pipe', 'pipe'] });
    let out = '';
    let err = '';
    child.stderr.on('data', (d) => {
      err += d;
    });
    child.stdout.on('data', (d) => {
      out += d;
      const m = /^listening (\d+)\n/.exec(out);
      if (!m) return;
      const port = Number(m[1]);
      resolve({
        port,
        url: `http://127.0.0.1:${port}`,
        firstLine: out.split('\n')[0],
        stop: () => new Promise((done) => {
          if (child.exitCode !== null) return done(child.exitCode);
          child.once('exit', (code) => done(code));
          child.kill('SIGTERM');
        }),
      });
    });
    child.once('exit', (code) => reject(new Error(`${script} exited with ${code} before listening: ${err}`)));
  });
}
