// A small DevTools-protocol client for Debian's Chromium, over --remote-debugging-pipe: no
// WebSocket library and no browser download, only the chromium on PATH (or $CHROMIUM).
"use strict";
const { spawn, execFileSync } = require("child_process");
const fs = require("fs");
const os = require("os");
const path = require("path");

function findChromium() {
  const candidates = [process.env.CHROMIUM, "chromium", "chromium-browser", "google-chrome"].filter(Boolean);
  for (const c of candidates) {
    try {
      return execFileSync("sh", ["-c", `command -v "${c}"`], { encoding: "utf8" }).trim();
    } catch (e) {
      // next
    }
  }
  throw new Error("no Chromium found: run tools/install-deps web (Debian's chromium), or set CHROMIUM");
}

class Browser {
  // Starts headless Chromium on `profile` (a folder kept across restarts when given).
  static async launch({ profile, width = 1280, height = 720 } = {}) {
    const dir = profile || fs.mkdtempSync(path.join(os.tmpdir(), "spike-web-"));
    const args = [
      "--headless=new",
      "--remote-debugging-pipe",
      `--user-data-dir=${dir}`,
      `--window-size=${width},${height}`,
      "--no-first-run",
      "--no-default-browser-check",
      "--disable-background-networking",
      "--disable-component-update",
      "--disable-sync",
      "--disable-quic",
      "--disable-extensions",
      // WebGL 2 on the CPU (SwiftShader): the machines tests run on have no GPU.
      "--use-angle=swiftshader",
      "--enable-unsafe-swiftshader",
      "--ignore-gpu-blocklist",
      // A hidden headless page still gets its animation frames.
      "--disable-background-timer-throttling",
      "--disable-renderer-backgrounding",
      "--disable-backgrounding-occluded-windows",
      "--autoplay-policy=no-user-gesture-required",
      "about:blank",
    ];
    // Chromium's sandbox will not start as root; everyone else keeps it.
    if (process.getuid && process.getuid() === 0) args.unshift("--no-sandbox");
    const proc = spawn(findChromium(), args, { stdio: ["ignore", "ignore", "pipe", "pipe", "pipe"] });
    const b = new Browser(proc, dir);
    proc.stderr.on("data", (d) => { b.stderr += d; });
    const targets = await b.send("Target.getTargets");
    const page = targets.targetInfos.find((t) => t.type === "page");
    const { sessionId } = await b.send("Target.attachToTarget", { targetId: page.targetId, flatten: true });
    b.session = sessionId;
    b.pageTarget = page.targetId;
    return b;
  }

  constructor(proc, dir) {
    this.proc = proc;
    this.profile = dir;
    this.stderr = "";
    this.nextId = 1;
    this.waiting = new Map();
    this.listeners = [];
    this.exited = new Promise((resolve) => proc.on("exit", resolve));
    let buffer = Buffer.alloc(0);
    proc.stdio[4].on("data", (chunk) => {
      buffer = Buffer.concat([buffer, chunk]);
      let end;
      while ((end = buffer.indexOf(0)) >= 0) {
        const message = JSON.parse(buffer.subarray(0, end).toString("utf8"));
        buffer = buffer.subarray(end + 1);
        this.receive(message);
      }
    });
    proc.on("exit", () => {
      for (const [, w] of this.waiting) w.reject(new Error("Chromium exited: " + this.stderr.slice(-2000)));
      this.waiting.clear();
    });
  }

  receive(message) {
    if (message.id !== undefined) {
      const w = this.waiting.get(message.id);
      if (!w) return;
      this.waiting.delete(message.id);
      if (message.error) w.reject(new Error(`${w.method}: ${message.error.message}`));
      else w.resolve(message.result);
      return;
    }
    for (const l of this.listeners) l(message.method, message.params || {});
  }

  // A browser command; `page` commands go to the attached tab.
  send(method, params = {}, page = false) {
    const id = this.nextId++;
    const message = { id, method, params };
    if (page) message.sessionId = this.session;
    return new Promise((resolve, reject) => {
      this.waiting.set(id, { resolve, reject, method });
      this.proc.stdio[3].write(JSON.stringify(message) + "\0");
    });
  }
  page(method, params = {}) {
    return this.send(method, params, true);
  }
  on(listener) {
    this.listeners.push(listener);
  }

  // Evaluates an expression in the page (awaiting a promise) and answers its value.
  async eval(expression) {
    const r = await this.page("Runtime.evaluate", { expression, awaitPromise: true, returnByValue: true });
    if (r.exceptionDetails) throw new Error(`in the page: ${r.exceptionDetails.exception?.description || r.exceptionDetails.text}`);
    return r.result.value;
  }

  async close() {
    try {
      await Promise.race([this.send("Browser.close"), new Promise((r) => setTimeout(r, 3000))]);
    } catch (e) {
      // it is going anyway
    }
    const killer = setTimeout(() => this.proc.kill("SIGKILL"), 5000);
    await this.exited;
    clearTimeout(killer);
  }
}

module.exports = { Browser, findChromium };
