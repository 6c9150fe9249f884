#!/usr/bin/env python3
"""Drives the web remote's page in headless Chromium through the DevTools
protocol (over a pipe, so no port is opened for it): at phone size it loads
the lists, opens a fixture, presses Lock, runs a macro, saves a note and runs
a tool; then curl sees the server's refusals. Usage: PORT [SHOTS_DIR].
Exits non-zero, saying why, when anything is not as expected."""
import base64
import json
import os
import shutil
import subprocess
import sys
import tempfile
import time

PORT = sys.argv[1]
SHOTS = sys.argv[2] if len(sys.argv) > 2 else ""
BASE = "http://127.0.0.1:%s" % PORT


def fail(why):
    print("web-remote-cdp: FAILED: " + why, flush=True)
    sys.exit(1)


class Browser:
    def __init__(self):
        self.profile = tempfile.mkdtemp(prefix="tembra-chromium-")
        exe = shutil.which("chromium") or shutil.which("chromium-browser")
        if not exe:
            fail("chromium is not installed")
        to_child, self.out = os.pipe()
        self.inp, from_child = os.pipe()

        def pipes():
            # Copies first: either end may already sit at 3 or 4.
            read_end, write_end = os.dup(to_child), os.dup(from_child)
            os.dup2(read_end, 3)
            os.dup2(write_end, 4)

        args = [exe, "--headless", "--no-sandbox", "--disable-gpu", "--disable-quic", "--no-first-run",
                "--disable-background-networking", "--disable-component-update", "--disable-sync",
                "--user-data-dir=" + self.profile, "--remote-debugging-pipe", "about:blank"]
        # The pipes are moved to 3 and 4 after the descriptors to pass are
        # settled, so nothing may close descriptors after that.
        self.proc = subprocess.Popen(args, close_fds=False, preexec_fn=pipes,
                                     stdout=subprocess.DEVNULL, stderr=open(os.environ.get("TEMBRA_CHROMIUM_LOG", os.devnull), "wb"))
        os.close(to_child)
        os.close(from_child)
        self.next_id = 0
        self.buffer = b""
        self.session = None

    def send(self, method, params=None, session=True):
        self.next_id += 1
        message = {"id": self.next_id, "method": method, "params": params or {}}
        if session and self.session:
            message["sessionId"] = self.session
        os.write(self.out, json.dumps(message).encode() + b"\0")
        deadline = time.time() + 20
        while time.time() < deadline:
            reply = self.read()
            if reply.get("id") == self.next_id:
                if "error" in reply:
                    fail("%s: %s" % (method, reply["error"]))
                return reply.get("result", {})
        fail("no answer to " + method)

    def read(self):
        while b"\0" not in self.buffer:
            chunk = os.read(self.inp, 65536)
            if not chunk:
                fail("the browser went away")
            self.buffer += chunk
        message, self.buffer = self.buffer.split(b"\0", 1)
        return json.loads(message)

    def open(self, url):
        target = self.send("Target.createTarget", {"url": "about:blank"}, session=False)["targetId"]
        self.session = self.send("Target.attachToTarget", {"targetId": target, "flatten": True}, session=False)["sessionId"]
        # A phone's screen.
        self.send("Emulation.setDeviceMetricsOverride",
                  {"width": 390, "height": 844, "deviceScaleFactor": 2, "mobile": True})
        self.send("Page.enable")
        self.send("Page.navigate", {"url": url})

    def js(self, expression):
        result = self.send("Runtime.evaluate", {"expression": expression, "returnByValue": True, "awaitPromise": True})
        if "exceptionDetails" in result:
            fail("script error in %r: %s" % (expression, result["exceptionDetails"]))
        return result.get("result", {}).get("value")

    def wait(self, expression, what, seconds=15):
        deadline = time.time() + seconds
        while time.time() < deadline:
            if self.js(expression):
                return
            time.sleep(0.05)
        fail("waited in vain for " + what + " (status: %r)" % self.js("document.getElementById('status').textContent"))

    def shot(self, name):
        if not SHOTS:
            return
        data = self.send("Page.captureScreenshot", {"format": "png"})["data"]
        with open(os.path.join(SHOTS, name), "wb") as f:
            f.write(base64.b64decode(data))

    def close(self):
        try:
            self.send("Browser.close", session=False)
        except SystemExit:
            pass
        try:
            self.proc.wait(timeout=10)
        except subprocess.TimeoutExpired:
            self.proc.kill()
            self.proc.wait()
        shutil.rmtree(self.profile, ignore_errors=True)


