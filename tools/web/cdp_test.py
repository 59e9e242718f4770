#!/usr/bin/env python3
"""Plays the browser build in headless Chromium with touch, over the DevTools protocol.

Serves build/web on 127.0.0.1, opens worldbreaker.html on a phone-shaped, touch-emulating page,
waits for the game's probe (window.worldbreaker), takes a weapon from the HUD with taps on its
buttons, holds a finger on the planet and checks that the population fell; then saves a screenshot.

Only the standard library: Chromium speaks the protocol over a pipe (--remote-debugging-pipe), file
descriptors 3 and 4, one JSON message per NUL-terminated line.
"""
import argparse
import base64
import functools
import http.server
import json
import os
import shutil
import subprocess
import sys
import tempfile
import threading
import time


class Handler(http.server.SimpleHTTPRequestHandler):
    extensions_map = {**http.server.SimpleHTTPRequestHandler.extensions_map,
                      ".wasm": "application/wasm", ".js": "text/javascript", ".data": "application/octet-stream"}

    def log_message(self, *args):  # quiet
        pass


class Browser:
    def __init__(self, chromium, width, height, profile):
        to_child_r, to_child_w = os.pipe()
        from_child_r, from_child_w = os.pipe()
        args = [chromium, "--headless=new", "--remote-debugging-pipe", "--no-first-run",
                "--no-default-browser-check", "--disable-extensions", "--disable-background-networking",
                "--mute-audio", "--autoplay-policy=no-user-gesture-required",
                "--use-angle=swiftshader", "--enable-unsafe-swiftshader", "--ignore-gpu-blocklist",
                "--enable-webgl", f"--window-size={width},{height}", f"--user-data-dir={profile}",
                "about:blank"]
        if os.geteuid() == 0:
            args.insert(1, "--no-sandbox")

        # Chromium reads commands on fd 3 and writes answers on fd 4 (copied high first, so the
        # second dup2 cannot overwrite the first's source).
        def child_fds():
            r, w = 100, 101
            os.dup2(to_child_r, r)
            os.dup2(from_child_w, w)
            os.dup2(r, 3)
            os.dup2(w, 4)

        self.log = open(os.path.join(profile, "chromium.log"), "w")
        self.proc = subprocess.Popen(args, preexec_fn=child_fds, stdout=subprocess.DEVNULL, stderr=self.log,
                                     close_fds=False)
        os.close(to_child_r)
        os.close(from_child_w)
        self.out = os.fdopen(to_child_w, "wb", buffering=0)
        self.inp = os.fdopen(from_child_r, "rb", buffering=0)
        self.next_id = 0
        self.buffer = b""
        self.events = []
        self.session = None

    def _read_message(self, timeout):
        import select
        deadline = time.time() + timeout
        while b"\0" not in self.buffer:
            left = deadline - time.time()
            if left <= 0:
                raise TimeoutError("no answer from chromium")
            r, _, _ = select.select([self.inp], [], [], left)
            if r:
                chunk = os.read(self.inp.fileno(), 1 << 20)
                if not chunk:
                    raise RuntimeError("chromium closed the DevTools pipe")
                self.buffer += chunk
        msg, self.buffer = self.buffer.split(b"\0", 1)
        return json.loads(msg)

    def send(self, method, params=None, session=True, timeout=60):
        self.next_id += 1
        msg = {"id": self.next_id, "method": method, "params": params or {}}
        if session and self.session:
            msg["sessionId"] = self.session
        self.out.write(json.dumps(msg).encode() + b"\0")
        while True:
            m = self._read_message(timeout)
            if m.get("id") == self.next_id:
                if "error" in m:
                    raise RuntimeError(f"{method}: {m['error']}")
                return m.get("result", {})
            self.events.append(m)

    def evaluate(self, expression):
        r = self.send("Runtime.evaluate", {"expression": expression, "returnByValue": True, "awaitPromise": True})
        if "exceptionDetails" in r:
            raise RuntimeError(f"{expression}: {r['exceptionDetails'].get('text')}")
        return r.get("result", {}).get("value")

    def close(self):
        try:
            self.send("Browser.close", session=False, timeout=5)
        except Exception:
            pass
        try:
            self.proc.wait(timeout=10)
        except subprocess.TimeoutExpired:
            self.proc.kill()


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--dir", required=True, help="the folder with worldbreaker.html")
    ap.add_argument("--screenshot", required=True)
    ap.add_argument("--width", type=int, default=412)
    ap.add_argument("--height", type=int, default=915)
    ap.add_argument("--text-screenshot", default="", help="also a screenshot of the Japanese table's scene")
    ap.add_argument("--scale", type=float, default=1, help="device pixels per CSS pixel")
    ap.add_argument("--timeout", type=float, default=240)
    ap.add_argument("--chromium", default=shutil.which("chromium") or "chromium")
    a = ap.parse_args()

    server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), functools.partial(Handler, directory=a.dir))
    threading.Thread(target=server.serve_forever, daemon=True).start()
    url = f"http://127.0.0.1:{server.server_address[1]}/worldbreaker.html"
    profile = tempfile.mkdtemp(prefix="wb-chromium-")
    b = Browser(a.chromium, a.width, a.height, profile)
    ok = False
    try:
        targets = b.send("Target.getTargets", session=False)["targetInfos"]
        page = next(t for t in targets if t["type"] == "page")
        b.session = b.send("Target.attachToTarget", {"targetId": page["targetId"], "flatten": True},
                           session=False)["sessionId"]
        b.send("Runtime.enable")
        b.send("Page.enable")
        # A phone held upright, with a touch screen.
        b.send("Emulation.setDeviceMetricsOverride",
               {"width": a.width, "height": a.height, "deviceScaleFactor": a.scale, "mobile": True})
        b.send("Emulation.setTouchEmulationEnabled", {"enabled": True, "maxTouchPoints": 5})
        b.send("Page.navigate", {"url": url})

        start = time.time()
        report = None
        while time.time() - start < a.timeout:
            try:
                if b.evaluate("!!(window.worldbreaker && window.worldbreaker.ready())"):
                    report = b.evaluate("JSON.stringify(window.worldbreaker.report())")
                    report = json.loads(report)
                    if report.get("frames", 0) > 30:
                        break
            except RuntimeError:
                pass
            time.sleep(0.5)
        if not report:
            status = b.evaluate("document.getElementById('status') && document.getElementById('status').textContent")
            logs = [e for e in b.events if e.get("method") in ("Runtime.consoleAPICalled", "Runtime.exceptionThrown")]
            for e in logs[-30:]:
                p = e.get("params", {})
                print("  page:", " ".join(str(x.get("value", x.get("description", ""))) for x in p.get("args", [])) or
                      p.get("exceptionDetails", {}).get("exception", {}).get("description", ""), file=sys.stderr)
            raise SystemExit(f"test-web: the game did not start within {a.timeout:.0f} s (page says: {status!r})")
        print(f"test-web: the game runs ({report['frames']} frames after {time.time() - start:.1f} s); "
              f"planet {report.get('planet.name')}, population {report.get('planet.population')}")

        def frames():
            return b.evaluate("window.worldbreaker.report().frames")

        def wait_frames(n):
            target = frames() + n
            t0 = time.time()
            while frames() < target and time.time() - t0 < 60:
                time.sleep(0.05)

        def touch(kind, x, y, finger=0):
            points = [] if kind == "touchEnd" else [{"x": x, "y": y, "id": finger, "radiusX": 4, "radiusY": 4, "force": 1}]
            b.send("Input.dispatchTouchEvent", {"type": kind, "touchPoints": points})

        def tap_button(name):
            r = json.loads(b.evaluate("JSON.stringify(window.worldbreaker.report())"))
            buttons = r.get("ui.buttons", {})
            rect = buttons.get(name) if isinstance(buttons, dict) else None
            if rect is None and isinstance(buttons, list):
                rect = next((x.get("rect") for x in buttons if x.get("name") == name), None)
            if rect is None:
                raise SystemExit(f"test-web: no button {name!r} on screen; the buttons are {list(buttons)[:40]}")
            x = (rect[0] + rect[2] / 2) * a.width
            y = (rect[1] + rect[3] / 2) * a.height
            touch("touchStart", x, y)
            wait_frames(3)
            touch("touchEnd", x, y)
            wait_frames(3)

        f0, t0 = frames(), time.time()
        time.sleep(3)
        print(f"test-web: {(frames() - f0) / (time.time() - t0):.1f} frames a second in this browser")
        before = report["planet.population"]
        # The laser: open the beams and take it in hand, through the HUD's own buttons.
        if report.get("weapon.selected") != "Laser":
            tap_button("menu.beams")
            tap_button("weapon.Laser")
        selected = b.evaluate("window.worldbreaker.report()['weapon.selected']")
        print(f"test-web: weapon in hand: {selected}")
        # Hold a finger on the planet, moving a little so the beam sweeps the land.
        cx, cy = a.width / 2, a.height / 2
        touch("touchStart", cx, cy)
        for i in range(60):
            touch("touchMove", cx + (i % 20 - 10) * 3, cy + (i // 20 - 1) * 12)
            time.sleep(0.05)
        wait_frames(30)
        touch("touchEnd", cx, cy)
        wait_frames(30)
        after = json.loads(b.evaluate("JSON.stringify(window.worldbreaker.report())"))
        print(f"test-web: population {before} -> {after['planet.population']}, killed {after.get('planet.killed')}")
        shot = b.send("Page.captureScreenshot", {"format": "png"})
        os.makedirs(os.path.dirname(os.path.abspath(a.screenshot)), exist_ok=True)
        with open(a.screenshot, "wb") as f:
            f.write(base64.b64decode(shot["data"]))
        print(f"test-web: screenshot {a.screenshot}")
        failures = []
        if not after["planet.population"] < before:
            failures.append("the population did not fall")
        if report.get("graphics.level") != 0:
            failures.append(f"a phone's browser starts at quality {report.get('graphics.level')}, not 0")

        # Two fingers drawn together in empty space (off the planet, off the HUD) zoom out.
        d0 = b.evaluate("window.worldbreaker.report()['camera.distance']")
        f0, f1 = (40.0, 680.0), (370.0, 800.0)
        g0, g1 = (150.0, 720.0), (260.0, 760.0)
        b.send("Input.dispatchTouchEvent", {"type": "touchStart", "touchPoints": [
            {"x": f0[0], "y": f0[1], "id": 1}, {"x": f1[0], "y": f1[1], "id": 2}]})
        wait_frames(2)
        for i in range(1, 21):
            t = i / 20
            p0 = (f0[0] + (g0[0] - f0[0]) * t, f0[1] + (g0[1] - f0[1]) * t)
            p1 = (f1[0] + (g1[0] - f1[0]) * t, f1[1] + (g1[1] - f1[1]) * t)
            b.send("Input.dispatchTouchEvent", {"type": "touchMove", "touchPoints": [
                {"x": p0[0], "y": p0[1], "id": 1}, {"x": p1[0], "y": p1[1], "id": 2}]})
            wait_frames(1)
        b.send("Input.dispatchTouchEvent", {"type": "touchEnd", "touchPoints": []})
        wait_frames(30)
        d1 = b.evaluate("window.worldbreaker.report()['camera.distance']")
        print(f"test-web: pinch: camera distance {d0:.1f} -> {d1:.1f}")
        if not d1 > d0:
            failures.append("the pinch did not zoom out")

        # The settings live in IndexedDB: after a reload the lifetime count of shots is still there.
        # The page goes to the background first, as when the player switches to another app: the game
        # pauses and saves then and there.
        fired = b.evaluate("window.worldbreaker.report()['stats.weaponsFired']") or 0
        synced = b.evaluate("window.worldbreaker.persisted()")
        b.evaluate("""(() => {
            Object.defineProperty(document, 'hidden', {value: true, configurable: true});
            Object.defineProperty(document, 'visibilityState', {value: 'hidden', configurable: true});
            document.dispatchEvent(new Event('visibilitychange'));
            return true; })()""")
        t0 = time.time()
        while b.evaluate("window.worldbreaker.persisted()") <= synced and time.time() - t0 < 15:
            time.sleep(0.2)
        time.sleep(0.5)  # a sync asked for during the last one
        b.send("Page.reload", {"ignoreCache": False})
        time.sleep(1.0)
        t0 = time.time()
        again = None
        while time.time() - t0 < a.timeout:
            try:
                if b.evaluate("!!(window.worldbreaker && window.worldbreaker.ready())"):
                    again = json.loads(b.evaluate("JSON.stringify(window.worldbreaker.report())"))
                    break
            except RuntimeError:
                pass
            time.sleep(0.5)
        kept = again.get("stats.weaponsFired") if again else None
        print(f"test-web: after a reload: {kept} weapon(s) fired in all (before: {fired})")
        if not again or fired < 1 or kept != fired:
            failures.append("the lifetime statistics did not survive a reload (IndexedDB)")
        # The game's log (its standard error) reaches the page's console as warnings; shown here.
        problems = []
        for e in b.events:
            if e.get("method") == "Runtime.consoleAPICalled":
                text = " ".join(str(x.get("value", "")) for x in e["params"].get("args", []))
                if e["params"].get("type") in ("error", "warning") or "[error]" in text.lower():
                    problems.append(text)
            elif e.get("method") == "Runtime.exceptionThrown":
                problems.append(e["params"]["exceptionDetails"].get("exception", {}).get("description", "exception"))
        if problems:
            print(f"test-web: the game's log in the page ({len(problems)} line(s)):")
            for text in problems[:40]:
                print("  " + text[:300])
        # The Japanese table through the packed, cut-down CJK font.
        if a.text_screenshot:
            b.send("Page.navigate", {"url": url + "?scene=l10n-japanese"})
            time.sleep(1.0)
            t0 = time.time()
            while time.time() - t0 < a.timeout:
                try:
                    if b.evaluate("!!(window.worldbreaker && window.worldbreaker.report().frames > 10)"):
                        break
                except RuntimeError:
                    pass
                time.sleep(0.5)
            shot = b.send("Page.captureScreenshot", {"format": "png"})
            with open(a.text_screenshot, "wb") as f:
                f.write(base64.b64decode(shot["data"]))
            print(f"test-web: the Japanese table: {a.text_screenshot}")
        for f in failures:
            print(f"test-web: FAILED: {f}", file=sys.stderr)
        ok = not failures
    finally:
        b.close()
        server.shutdown()
        shutil.rmtree(profile, ignore_errors=True)
    print("test-web: passed" if ok else "test-web: failed")
    return 0 if ok else 1


if __name__ == "__main__":
    sys.exit(main())
