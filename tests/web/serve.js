#!/usr/bin/env node
// Serves one folder over http on 127.0.0.1 only: the browser build for `make play-web` and the
// browser tests. Usage: serve.js FOLDER [PORT] (port 0 or none: any free one). Prints the address
// on its first line of output. Files only: no listing, nothing outside the folder.
"use strict";
const http = require("http");
const fs = require("fs");
const path = require("path");

const TYPES = {
  ".html": "text/html; charset=utf-8",
  ".js": "text/javascript; charset=utf-8",
  ".wasm": "application/wasm",
  ".data": "application/octet-stream",
  ".json": "application/json",
  ".webmanifest": "application/manifest+json",
  ".png": "image/png",
};

function serve(folder, port, onReady) {
  const root = path.resolve(folder);
  const server = http.createServer((req, res) => {
    let name;
    try {
      name = decodeURIComponent(new URL(req.url, "http://127.0.0.1").pathname);
    } catch (e) {
      res.writeHead(400).end();
      return;
    }
    if (name.endsWith("/")) name += "index.html";
    const file = path.resolve(root, "." + name);
    if (file !== root && !file.startsWith(root + path.sep)) {
      res.writeHead(404).end();
      return;
    }
    fs.readFile(file, (err, data) => {
      if (err) {
        res.writeHead(404, { "Content-Type": "text/plain" }).end("not found\n");
        return;
      }
      res.writeHead(200, {
        "Content-Type": TYPES[path.extname(file)] || "application/octet-stream",
        "Cache-Control": "no-cache",
      });
      res.end(req.method === "HEAD" ? undefined : data);
    });
  });
  server.listen(port, "127.0.0.1", () => onReady(server, `http://127.0.0.1:${server.address().port}/`));
  return server;
}

module.exports = { serve };

if (require.main === module) {
  const folder = process.argv[2];
  const port = Number(process.argv[3] || 0);
  if (!folder || !fs.existsSync(path.join(folder, "index.html"))) {
    console.error(`serve.js: no index.html in '${folder || ""}' (build it with make web)`);
    process.exit(2);
  }
  serve(folder, port, (server, address) => {
    console.log(address);
    console.log("Spike Rally is served there; open it in a browser. Ctrl-C stops the server.");
  });
}
