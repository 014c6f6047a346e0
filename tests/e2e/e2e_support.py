"""Running the real program for whole-program tests.

The program runs in a scratch copy of demo/ on the X display that xvfb-run
gave the test, with its main log mirrored to a text file (QUILL_LOG_MIRROR),
so tests can wait for what the log shows.  Keys go to its window through
xdotool.  Every wait is bounded.
"""
import os
import shutil
import signal
import socket
import subprocess
import tempfile
import time

from testnet import TestNetwork

PROGRAM = os.environ.get("QUILL_PROGRAM", "")
SOURCE_DIR = os.environ.get("QUILL_SOURCE_DIR", os.path.join(os.path.dirname(__file__), "..", ".."))
OUTPUT_DIR = os.environ.get("QUILL_OUTPUT_DIR", tempfile.gettempdir())
TITLE = "v2.2.9b"
# The controls palette's title and its "Msg" button, in the palette's client
# coordinates (the fifth of eight buttons of 54 x 22 pixels, 56 apart, from
# x 4 and y 22): its middle, where a click goes, and the box (left, top,
# right, bottom) its caption lies in.
PALETTE_TITLE = "Remote Control"
MSG_BUTTON = (4 + 4 * 56 + 27, 22 + 11)
MSG_CAPTION_BOX = (4 + 4 * 56 + 3, 22 + 3, 4 + 4 * 56 + 54 - 3, 22 + 22 - 3)
# How AddressSanitizer, LeakSanitizer, ThreadSanitizer and
# UndefinedBehaviorSanitizer begin a report.
SANITIZER_MARKS = ("ERROR: AddressSanitizer", "ERROR: LeakSanitizer", "WARNING: ThreadSanitizer", "runtime error:")


def wait_until(predicate, timeout, interval=0.1):
    """Polls predicate until it is true or the timeout passes; its last value."""
    end = time.monotonic() + timeout
    while True:
        value = predicate()
        if value or time.monotonic() >= end:
            return value
        time.sleep(interval)


def geometry(window):
    """(x, y, width, height) of an X window."""
    out = subprocess.run(["xdotool", "getwindowgeometry", "--shell", window], capture_output=True,
                         text=True).stdout
    values = dict(line.split("=", 1) for line in out.split() if "=" in line)
    return tuple(int(values.get(k, -1)) for k in ("X", "Y", "WIDTH", "HEIGHT"))


def count(pixels, colour, box=None):
    """Pixels of exactly `colour` in a window picture, within box (left,
    top, right, bottom) when given."""
    width, height, rgb = pixels
    left, top, right, bottom = box or (0, 0, width, height)
    wanted = bytes(colour)
    n = 0
    for y in range(max(top, 0), min(bottom, height)):
        row = rgb[3 * (y * width + max(left, 0)):3 * (y * width + min(right, width))]
        n += sum(1 for i in range(0, len(row), 3) if row[i:i + 3] == wanted)
    return n


def skip_unless_ci(test, reason):
    """What a machine may lack (the real test data, a locale): a developer's
    run skips the test, CI (the CI variable set) fails it."""
    if os.environ.get("CI", "").lower() not in ("", "0", "false"):
        test.fail("missing in CI, not skipped: %s" % reason)
    test.skipTest(reason)


def held_port():
    """A port of 127.0.0.1 held by a bound socket that never listens, for the
    program's listening socket (bound with SO_REUSEADDR, it takes the port
    over): no other socket is handed the port meanwhile."""
    s = socket.socket()
    s.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
    s.bind(("127.0.0.1", 0))
    return s


def refused_port():
    """A port of 127.0.0.1 held by a bound socket that never listens, for an
    address that must lead nowhere: a connection to it is refused at once.
    Bound without SO_REUSEADDR, so no other socket can bind the port (and
    listen on it) while the holder lives."""
    s = socket.socket()
    s.bind(("127.0.0.1", 0))
    return s


