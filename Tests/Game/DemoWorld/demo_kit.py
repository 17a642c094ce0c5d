#!/usr/bin/env python3
"""What the demo world's tour (end_to_end.py) and benchmark (benchmark.py) share: the X displays,
the demo servers and their log, the clients with their diagnostics logs and state reports, the
screenshots and what the generated game folder looks like on them, and the keys and clicks of a
player.

Each client runs on an X display of its own (Xvfb started here) in the Wine prefix of the test's
device slot, from a copy of the build's game folder. The demo servers listen on the gateway's fixed
port 6622, so runs on one machine take turns through a lock file. The prefix's desktop is kept up
for the whole run (`World.keep_desktop`). Each client keeps its diagnostics log and Wine's output;
a client that does not get where it should is reported with their last lines. Every process
started here is stopped at the end, also when the run fails or is stopped.
"""
import fcntl
import glob
import os
import re
import shutil
import signal
import subprocess
import sys
import time

GATEWAY_PORT = 6622
WINDOW_TITLE = "Sarnoth"
LOCK_FILE = "/tmp/tq-demo-world-6622.lock"
WAIT_S = 90

# Colours of the generated sprites (Tools/GameData), as the 16-bit canvas shows them.
GROUND = [(150, 120, 70), (120, 95, 55)]   # Vân Khê's earth
GRASS = [(90, 150, 60), (60, 120, 40)]      # Đồng Cỏ's
MAN = (106, 74, 42)          # the man's coat (Hero)
LADY = (138, 58, 90)         # the lady's coat (Mai)
MERCHANT = (192, 160, 48)    # the merchant's coat (Bà Lão)
GUARD = (42, 106, 42)        # the guard's coat
STOREKEEPER = (49, 146, 148) # the storekeeper's coat (Thủ khố)
WOLF = (112, 112, 120)       # a wolf's fur
WORDS = (240, 240, 240)      # the words on the generated buttons and titles
BAR = (58, 44, 28)           # the player bar's ground
PANEL = (30, 24, 18)         # the NPC dialog's panel
BUTTON = (58, 74, 122)       # the buttons of the start screen and the escape menu
EXIT_BUTTON = (122, 42, 42)  # their exit buttons
MESSAGE_BOX = (32, 24, 14)   # the message box's ground (spr/Ui3/dialog/message)
COUNTDOWN = (0, 255, 0)      # the reconnect box's seconds ("<color=green>")
HEADER = (44, 58, 88)        # the header bar's ground along the top of the world screen
STATUS_PANEL = (28, 36, 52)  # the status window's ground
ROLE_NAME = (255, 220, 120)  # the role's name in the status window
CAPTION = (255, 220, 120)    # the skill sheet's group captions (UiSkillsFightSub.ini)
SWORD_ICON = (122, 208, 122) # the icons of Thanh Trúc kiếm pháp (spr/skill/thanhtruc)
STEP_ICON = (128, 192, 224)  # and of Trúc Lâm bộ (spr/skill/truclam)
RED_MEDICINE = (192, 32, 32) # the red life medicine's bottle (spr/item/medicine)
SILK = (58, 106, 168)        # the silk clothes (spr/item/armor)

# The header bar of the 800 x 600 screen (UiHeaderControlBar.ini, moved to 100, 0).
HEADER_BAR = (100, 0, 580, 24)

# The environment under which Wine's Direct3D 9 makes no hardware device while DirectDraw works:
# the client starts on its software renderer, as on a machine without Direct3D.
NO_DIRECT3D = {"WINE_D3D_CONFIG": "renderer=no3d"}


class Failure(Exception):
    pass


def log(text):
    print(time.strftime("[%H:%M:%S] ") + text, flush=True)


def near(pixel, colour, tolerance=14):
    return all(abs(p - c) <= tolerance for p, c in zip(pixel, colour))


