#!/usr/bin/env python3
"""A game page that logs a player in once and reports what its browser profile keeps.

/account: without the cookie `acct` the page logs in (GET /login hands out the next account name,
A, B, C, ..., as a persistent cookie), writes the name to localStorage and to an IndexedDB record,
loads /asset?acct=NAME (cacheable for a day) and reports "stored". With the cookie it first
reports what it found (cookie, localStorage, IndexedDB), then loads its asset and reports
"ready". Every report and every asset fetch is one line in the log file:
    report <state> <pid-token> cookie=<c> ls=<l> idb=<i>
    asset <name>
    login <name>
usage: account_site.py LOG_FILE   (prints "LISTENING <port>" once it listens on 127.0.0.1)
"""
import http.server
import string
import sys
import threading
import urllib.parse

log_path = sys.argv[1]
lock = threading.Lock()
names = iter(string.ascii_uppercase)

PAGE = b"""<!doctype html><html><head><title>account</title></head><body><pre id=out></pre>
<script>
function cookie() {
  const m = document.cookie.match(/(?:^|; )acct=([^;]*)/);
  return m ? m[1] : "";
}
function idb(write) {
  return new Promise((resolve) => {
    const open = indexedDB.open("acct", 1);
    open.onupgradeneeded = () => open.result.createObjectStore("kv");
    open.onerror = () => resolve("error");
    open.onsuccess = () => {
      const db = open.result;
      const tx = db.transaction("kv", write ? "readwrite" : "readonly");
      const store = tx.objectStore("kv");
      let found = "";
      if (write) store.put(write, "acct");
      else store.get("acct").onsuccess = (e) => { found = e.target.result || ""; };
      tx.oncomplete = () => { db.close(); resolve(write || found); };
      tx.onerror = () => resolve("error");
    };
  });
}
async function state() {
  return "cookie=" + cookie() + " ls=" + (localStorage.getItem("acct") || "") +
         " idb=" + await idb(null);
}
function report(text) { return fetch("/report?" + encodeURIComponent(text)); }
function asset(name) {
  return new Promise((resolve) => {
    const s = document.createElement("script");
    s.src = "/asset?acct=" + name;
    s.onload = s.onerror = resolve;
    document.head.appendChild(s);
  });
}
(async () => {
  let name = cookie();
  const fresh = !name;
  if (!fresh) {
    await report("found " + await state());
  } else {
    name = await (await fetch("/login")).text();
    localStorage.setItem("acct", name);
    await idb(name);
  }
  await asset(name);
  await report((fresh ? "stored " : "ready ") + await state());
})();
</script></body></html>"""


def log(line):
    with lock:
        with open(log_path, "a") as f:
            f.write(line + "\n")


class Handler(http.server.BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.1"

    def send(self, body, ctype, extra=()):
        self.send_response(200)
        self.send_header("Content-Type", ctype)
        self.send_header("Content-Length", str(len(body)))
        for k, v in extra:
            self.send_header(k, v)
        self.end_headers()
        self.wfile.write(body)

    def do_GET(self):
        url = urllib.parse.urlsplit(self.path)
        if url.path == "/account":
            self.send(PAGE, "text/html; charset=utf-8", [("Cache-Control", "no-store")])
        elif url.path == "/login":
            with lock:
                name = next(names)
            log("login " + name)
            self.send(name.encode(), "text/plain", [
                ("Set-Cookie", "acct=%s; Max-Age=86400; Path=/" % name),
                ("Cache-Control", "no-store")])
        elif url.path == "/asset":
            name = urllib.parse.parse_qs(url.query).get("acct", [""])[0]
            log("asset " + name)
            self.send(b"/* asset */", "text/javascript",
                      [("Cache-Control", "public, max-age=86400")])
        elif url.path == "/report":
            log("report " + urllib.parse.unquote(url.query))
            self.send(b"ok", "text/plain", [("Cache-Control", "no-store")])
        else:
            self.send_response(404)
            self.send_header("Content-Length", "0")
            self.end_headers()

    def log_message(self, *args):
        pass


server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), Handler)
print("LISTENING", server.server_address[1], flush=True)
server.serve_forever()