# The keys of the configuration that name a place the program connects to or
# announces, each with its value for a test that does not set it: {port} is
# the refused port of the program's life (refused_port()).
#   [WEATHER] ftp_server: the METAR server (host:port); a file without the
#     key would send the program to the real METAR server.
#   [NETWORK] ConnectWebSite: the direct hub list (address;port), or the
#     name of the network's web site, asked on QUILL_WEB_PORT (below).
#   [NETWORK] VoiceUrl: the voice address the presence lines announce.
#   [NETWORK] LanIpAddress: the own address the presence announces when
#     the machine has no other than the loopback (the program looks for one
#     when it listens).
# [WEATHER] path and [NETWORK] ConnectPagePath are paths on those servers
# and lead nowhere by themselves; [NETWORK] TcpPortNumber is the program's
# own listening port (held_port()).
ADDRESS_KEYS = {
    "WEATHER": {"ftp_server": "127.0.0.1:{port}"},
    "NETWORK": {"ConnectWebSite": "127.0.0.1;{port}", "VoiceUrl": "127.0.0.1:{port}",
                "LanIpAddress": "127.0.0.1"},
}
# The environment's say in where the program connects: the web site's port,
# and the proxies the METAR download (libcurl) would go through.
WEB_PORT_VARIABLE = "QUILL_WEB_PORT"
PROXY_VARIABLES = ("ftp_proxy", "FTP_PROXY", "all_proxy", "ALL_PROXY", "http_proxy", "HTTP_PROXY",
                   "https_proxy", "HTTPS_PROXY", "no_proxy", "NO_PROXY")


