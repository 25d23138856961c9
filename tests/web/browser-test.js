#!/usr/bin/env node
// The browser build in a real browser (make test-web): Debian's headless Chromium, driven over the
// DevTools protocol, plays the folder served on 127.0.0.1 as a player on a phone would: load, a touch
// on PLAY, taps through a rally until the score moves, a picture of the court, the coins kept over
// a reload and a browser restart on the same profile, the game loading offline from its service
// worker, a phone-sized screen (844x390 at device-pixel ratio 3) showing the whole letterboxed
// picture, and the same phone set to Chinese; the rating prompt opens the store page in a tab of
// its own. Prints the figures it measured.
// Usage: browser-test.js FOLDER [OUT_DIR]   (screenshots land in OUT_DIR, default FOLDER/..)
"use strict";
const fs = require("fs");
const os = require("os");
const path = require("path");
const { Browser } = require("./cdp.js");
const { decodePng } = require("./png.js");
const { serve } = require("./serve.js");

const folder = process.argv[2];
const outDir = process.argv[3] || path.join(folder || ".", "..");
if (!folder || !fs.existsSync(path.join(folder, "index.html"))) {
  console.error("browser-test: give the built folder (make web makes build-web/web)");
  process.exit(2);
}

const sleep = (ms) => new Promise((r) => setTimeout(r, ms));
let failures = 0;
function check(ok, what) {
  console.log(`${ok ? "ok  " : "FAIL"}  ${what}`);
  if (!ok) failures++;
  return ok;
}

// The page's console lines, for the faults a run must never log.
const pageLines = [];
const FAULTS = ["Resource not found", "not an exposed method", "couldn't be called", "[E]"];

async function open(b, url, width, height, scale, mobile) {
  await b.page("Page.enable");
  await b.page("Runtime.enable");
  await b.page("Emulation.setDeviceMetricsOverride", { width, height, deviceScaleFactor: scale, mobile });
  await b.page("Emulation.setTouchEmulationEnabled", { enabled: true, maxTouchPoints: 5 });
  const started = Date.now();
  await b.page("Page.navigate", { url });
  return started;
}

// One dump of the game's console (merged sections), or null before the game runs.
async function dump(b, name) {
  const text = await b.eval(
    `(typeof Module !== "undefined" && Module.calledRun) ? Module.ccall("spike_dump", "string", ["string"], [${JSON.stringify(name)}]) : null`);
  if (text === null) return null;
  return Object.assign({}, ...JSON.parse(text).filter((s) => s));
}
async function command(b, line) {
  return JSON.parse(await b.eval(`Module.ccall("spike_command", "string", ["string"], [${JSON.stringify(line)}])`));
}
async function until(what, seconds, probe) {
  const end = Date.now() + seconds * 1000;
  for (;;) {
    const v = await probe().catch(() => null);
    if (v) return v;
    if (Date.now() > end) throw new Error(`timed out after ${seconds} s waiting for ${what}`);
    await sleep(50);
  }
}
const viewShown = (screen, name) => screen && screen.views.some((v) => v.name === name);
const screenHas = (screen, text) => screen && screen.views.some((v) => v.texts.some((t) => t.includes(text)));

async function touch(b, x, y) {
  const point = [{ x, y, id: 1, radiusX: 4, radiusY: 4, force: 1 }];
  await b.page("Input.dispatchTouchEvent", { type: "touchStart", touchPoints: point });
  await sleep(60);
  await b.page("Input.dispatchTouchEvent", { type: "touchEnd", touchPoints: [] });
}

async function screenshot(b, name) {
  const shot = await b.page("Page.captureScreenshot", { format: "png" });
  const bytes = Buffer.from(shot.data, "base64");
  fs.writeFileSync(path.join(outDir, name), bytes);
  return decodePng(bytes);
}

// The court's floor as the renderer lights it, within a small tolerance.
const COURT = [238, 172, 100];
function share(img, x0, y0, x1, y1, colour, tolerance = 24) {
  let hits = 0, all = 0;
  for (let y = y0; y < y1; y += 2)
    for (let x = x0; x < x1; x += 2) {
      const p = img.pixel(x, y);
      all++;
      if (Math.abs(p[0] - colour[0]) <= tolerance && Math.abs(p[1] - colour[1]) <= tolerance &&
          Math.abs(p[2] - colour[2]) <= tolerance) hits++;
    }
  return hits / Math.max(1, all);
}