class Shot:
    """A screenshot of one display as RGB rows; found colours as sampled points."""

    def __init__(self, data, width, height, path):
        self.data, self.width, self.height, self.path = data, width, height, path

    def data_box(self, x0, y0, x1, y1):
        """The bytes of a rectangle, row after row."""
        return b"".join(self.data[(y * self.width + x0) * 3:(y * self.width + x1) * 3] for y in range(y0, y1))

    def points(self, colours, step=2, box=None, tolerance=14):
        x0, y0, x1, y1 = box or (0, 0, self.width, self.height)
        found = []
        data, width = self.data, self.width
        for y in range(y0, y1, step):
            row = y * width * 3
            for x in range(x0, x1, step):
                i = row + x * 3
                pixel = (data[i], data[i + 1], data[i + 2])
                if any(near(pixel, c, tolerance) for c in colours):
                    found.append((x, y))
        return found


def type_text(display, text):
    """Types into the input that has the keys, after rubbing out what it holds (what a chat input
    keeps of the last line, such as a whisper's "/name ", or a password typed before)."""
    env = dict(os.environ, DISPLAY=display.name)
    subprocess.run(["xdotool", "key", "End"], env=env, timeout=20, capture_output=True)
    subprocess.run(["xdotool", "key", "--repeat", "40", "--delay", "10", "BackSpace"], env=env, timeout=30,
                   capture_output=True)
    subprocess.run(["xdotool", "type", "--delay", "30", text], env=env, timeout=30, capture_output=True)


def type_line(display, text):
    """Types a line into the input that has the keys and ends it with Enter."""
    type_text(display, text)
    press(display, "Return")


def press(display, key):
    subprocess.run(["xdotool", "key", key], env=dict(os.environ, DISPLAY=display.name), timeout=20,
                   capture_output=True)


def click(display, point, holding=None, button=1):
    """A click of the button (1 left, 3 right) at the point, with the key `holding` (xdotool's name,
    "shift") held down."""
    held = (["keydown", holding], ["keyup", holding]) if holding else ([], [])
    subprocess.run(["xdotool", "mousemove", str(point[0]), str(point[1])] + held[0] + ["click", str(button)] + held[1],
                   env=dict(os.environ, DISPLAY=display.name), timeout=20, capture_output=True)


def close(display):
    """Alt+F4 on the client's window, which fills the display from near its top-left corner:
    Windows' default turns it into WM_CLOSE. A click first makes it the active window (all the
    clients share one desktop, whose keys go to the window last clicked); the point lies beside
    the start screen's buttons and is a walk in the world."""
    subprocess.run(["xdotool", "mousemove", "600", "500", "click", "1", "key", "alt+F4"],
                   env=dict(os.environ, DISPLAY=display.name), timeout=20, capture_output=True)