class Program:
    """The program in a scratch working directory.  Unless the overrides name
    its listening port ("NETWORK" TcpPortNumber), it gets a port held for it
    for its whole life, so programs of tests that run side by side never
    share one.

    It reaches nothing outside the test.  The demo's configuration points at
    the servers ./scripts/run.sh starts (the METAR server on 127.0.0.1:2121,
    the hub on 127.0.0.1:55000), which may be running beside the tests: every
    key of ADDRESS_KEYS that the overrides do not set is pointed at a port of
    127.0.0.1 that a bound, never-listening socket holds for the program's
    whole life (refused_port()), so a connection there is refused and no
    other process can take the port; the web site's port (QUILL_WEB_PORT) is
    that port too unless the test's env sets it, and the environment's
    proxies are not passed on unless the test's env sets them.  A test that
    gives a key or a variable its own value (its test network's servers)
    has that value: the outside environment's QUILL_WEB_PORT and proxies are
    never used."""

    def __init__(self, name, ini_overrides=None):
        self.name = name
        self.port_holder = None
        self.refused_holder = refused_port()
        self.refused_port = self.refused_holder.getsockname()[1]
        ini_overrides = {section: dict(keys) for section, keys in (ini_overrides or {}).items()}
        for section, defaults in ADDRESS_KEYS.items():
            given = next((k for k in ini_overrides if k.lower() == section.lower()), section)
            keys = ini_overrides.setdefault(given, {})
            for key, value in defaults.items():
                if not any(k.lower() == key.lower() for k in keys):
                    keys[key] = value.format(port=self.refused_port)
        network = next(keys for section, keys in ini_overrides.items() if section.lower() == "network")
        if not any(k.lower() == "tcpportnumber" for k in network):
            self.port_holder = held_port()
            network["TcpPortNumber"] = str(self.port_holder.getsockname()[1])
        self.dir = tempfile.mkdtemp(prefix="quill-e2e-%s-" % name)
        for entry in os.listdir(os.path.join(SOURCE_DIR, "demo")):
            src = os.path.join(SOURCE_DIR, "demo", entry)
            dst = os.path.join(self.dir, entry)
            if os.path.isdir(src):
                shutil.copytree(src, dst)
            else:
                shutil.copy(src, dst)
        self.ini_path = os.path.join(self.dir, "Quillantero.ini")
        if ini_overrides:
            self.set_ini(ini_overrides)
        self.log_path = os.path.join(self.dir, "log-mirror.txt")
        self.commands_path = None
        self.process = None
        self.window = None
        self.env = {}

    def enable_test_commands(self):
        """Has the program read test commands (run_command) from a file of its scratch directory."""
        self.commands_path = os.path.join(self.dir, "test-commands.txt")
        open(self.commands_path, "w").close()

    def set_ini(self, overrides):
        """overrides: {section: {key: value}}; keys replaced or added."""
        with open(self.ini_path, "rb") as f:
            lines = f.read().decode("latin-1").replace("\r\n", "\n").split("\n")
        for section, keys in overrides.items():
            start = None
            for i, line in enumerate(lines):
                if line.strip().lower() == "[%s]" % section.lower():
                    start = i
                    break
            if start is None:
                lines.append("[%s]" % section)
                start = len(lines) - 1
            for key, value in keys.items():
                end = start + 1
                while end < len(lines) and not lines[end].startswith("["):
                    end += 1
                for i in range(start + 1, end):
                    if lines[i].split("=", 1)[0].strip().lower() == key.lower():
                        lines[i] = "%s=%s" % (key, value)
                        break
                else:
                    lines.insert(end, "%s=%s" % (key, value))
        with open(self.ini_path, "wb") as f:
            f.write("\r\n".join(lines).encode("latin-1"))

    def ini_text(self):
        with open(self.ini_path, "rb") as f:
            return f.read().decode("latin-1")

    def start(self):
        env = {k: v for k, v in os.environ.items() if k != WEB_PORT_VARIABLE and k not in PROXY_VARIABLES}
        env[WEB_PORT_VARIABLE] = str(self.refused_port)
        env.update(self.env)
        env["QUILL_LOG_MIRROR"] = self.log_path
        if self.commands_path:
            env["QUILL_TEST_COMMANDS"] = self.commands_path
        self.stderr = open(os.path.join(self.dir, "stderr.txt"), "wb")
        self.process = subprocess.Popen([PROGRAM], cwd=self.dir, env=env, stdout=self.stderr,
                                        stderr=subprocess.STDOUT)
        self.window = wait_until(self._find_window, 30)
        if not self.window:
            # Whether it hangs or has ended, and what it said, tell the cause.
            state = "still running" if self.process.poll() is None else "ended with %s" % self.process.returncode
            with open(os.path.join(self.dir, "stderr.txt"), "rb") as f:
                said = f.read()[-3000:].decode("latin-1")
            raise AssertionError("the main window did not appear (the program is %s); its output:\n%s" % (state, said))
        return self

    def _find_window(self):
        result = subprocess.run(["xdotool", "search", "--name", TITLE], capture_output=True, text=True)
        ids = result.stdout.split()
        return ids[0] if ids else None

    def window_title(self):
        return self.window_title_of(self.window)

    def window_title_of(self, window):
        """The title of one of the program's windows."""
        result = subprocess.run(["xdotool", "getwindowname", window], capture_output=True, text=True)
        return result.stdout.strip()

    def log(self):
        try:
            with open(self.log_path, "rb") as f:
                return f.read().decode("latin-1").replace("\r\n", "\n").replace("\r", "\n")
        except FileNotFoundError:
            return ""

    def wait_log(self, text, timeout=30, after=0):
        """Waits until the log shows text (past offset `after`); True/False."""
        return bool(wait_until(lambda: text in self.log()[after:], timeout))

    def mirror(self, name):
        """What a tool window's log mirror "<log mirror>.<name>" holds so far."""
        try:
            with open(self.log_path + "." + name, "rb") as f:
                return f.read().decode("latin-1").replace("\r\n", "\n")
        except FileNotFoundError:
            return ""

    def wait_mirror(self, name, text, timeout=30):
        return bool(wait_until(lambda: text in self.mirror(name), timeout))

    def run_command(self, line):
        """One test command (enable_test_commands first)."""
        with open(self.commands_path, "a") as f:
            f.write(line + "\n")

    def visible(self, title):
        """The id of a shown window whose title holds `title`; None when none."""
        result = subprocess.run(["xdotool", "search", "--onlyvisible", "--name", title], capture_output=True,
                                text=True)
        ids = result.stdout.split()
        return ids[0] if ids else None

    def open_window(self, command, title, timeout=20):
        """Runs the command and waits until the window it opens is on the screen."""
        self.run_command(command)
        window = wait_until(lambda: self.visible(title), timeout)
        if not window:
            raise AssertionError("no window %r" % title)
        return window

    def give_keyboard(self, window):
        """Gives the window the keyboard (bounded wait): no key goes elsewhere."""
        def focused():
            subprocess.run(["xdotool", "windowfocus", "--sync", window], check=False, timeout=10)
            result = subprocess.run(["xdotool", "getwindowfocus"], capture_output=True, text=True)
            return result.stdout.strip() == window
        if not wait_until(focused, 10, interval=0.2):
            raise AssertionError("the window did not get the keyboard")

    def type_into(self, window, text, *keys):
        """Gives the window the keyboard, then types the text and the keys."""
        self.give_keyboard(window)
        if text:
            subprocess.run(["xdotool", "type", "--delay", "15", text], check=False)
        if keys:
            subprocess.run(["xdotool", "key", "--clearmodifiers"] + list(keys), check=False)

    def click(self, window, x, y, button=1, repeat=1):
        """Clicks at (x, y) of the window (a double click with repeat=2)."""
        subprocess.run(["xdotool", "mousemove", "--window", window, "--sync", str(x), str(y)], check=False)
        # The clicks of a double click well within the toolkit's 400 ms.
        subprocess.run(["xdotool", "click", "--repeat", str(repeat), "--delay", "30", str(button)], check=False)

    def key(self, *keys):
        subprocess.run(["xdotool", "windowfocus", "--sync", self.window], check=False)
        subprocess.run(["xdotool", "key", "--clearmodifiers"] + list(keys), check=False)

    def key_to(self, window, *keys):
        """Keys to another window of the program (a radar view, say)."""
        subprocess.run(["xdotool", "windowactivate", "--sync", window], check=False, capture_output=True)
        subprocess.run(["xdotool", "windowfocus", "--sync", window], check=False)
        subprocess.run(["xdotool", "key", "--clearmodifiers"] + list(keys), check=False)

    def screenshot(self, name):
        os.makedirs(OUTPUT_DIR, exist_ok=True)
        path = os.path.join(OUTPUT_DIR, "%s-%s.png" % (self.name, name))
        subprocess.run(["import", "-window", "root", path], check=False, capture_output=True)
        return path

    def find_window(self, title_part, timeout=20):
        """The id of a window of the program whose title holds title_part."""
        def look():
            result = subprocess.run(["xdotool", "search", "--name", title_part], capture_output=True, text=True)
            ids = result.stdout.split()
            return ids[0] if ids else None
        return wait_until(look, timeout)

    def window_pixels(self, window, name):
        """A screenshot of one window: (width, height, rgb bytes); also kept as PNG."""
        os.makedirs(OUTPUT_DIR, exist_ok=True)
        path = os.path.join(OUTPUT_DIR, "%s-%s.png" % (self.name, name))
        subprocess.run(["import", "-window", window, path], check=True, capture_output=True)
        size = subprocess.run(["identify", "-format", "%w %h", path], check=True, capture_output=True,
                              text=True).stdout.split()
        rgb = subprocess.run(["convert", path, "-depth", "8", "rgb:-"], check=True, capture_output=True).stdout
        return int(size[0]), int(size[1]), rgb

    def wait_exit(self, timeout=20):
        try:
            return self.process.wait(timeout=timeout)
        except subprocess.TimeoutExpired:
            return None

    def stop(self):
        """Ends the program; a sanitizer's report in its output fails the test."""
        if self.process and self.process.poll() is None:
            self.process.send_signal(signal.SIGTERM)
            try:
                self.process.wait(timeout=10)
            except subprocess.TimeoutExpired:
                self.process.kill()
                self.process.wait()
        if self.port_holder:
            self.port_holder.close()
            self.port_holder = None
        if self.refused_holder:
            self.refused_holder.close()
            self.refused_holder = None
        if getattr(self, "stderr", None):
            self.stderr.close()
            reports = self.sanitizer_reports()
            if reports:
                raise AssertionError("sanitizer reports in the program's output:\n" + reports)

    def sanitizer_reports(self):
        """The program's output from its first sanitizer report on ("" when none)."""
        try:
            with open(os.path.join(self.dir, "stderr.txt"), "rb") as f:
                text = f.read().decode("latin-1")
        except FileNotFoundError:
            return ""
        marks = [text.find(m) for m in SANITIZER_MARKS]
        marks = [m for m in marks if m >= 0]
        return text[min(marks):min(marks) + 6000] if marks else ""

    def keep_output(self):
        """Copies the scratch directory's log and ini next to the screenshots."""
        os.makedirs(OUTPUT_DIR, exist_ok=True)
        for name in ("log-mirror.txt", "Quillantero.ini", "stderr.txt"):
            src = os.path.join(self.dir, name)
            if os.path.exists(src):
                shutil.copy(src, os.path.join(OUTPUT_DIR, "%s-%s" % (self.name, name)))


def program_on_the_demo(name):
    """The demo scenario's test network, started on ports of its own, and a
    Program pointed at its hub and METAR server."""
    net = TestNetwork.from_scenario(os.path.join(SOURCE_DIR, "demo", "scenario.json"), ephemeral_ports=True,
                                    lifetime=300)
    net.start()
    program = Program(name, {
        "NETWORK": {"ConnectWebSite": "127.0.0.1;%d" % net.hub.port},
        "WEATHER": {"ftp_server": "127.0.0.1:%d" % net.ftp.port},
    })
    return net, program


def end_test(program, net=None):
    """A test's end: the program stopped and its output kept (also when the
    stop failed), then its test network stopped."""
    try:
        program.stop()
    finally:
        program.keep_output()
        if net:
            net.stop()