// The day's reward the menu may offer first is left for later, as a player can.
async function leaveRewardForLater(b) {
  await sleep(1000);
  if (!viewShown(await dump(b, "screen"), "DailyReward")) return;
  check((await command(b, "press DailyReward.clickBack")).ok, "the day's reward is left for later");
  await until("the reward popup gone", 10, async () => !viewShown(await dump(b, "screen"), "DailyReward"));
  await sleep(500);
}

async function measureFps(b, seconds) {
  await command(b, "frame_times_reset");
  await sleep(seconds * 1000);
  return (await dump(b, "frame_times")).frameTimes;
}

async function main() {
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), "spike-web-profile-"));
  const figures = {};
  await new Promise((resolve) => serve(folder, 0, async (server, url) => {
    try {
      const listen = (browser) => {
        browser.on((method, p) => {
          if (method === "Runtime.consoleAPICalled") pageLines.push(p.args.map((a) => a.value).join(" "));
          if (method === "Runtime.exceptionThrown")
            pageLines.push("[E] " + (p.exceptionDetails.exception?.description || p.exceptionDetails.text));
        });
        return browser;
      };
      let b = listen(await Browser.launch({ profile }));

      // Load to the splash, then the menu.
      const started = await open(b, url, 1280, 720, 1, false);
      await until("the splash", 20, async () => viewShown(await dump(b, "screen"), "LoadView"));
      figures.splashSeconds = (Date.now() - started) / 1000;
      check(figures.splashSeconds < 20, `the splash shows ${figures.splashSeconds.toFixed(2)} s after the page starts loading`);
      await until("the menu", 30, async () => viewShown(await dump(b, "screen"), "MainMenuView"));
      check(true, "the menu is up after the splash");
      figures.menu = await measureFps(b, 3);
      const canvas = await b.eval(`[canvas.width, canvas.height]`);
      check(canvas[0] === 1280 && canvas[1] === 720, `the canvas draws 1280x720 at ratio 1 (it is ${canvas.join("x")})`);

      await leaveRewardForLater(b);

      // A touch on PLAY (the middle of the menu), then taps until a rally ends.
      const coinsBefore = (await dump(b, "stored")).UserData?.m_coins ?? 0;
      await touch(b, 640, 358);
      await until("the tap prompt", 15, async () => screenHas(await dump(b, "screen"), "TAP"));
      check(true, "a touch on PLAY starts a match (the tap prompt shows)");
      let score = null;
      const rallyEnd = Date.now() + 90 * 1000;
      let rallyMeasured = false;
      while (Date.now() < rallyEnd) {
        await touch(b, 640, 400);
        if (!rallyMeasured) {
          rallyMeasured = true;
          figures.rally = await measureFps(b, 3);
        }
        const m = (await dump(b, "state")).match;
        if (m && m.m_userPoint + m.m_aiPoint > 0) {
          score = m;
          break;
        }
        await sleep(250);
      }
      check(score !== null, `taps play a rally to its end (score ${score ? score.m_userPoint + "-" + score.m_aiPoint : "unchanged"})`);
      const court = await screenshot(b, "web-rally.png");
      const courtShare = share(court, 0, 0, court.width, court.height, COURT);
      check(courtShare > 0.05, `the picture shows the court's floor (${(courtShare * 100).toFixed(1)}% of it)`);

      // The bot finishes the match; the prize is taken and stored.
      check((await command(b, "autoplay on perfect")).ok, "the bot takes over the match");
      await until("the match's end", 240, async () => {
        const s = await dump(b, "screen");
        return viewShown(s, "WinView") || viewShown(s, "FailView");
      });
      await sleep(3000);
      const s = await dump(b, "screen");
      const prize = viewShown(s, "WinView") ? "press WinView.getBtn" : "press FailView.clickNo";
      check((await command(b, prize)).ok, `the result is taken (${prize})`);
      if (prize.startsWith("press FailView")) {
        await sleep(1500);
        await command(b, "press FailView.getBtn");
      }
      const coins = await until("coins paid", 15, async () => {
        const c = (await dump(b, "stored")).UserData?.m_coins ?? 0;
        return c > coinsBefore ? c : null;
      });
      check(coins > coinsBefore, `the match paid coins: ${coinsBefore} -> ${coins}`);
      await until("the copy to IndexedDB", 10, async () => (await b.eval("Module.spikeDataKept")) > 0);

      // A reload, then a browser restart on the same profile: the coins are still there.
      const firstPage = await b.eval("performance.timeOrigin");
      await b.page("Page.reload");
      await until("the reloaded page", 20, async () => (await b.eval("performance.timeOrigin")) !== firstPage);
      await until("the menu after a reload", 40, async () => viewShown(await dump(b, "screen"), "MainMenuView"));
      const afterReload = (await dump(b, "stored")).UserData?.m_coins;
      check(afterReload === coins, `a reload keeps the coins (${afterReload})`);
      await b.close();
      b = listen(await Browser.launch({ profile }));
      await open(b, url, 1280, 720, 1, false);
      await until("the menu after a restart", 40, async () => viewShown(await dump(b, "screen"), "MainMenuView"));
      const afterRestart = (await dump(b, "stored")).UserData?.m_coins;
      check(afterRestart === coins, `a browser restart keeps the coins (${afterRestart})`);
      await leaveRewardForLater(b);

      // The rating prompt's RATE button opens the store page in a tab of its own; the game's tab
      // keeps its menu.
      const opened = [];
      b.on((method, p) => {
        if ((method === "Target.targetCreated" || method === "Target.targetInfoChanged") && p.targetInfo.type === "page")
          opened.push(p.targetInfo);
      });
      await b.send("Target.setDiscoverTargets", { discover: true });
      check((await command(b, "call SkipView.showView")).ok, "the rating prompt shows");
      await sleep(800);  // its card pops in
      await touch(b, 520, 470);  // RATE, left of the card's foot
      const storeTab = await until("the store page's tab", 15, async () =>
        opened.find((t) => t.url.startsWith("https://") && t.targetId !== b.pageTarget));
      check(!!storeTab, `the store page opens in a new tab (${storeTab.url})`);
      check(viewShown(await dump(b, "screen"), "MainMenuView") && !viewShown(await dump(b, "screen"), "SkipView"),
            "the game's own tab keeps its menu, the prompt closed");
      await b.send("Target.closeTarget", { targetId: storeTab.targetId });
      await b.send("Target.setDiscoverTargets", { discover: false });

      // Web requests go through the browser: a page of this server answers, a plain-http address
      // elsewhere is refused before anything is sent.
      check((await command(b, `net get ${url}manifest.webmanifest`)).ok, "the console starts a request");
      const fetched = await until("the request's answer", 15, async () => (await dump(b, "net")).console);
      check(fetched.status === 200 && fetched.text.includes("Spike Rally"),
            `the browser's fetch brings the reply (status ${fetched.status}, ${fetched.bytes} bytes)`);
      await command(b, "net get http://example.com/");
      const refused = await until("the refusal", 15, async () => {
        const last = (await dump(b, "net")).console;
        return last && last.url === "http://example.com/" ? last : null;
      });
      check(refused.status === 0 && refused.error.startsWith("refused"), `plain http elsewhere is refused (${refused.error})`);

      // A lost WebGL context (a phone short of memory) comes back, and the court with it.
      await b.eval(`(() => {
        const lose = canvas.getContext("webgl2").getExtension("WEBGL_lose_context");
        lose.loseContext();
        setTimeout(() => lose.restoreContext(), 500);
        return true;
      })()`);
      await until("the context back", 15, async () => pageLines.some((l) => l.includes("the WebGL context is back")))
        .catch((e) => { console.log(pageLines.filter((l) => /WebGL|context/i.test(l)).join("\n")); throw e; });
      await sleep(500);
      const restored = await screenshot(b, "web-restored.png");
      const restoredShare = share(restored, 0, 0, restored.width, restored.height, COURT);
      check(restoredShare > 0.05, `after a lost WebGL context the court is drawn again (${(restoredShare * 100).toFixed(1)}%)`);

      // Offline after the first visit: the server stops, the page loads from the service worker.
      check(await b.eval("navigator.serviceWorker.ready.then(() => true)"), "the service worker is installed");
      await until("the folder cached", 20, async () =>
        (await b.eval(`caches.open("spike-rally").then((c) => c.keys()).then((k) => k.length)`)) >= 5);
      server.closeAllConnections();
      await new Promise((r) => server.close(r));
      const onlinePage = await b.eval("performance.timeOrigin");
      await b.page("Page.reload");
      await until("the page reloaded offline", 20, async () => (await b.eval("performance.timeOrigin")) !== onlinePage);
      await until("the menu offline", 40, async () => viewShown(await dump(b, "screen"), "MainMenuView"));
      check(true, "with the server gone the game still loads to its menu (offline)");

      // A phone held sideways: the whole picture, letterboxed, at a capped pixel ratio.
      await b.page("Emulation.setDeviceMetricsOverride", { width: 844, height: 390, deviceScaleFactor: 3, mobile: true });
      await sleep(1500);
      const phoneCanvas = await b.eval(`[canvas.width, canvas.height]`);
      check(phoneCanvas[0] === 1688 && phoneCanvas[1] === 780,
            `the phone's canvas draws at ratio 2, not 3: ${phoneCanvas.join("x")}`);
      const phone = await screenshot(b, "web-phone.png");
      // 16:9 in 844x390: 693x390 in the middle, bars of 75 page pixels each side.
      const bar = Math.round((844 - 390 * 16 / 9) / 2) * 3;
      const black = [0, 0, 0];
      const leftBar = share(phone, 0, 0, bar - 6, phone.height, black, 4);
      const rightBar = share(phone, phone.width - bar + 6, 0, phone.width, phone.height, black, 4);
      const inside = share(phone, bar + 6, 0, phone.width - bar - 6, phone.height, black, 4);
      check(leftBar > 0.99 && rightBar > 0.99, `bars on both sides of the phone's picture (${bar / 3} page pixels each)`);
      check(inside < 0.2, "the picture between them is drawn");
      const topRow = share(phone, bar + 6, 0, phone.width - bar - 6, 12, black, 4);
      const bottomRow = share(phone, bar + 6, phone.height - 12, phone.width - bar - 6, phone.height, black, 4);
      check(topRow < 0.5 && bottomRow < 0.5, "the picture reaches the top and bottom edges (nothing cut off)");

      // A phone set to Chinese: the game follows the browser's language, and its texts find their
      // glyphs in the page's own cut of the Chinese font.
      const { userAgent } = await b.send("Browser.getVersion");
      await b.page("Emulation.setUserAgentOverride", { userAgent, acceptLanguage: "zh-CN" });
      const englishPage = await b.eval("performance.timeOrigin");
      await b.page("Page.reload");
      await until("the page reloaded in Chinese", 20, async () => (await b.eval("performance.timeOrigin")) !== englishPage);
      await until("the menu in Chinese", 40, async () => screenHas(await dump(b, "screen"), "开始"));
      await sleep(1000);  // a drawn frame or two, so a missing glyph would have been asked for
      await screenshot(b, "web-phone-chinese.png");
      const missingFont = pageLines.filter((l) => l.includes("Font file"));
      check(missingFont.length === 0, `a Chinese phone's menu reads 开始 with its glyphs drawn${missingFont.length ? ": " + missingFont[0] : ""}`);
      await b.close();

      const faults = pageLines.filter((l) => FAULTS.some((f) => l.includes(f)));
      check(faults.length === 0, `the page logged no faults${faults.length ? ": " + faults.slice(0, 5).join(" | ") : ""}`);
    } catch (e) {
      check(false, e.message);
      console.log(pageLines.slice(-30).join("\n"));
      server.closeAllConnections();
      server.close();
    }
    resolve();
  }));
  try {
    fs.rmSync(profile, { recursive: true, force: true, maxRetries: 5 });
  } catch (e) {
    // a Chromium helper still writing; the temp folder goes with the next clean-up
  }
  console.log("figures: " + JSON.stringify(figures));
  console.log(failures ? `browser-test: ${failures} failed` : "browser-test: all passed");
  process.exit(failures ? 1 : 0);
}

main();