def click(browser, selector):
    browser.js("document.querySelector(%s).click()" % json.dumps(selector))


def curl_status(*args):
    out = subprocess.run(["curl", "-s", "-o", "/dev/null", "-w", "%{http_code}", "--max-time", "10"] + list(args),
                         capture_output=True, text=True)
    return out.stdout.strip()


def main():
    browser = Browser()
    try:
        browser.open(BASE + "/")
        browser.wait("document.querySelectorAll('#objects li').length == 3", "the three fixtures")
        names = browser.js("Array.from(document.querySelectorAll('#objects li span:first-child')).map(e => e.textContent)")
        if names[2] != "11. Wash <Front> & Back (check the gel)":
            fail("the list shows %r" % names)
        if browser.js("document.querySelectorAll('#objects b, #objects font').length") != 0:
            fail("a name became markup")
        browser.shot("list.png")

        click(browser, '#objects li[data-id="1"]')
        browser.wait("document.querySelectorAll('#macros li').length == 2 && "
                     "document.querySelectorAll('#tests li').length == 2", "the fixture's macros and tests")
        browser.shot("fixture.png")
        click(browser, '[data-action="lock"]')
        browser.wait("document.getElementById('status').textContent == 'lock sent'", "the lock")
        click(browser, '#macros button[data-name="Lamp On"]')
        browser.wait("document.getElementById('status').textContent == 'run macro: Lamp On sent'", "the macro")
        browser.js("document.getElementById('note').value = 'Gel frame loose & <bent>'")
        click(browser, "#save-note")
        browser.wait("document.getElementById('status').textContent == 'Note saved'", "the note")
        # The note read back from the program.
        browser.js("document.getElementById('note').value = ''")
        click(browser, "#back")
        browser.wait("document.querySelectorAll('#objects li').length == 3", "the list again")
        click(browser, '#objects li[data-id="1"]')
        browser.wait("document.getElementById('note').value == 'Gel frame loose & <bent>'", "the saved note")
        browser.shot("fixture-note.png")

        click(browser, '#kinds button[data-kind="Tool"]')
        browser.wait("document.querySelectorAll('#objects li').length == 2", "the tools")
        browser.shot("tools.png")
        click(browser, '#objects li[data-id="1"]')
        browser.wait("!document.getElementById('tool-panel').hidden", "the tool")
        click(browser, "#run-tool")
        browser.wait("document.getElementById('status').textContent == 'Tool 1. Smoke On sent'", "the tool run")

        click(browser, "#back")
        click(browser, '#kinds button[data-kind="Group"]')
        browser.wait("document.querySelectorAll('#objects li').length == 1", "the group")
        browser.shot("groups.png")
    finally:
        browser.close()

    checks = [
        ("404", [BASE + "/missing.htm"]),
        ("404", ["--path-as-is", BASE + "/../etc/passwd"]),
        ("404", [BASE + "/%2e%2e/%2e%2e/etc/passwd"]),
        ("405", ["-X", "POST", "-d", "x", BASE + "/index.htm"]),
        ("405", ["-I", BASE + "/index.htm"]),
        ("414", [BASE + "/" + "a" * 9000]),
        ("431", ["-H", "X-Big: " + "b" * 9000, BASE + "/index.htm"]),
        ("200", [BASE + "/remote.css"]),
    ]
    for expected, args in checks:
        got = curl_status(*args)
        if got != expected:
            fail("curl %s gave %s, not %s" % (" ".join(a[:60] for a in args), got, expected))
    print("web-remote-cdp: page driven, refusals seen", flush=True)


if __name__ == "__main__":
    main()