def centre_of(points):
    return (sum(p[0] for p in points) // len(points), sum(p[1] for p in points) // len(points))


class Display:
    def __init__(self, world):
        read, write = os.pipe()
        self.process = world.start(["Xvfb", "-displayfd", str(write), "-screen", "0", "1024x768x24",
                                    "-nolisten", "tcp", "-ac"], pass_fds=(write,),
                                   stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        os.close(write)
        number = b""
        deadline = time.time() + 20
        while not number.endswith(b"\n") and time.time() < deadline:
            chunk = os.read(read, 16)
            if not chunk:
                break
            number += chunk
        os.close(read)
        if not number.strip():
            raise Failure("Xvfb did not start")
        self.name = ":" + number.decode().strip()

    def shot(self, path):
        raw = subprocess.run(["import", "-display", self.name, "-window", "root", "-depth", "8", "rgb:-"],
                             capture_output=True, timeout=30).stdout
        subprocess.run(["convert", "-size", "1024x768", "-depth", "8", "rgb:-", path], input=raw, timeout=30)
        if len(raw) != 1024 * 768 * 3:
            raise Failure("no screenshot of " + self.name)
        return Shot(raw, 1024, 768, path)


class World:
    def __init__(self, args):
        self.args = args
        self.processes = []
        self.clients = []
        self.log_lines = []
        self.log_file = os.path.join(args.out, "demo-world-servers.log")
        for path in glob.glob(os.path.join(args.out, "client-*")):
            os.remove(path)

    def start(self, command, stdin=subprocess.DEVNULL, **kwargs):
        process = subprocess.Popen(command, stdin=stdin, start_new_session=True, **kwargs)
        self.processes.append(process)
        return process

    def stop(self):
        for process in reversed(self.processes):
            if process.poll() is None:
                try:
                    os.killpg(process.pid, signal.SIGTERM)
                except ProcessLookupError:
                    pass
        for process in reversed(self.processes):
            try:
                process.wait(timeout=10)
            except subprocess.TimeoutExpired:
                os.killpg(process.pid, signal.SIGKILL)
                process.wait()
        self.processes = []

    def keep_desktop(self):
        """Brings the Wine prefix's desktop up and keeps it for the run. Wine's desktop process
        goes away soon after the prefix's last program ends; of two programs that start it again
        at once, the second can find the desktop before it has a display driver, and gets no window
        ("no driver could be loaded ... The explorer process failed to start."): Game.exe then
        ends at once. A console program that waits on its input for the whole run keeps the
        desktop; a window of Notepad (on a display of its own, closed again, so that no window
        but the clients' can become the active one) shows when it has its driver."""
        display = Display(self)
        env = dict(os.environ, DISPLAY=display.name, WINEDEBUG="-all")
        env.update(self.args.wine_env)
        self.start(["wine", "cmd.exe"], stdin=subprocess.PIPE, stdout=subprocess.DEVNULL,
                   stderr=subprocess.DEVNULL, env=env)
        notepad = self.start(["wine", "notepad.exe"], env=env, stdout=subprocess.DEVNULL,
                             stderr=subprocess.DEVNULL)
        deadline = time.time() + WAIT_S
        while not windows_named(display, "Notepad"):
            if time.time() > deadline:
                raise Failure("the Wine desktop did not come up (Notepad showed no window on %s)" % display.name)
            time.sleep(0.2)
        os.killpg(notepad.pid, signal.SIGTERM)
        notepad.wait()

    # The servers' log, read as it grows.
    def start_servers(self, keep_log=False):
        """Starts the servers; the number of log lines before their start."""
        if not keep_log and os.path.exists(self.log_file):
            os.remove(self.log_file)
        before = len(self.read_log()) if keep_log else 0
        self.servers = self.start([self.args.servers, "--script", self.args.world, "--gateway-port",
                                   str(GATEWAY_PORT), "--game-port", "0", "--log", self.log_file],
                                  stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)
        self.wait_for(r"listening game", 20, after=before)
        return before

    def kill_servers(self):
        self.servers.kill()
        self.servers.wait()
        self.servers = None

    def read_log(self):
        if self.servers and self.servers.poll() is not None:
            error = self.servers.stderr.read().decode(errors="replace")
            raise Failure("the demo servers ended: " + error.strip())
        try:
            with open(self.log_file, encoding="utf-8", errors="replace") as f:
                self.log_lines = f.read().splitlines()
        except FileNotFoundError:
            self.log_lines = []
        return self.log_lines

    def wait_for(self, pattern, timeout=WAIT_S, after=0):
        """The first log line from line `after` on that matches; waits for it."""
        deadline = time.time() + timeout
        while True:
            lines = self.read_log()
            for number in range(after, len(lines)):
                if re.search(pattern, lines[number]):
                    return number, lines[number]
            if time.time() > deadline:
                raise Failure("the servers never logged /%s/ (log: %s)" % (pattern, self.log_file))
            time.sleep(0.2)

    def start_client(self, display, account, role, words=None, folder=None, env=None):
        """Starts a Game.exe with its diagnostics log and its state report on (TQ_CLIENT_DIAG,
        TQ_STATE_REPORT, in the prefix's Temp folder) and Wine's own errors kept in a file of the
        output folder, so that a client that never gets anywhere can say why (`describe_client`).
        `folder` is a game folder of its own (with its Game.exe), else the run's; `env` holds
        variables of its own (NO_DIRECT3D: it falls back to the software renderer)."""
        extra = env or {}
        env = dict(os.environ, DISPLAY=display.name, WINEDEBUG="fixme-all", TQ_CLIENT_DIAG="1",
                   TQ_STATE_REPORT="1")
        env.update(self.args.wine_env)
        env.update(extra)
        words = words or [account, "demo", role, "0", "800", "600", "0"]
        name = "%s-%d" % (role, len(self.clients) + 1)
        output = open(os.path.join(self.args.out, "client-%s.wine.log" % name), "w")
        log("client %s (%s) on %s" % (account, role, display.name))
        game_exe = os.path.join(folder, "Game.exe") if folder else self.args.game_exe
        client = self.start(["wine", game_exe] + words, cwd=folder or self.args.game_dir, env=env,
                            stdout=output, stderr=subprocess.STDOUT)
        output.close()
        client.account, client.role, client.wine_log, client.started = account, role, output.name, time.time()
        client.name, client.described = name, False
        # The line of its diagnostics log that names it; the launcher's placeholder words "1 2 3"
        # leave account and role empty.
        placeholders = [w[:1] for w in words[:3]] == ["1", "2", "3"]
        client.launch = "Launch account=%s role=%s " % (("", "") if placeholders else (words[0], words[2]))
        self.clients.append(client)
        return client

    def diagnostics_log(self, client):
        """The client's diagnostics log: the newest of the prefix's logs since its start whose
        launch line names its account and role."""
        prefix = self.args.wine_env.get("WINEPREFIX", os.path.expanduser("~/.wine"))
        found = []
        for path in glob.glob(os.path.join(prefix, "drive_c", "users", "*", "Temp", "TQ-client-*.log")):
            try:
                if os.path.getmtime(path) < client.started - 1:
                    continue
                with open(path, encoding="latin-1") as f:
                    if client.launch in f.read(4096):
                        found.append(path)
            except OSError:
                pass
        return max(found, key=os.path.getmtime) if found else None

    def render_log(self, client):
        """The renderers' log of the client (beside its diagnostics log, named by the same process
        id) as text; empty while the renderers have logged nothing."""
        match = re.search(r"TQ-client-(\d+)\.log$", self.diagnostics_log(client) or "")
        if not match:
            return ""
        path = os.path.join(os.path.dirname(self.diagnostics_log(client)), "TQ-render-%s.log" % match.group(1))
        try:
            with open(path, encoding="latin-1") as f:
                return f.read()
        except FileNotFoundError:
            return ""

    def state(self, client):
        """The client's state report (beside its diagnostics log, named by the same process id) as
        a dictionary of each key's values in their order; empty before the first report."""
        diagnostics = self.diagnostics_log(client)
        match = re.search(r"TQ-client-(\d+)\.log$", diagnostics or "")
        if not match:
            return {}
        client.state_file = os.path.join(os.path.dirname(diagnostics), "TQ-state-%s.txt" % match.group(1))
        try:
            with open(client.state_file, encoding="utf-8", errors="replace") as f:
                lines = f.read().splitlines()
        except FileNotFoundError:
            return {}
        state = {}
        for line in lines:
            key, _, value = line.partition(" ")
            state.setdefault(key, []).append(value)
        return state

    def describe_client(self, client, lines=25):
        """What a client that did not get there left behind: its state, the tail of its diagnostics
        log and of Wine's output."""
        client.described = True
        state = "still running" if client.poll() is None else "ended with code %d" % client.returncode
        text = ["%s's client (%s, started %.1f s ago): %s" % (client.role, client.account,
                                                            time.time() - client.started, state)]
        diagnostics = self.diagnostics_log(client)
        if diagnostics:
            # Kept beside the screenshots: the slot's prefix is made anew by the next test run.
            kept = os.path.join(self.args.out, "client-%s.diag.log" % client.name)
            shutil.copy(diagnostics, kept)
            diagnostics = kept
            if self.state(client) and os.path.exists(client.state_file):
                shutil.copy(client.state_file, os.path.join(self.args.out, "client-%s.state.txt" % client.name))
        for title, path in (("diagnostics log", diagnostics), ("Wine output", client.wine_log)):
            if not path:
                text.append("  no %s" % title)
                continue
            with open(path, encoding="latin-1") as f:
                tail = f.read().splitlines()[-lines:]
            text.append("  %s %s, last %d lines:" % (title, path, len(tail)))
            text.extend("    " + line for line in tail)
        return "\n".join(text)

    def wait_entered(self, client, after=0):
        """Waits for the server's line that the client's role entered the map; fails at once when
        the client ends before."""
        pattern = r'recv 67 entered .*role="%s"' % client.role
        deadline = time.time() + WAIT_S
        while True:
            lines = self.read_log()
            if any(re.search(pattern, line) for line in lines[after:]):
                return
            if client.poll() is not None:
                raise Failure("%s's client ended with code %d before it entered the map\n%s"
                              % (client.role, client.returncode, self.describe_client(client)))
            if time.time() > deadline:
                raise Failure("the servers never logged /%s/ (log: %s)\n%s"
                              % (pattern, self.log_file, self.describe_client(client)))
            time.sleep(0.2)


def await_shot(display, name, check, timeout=WAIT_S):
    """Screenshots until check(shot) gives a result other than None; fails with its last reason."""
    deadline = time.time() + timeout
    reason = "no screenshot"
    while time.time() < deadline:
        shot = display.shot(name)
        result = check(shot)
        if isinstance(result, str):
            reason = result
        elif result is not None:
            return shot, result
        time.sleep(0.3)
    raise Failure("%s: %s (see %s)" % (os.path.basename(name), reason, name))


def windows_named(display, title, command=()):
    """xdotool's lines for the windows of a display whose title holds `title` (with `command`
    chained, e.g. "getwindowgeometry"); empty while there is none."""
    env = dict(os.environ, DISPLAY=display.name)
    try:
        return subprocess.run(["xdotool", "search", "--name", title] + list(command), env=env,
                              capture_output=True, text=True, timeout=20).stdout
    except subprocess.TimeoutExpired:
        # Whether the X server itself stopped answering (a grab that was never let go) or only
        # the search hung.
        try:
            answered = subprocess.run(["xdpyinfo"], env=env, capture_output=True, timeout=5).returncode == 0
        except subprocess.TimeoutExpired:
            answered = False
        raise Failure("xdotool's search for %r on %s hung for 20 s; the display %s" %
                      (title, display.name, "still answers xdpyinfo" if answered else "answers nobody"))


def window_origin(display, timeout=WAIT_S):
    """The root position of the client's window (its X window is its client area)."""
    deadline = time.time() + timeout
    while time.time() < deadline:
        match = re.search(r"Position: (-?\d+),(-?\d+)", windows_named(display, WINDOW_TITLE, ["getwindowgeometry"]))
        if match:
            return int(match.group(1)), int(match.group(2))
        time.sleep(0.2)
    raise Failure("no client window on " + display.name)


def ground_of(shot, colours):
    """The points of the ground in the colours and the centre of their box (the centre of the view,
    where the player stands); None without ground."""
    ground = shot.points(colours, step=8)
    if len(ground) < 2000:
        return None
    left, right = min(p[0] for p in ground), max(p[0] for p in ground)
    top, bottom = min(p[1] for p in ground), max(p[1] for p in ground)
    return ground, ((left + right) // 2, (top + bottom) // 2)


def own_figure(shot, own, centre):
    """The points of the player's own figure about the centre of the view."""
    return shot.points([own], box=(centre[0] - 60, centre[1] - 100, centre[0] + 60, centre[1] + 60))


def world_view(own, other):
    """The screen of a client in the world: ground, its own figure at the centre of the view, the
    other player's figure, the NPC, the player bar and the header bar along the top. The figures'
    centres, or the reason it is not so yet."""
    def check(shot):
        found = ground_of(shot, GROUND)
        if not found:
            return "no ground"
        ground, centre = found
        left, top = min(p[0] for p in ground), min(p[1] for p in ground)
        # The client area's exact corner: the first painted pixels left of and above the ground.
        lit = lambda x, y: sum(shot.data[(y * shot.width + x) * 3:(y * shot.width + x) * 3 + 3]) > 60
        area_left = next((x for x in range(0, left + 1) if lit(x, top + 60)), left)
        area_top = next((y for y in range(0, top + 1) if lit(centre[0], y)), top)
        left, top = area_left, area_top
        mine = own_figure(shot, own, centre)
        if len(mine) < 40:
            return "no own figure at the centre %s (%d points)" % (str(centre), len(mine))
        view = (left, top, left + 800, top + 536)   # above the player bar
        theirs = shot.points([other], box=view) if other else [centre]
        if len(theirs) < 40 and other:
            return "no other player (%d points)" % len(theirs)
        npc = shot.points([MERCHANT], box=view)
        if len(npc) < 40:
            return "no NPC (%d points)" % len(npc)
        bar = shot.points([BAR], box=(left, top + 536, left + 800, top + 600))
        if len(bar) < 500:
            return "no player bar (%d points)" % len(bar)
        header = shot.points([HEADER], box=(left + HEADER_BAR[0], top + HEADER_BAR[1], left + HEADER_BAR[2],
                                            top + HEADER_BAR[3]))
        if len(header) < 600:
            return "no header bar (%d points)" % len(header)
        return {"centre": centre, "own": centre_of(mine), "other": centre_of(theirs), "npc": centre_of(npc),
                "area": (area_left, area_top)}
    return check


def colour_counts(shot, area):
    """The points of each thing of the world's screen whose client area lies at `area`: the ground,
    both figures and Bà Lão above the player bar, and the bar."""
    view, bar = box_of(area, (0, 0, 800, 536)), box_of(area, (0, 536, 800, 600))
    return {"ground": len(shot.points(GROUND, step=4, box=view)), "Hero": len(shot.points([MAN], box=view)),
            "Mai": len(shot.points([LADY], box=view)), "Bà Lão": len(shot.points([MERCHANT], box=view)),
            "player bar": len(shot.points([BAR], step=4, box=bar))}


def field_view(own):
    """The screen of a client in Đồng Cỏ: grass, its own figure at the centre of the view and a
    wolf. Its figure's centre, or the reason it is not so yet."""
    def check(shot):
        found = ground_of(shot, GRASS)
        if not found:
            return "no grass"
        mine, wolves = own_figure(shot, own, found[1]), shot.points([WOLF], tolerance=8)
        if len(mine) < 40:
            return "no own figure at the centre %s (%d points)" % (str(found[1]), len(mine))
        return {"own": centre_of(mine)} if len(wolves) >= 40 else "no wolf (%d points)" % len(wolves)
    return check


def prepare(parser):
    """The arguments as absolute paths, with the Wine prefix of the test's device slot
    (Tools/wine-run's rule) or the caller's."""
    args = parser.parse_args()
    for name in ("game_exe", "game_dir", "servers", "world", "out"):
        setattr(args, name, os.path.abspath(getattr(args, name)))
    os.makedirs(args.out, exist_ok=True)
    args.wine_env = {}
    slots = os.environ.get("TQ_SLOTS_DIR")
    for i in range(int(os.environ.get("CTEST_RESOURCE_GROUP_COUNT", "0"))):
        kind = os.environ["CTEST_RESOURCE_GROUP_%d" % i]
        slot = os.environ["CTEST_RESOURCE_GROUP_%d_%s" % (i, kind.upper())].split(",")[0][len("id:"):]
        with open(os.path.join(slots, slot + ".env")) as f:
            args.wine_env["WINEPREFIX"] = re.search(r"WINEPREFIX=(\S+)", f.read()).group(1)
    if "WINEPREFIX" not in args.wine_env and os.environ.get("WINEPREFIX"):
        args.wine_env["WINEPREFIX"] = os.environ["WINEPREFIX"]
    # A stopped test still stops what it started.
    signal.signal(signal.SIGTERM, lambda *_: sys.exit(143))
    return args


def box_of(area, rect):
    """A rectangle of the client area on the screen."""
    return (area[0] + rect[0], area[1] + rect[1], area[0] + rect[2], area[1] + rect[3])


def own_game_folder(args, name, config="", point=True):
    """A copy of the build's game folder with Game.exe and its libraries beside, in the output
    folder: the clients write their user files there, not into the build's game folder that other
    tests read. `config` is the config.ini beside the program. With `point`, args.game_exe and
    args.game_dir point at it. The folder."""
    if not hasattr(args, "build_game_dir"):
        args.build_game_dir, args.build_game_exe = args.game_dir, args.game_exe
    folder = os.path.join(args.out, name)
    shutil.rmtree(folder, ignore_errors=True)
    shutil.copytree(args.build_game_dir, folder)
    programs = os.path.dirname(args.build_game_exe)
    for program in ["Game.exe"] + [os.path.basename(p) for p in glob.glob(os.path.join(programs, "*.dll"))]:
        shutil.copy(os.path.join(programs, program), folder)
    if config:
        with open(os.path.join(folder, "config.ini"), "w") as f:
            f.write(config)
    if point:
        args.game_exe, args.game_dir = os.path.join(folder, "Game.exe"), folder
    return folder


def reconnect_box_at_once(args, folder):
    """Gives a game folder the setting under which the reconnect window shows its message box from
    the start, with no silent attempts ("AutoReconnectHideTimes"=0 in \\Ui\\Setting.ini): a loose
    file, which the game reads before the packages, made by the game-data generator from the
    packaged file's source with that one value changed."""
    with open(args.setting_source, encoding="utf-8") as f:
        text, changed = re.subn(r"(?m)^AutoReconnectHideTimes=\d+", "AutoReconnectHideTimes=0", f.read())
    if changed != 1:
        raise Failure("%s has no AutoReconnectHideTimes line" % args.setting_source)
    sources, made = os.path.join(args.out, "setting-sources"), os.path.join(args.out, "setting-made")
    for scratch in (sources, made):
        shutil.rmtree(scratch, ignore_errors=True)
    os.makedirs(os.path.join(sources, "ui"))
    with open(os.path.join(sources, "ui", "Setting.ini"), "w", encoding="utf-8") as f:
        f.write(text)
    subprocess.run([args.game_data_maker, sources, made, "--pak-maker", args.pak_maker], check=True, timeout=60)
    os.makedirs(os.path.join(folder, "ui"), exist_ok=True)
    shutil.copy(os.path.join(made, "ui", "Setting.ini"), os.path.join(folder, "ui", "Setting.ini"))


class TurnAtTheGateway:
    """Holds the machine's gateway port for one run: the demo worlds of other runs wait."""

    def __enter__(self):
        self.lock = open(LOCK_FILE, "w")
        log("waiting for the gateway's port")
        fcntl.flock(self.lock, fcntl.LOCK_EX)
        return self

    def __exit__(self, *_):
        self.lock.close()
