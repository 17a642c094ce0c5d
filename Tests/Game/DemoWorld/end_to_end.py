#!/usr/bin/env python3
"""The client against the demo world, end to end: two Game.exe log in through the gateway, pick
their roles and enter the map; their screens show the world; a click makes one walk, the server
and the other client see it; chat lines go from one to the other; a click on the NPC opens its
dialog, whose answer reaches the server; when the servers go away one client (a setting of its own
game folder) shows its reconnect box while the other's attempts stay silent, and both come back
after the servers restart; the escape menu's exit leads back to the start screen, whose exit ends
the client.

Each client runs on an X display of its own (Xvfb started here) in the Wine prefix of the test's
device slot, from a copy of the build's game folder. The demo servers listen on the gateway's fixed port 6622, so runs of this test on
one machine take turns through a lock file. The prefix's desktop is kept up for the whole run
(`World.keep_desktop`). Each client keeps its diagnostics log and Wine's output; a client that
never enters the map is reported with their last lines. Every process started here is stopped at
the end, also when the test fails or is stopped.

Usage: end_to_end.py --game-exe PATH --game-dir DIR --servers PATH --world FILE --out DIR
"""
import argparse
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
GROUND = [(150, 120, 70), (120, 95, 55)]
MAN = (106, 74, 42)          # the man's coat (Hero)
LADY = (138, 58, 90)         # the lady's coat (Mai)
MERCHANT = (192, 160, 48)    # the merchant's coat (the NPC Ba Lao)
BAR = (58, 44, 28)           # the player bar's ground
PANEL = (30, 24, 18)         # the NPC dialog's panel
BUTTON = (58, 74, 122)       # the buttons of the start screen and the escape menu
EXIT_BUTTON = (122, 42, 42)  # their exit buttons
MESSAGE_BOX = (32, 24, 14)   # the message box's ground (spr/Ui3/dialog/message)
COUNTDOWN = (0, 255, 0)      # the reconnect box's seconds ("<color=green>")

# Places in the client area of the 800 x 600 layouts: the player bar's chat input and the chat pane.
CHAT_INPUT = (150, 536 + 39 + 8)
CHAT_PANE = (12, 280, 360, 480)
# The NPC dialog's panel (UiMsgSelPic.ini) inside its border, and its list of answers, a line
# of the 12-pixel font each.
DIALOG_PANEL = (262, 266, 762, 584)
ANSWERS = (272, 436)
ANSWER_LINE = 13
# The escape menu (UiESCDlg.ini, moved to 300, 280 on this screen) and the centre of its exit;
# the start screen's column of buttons (UiInit.ini) and the centre of its exit.
ESCAPE_MENU = (300, 280, 500, 580)
ESCAPE_EXIT = (300 + 20 + 80, 280 + 230 + 20)
START_BUTTONS = (130, 115, 330, 375)
START_EXIT = (130 + 20 + 80, 115 + 180 + 15)
# The message box (UiInformation.ini), its text list and the centre of its only button, which the
# reconnect window names "Ket noi lai".
MESSAGE = (310, 320, 310 + 404, 320 + 150)
MESSAGE_TEXT = (310 + 20, 320 + 14, 310 + 20 + 350, 320 + 14 + 96)
MESSAGE_BUTTON = (310 + 182 + 20, 320 + 120 + 8)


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

    def points(self, colours, step=2, box=None):
        x0, y0, x1, y1 = box or (0, 0, self.width, self.height)
        found = []
        data, width = self.data, self.width
        for y in range(y0, y1, step):
            row = y * width * 3
            for x in range(x0, x1, step):
                i = row + x * 3
                pixel = (data[i], data[i + 1], data[i + 2])
                if any(near(pixel, c) for c in colours):
                    found.append((x, y))
        return found


def type_line(display, text):
    """Types a line into the active window's empty input (what a chat input keeps of the last
    line, such as a whisper's "/name ", is rubbed out first) and ends it with Enter."""
    env = dict(os.environ, DISPLAY=display.name)
    subprocess.run(["xdotool", "key", "End"], env=env, timeout=20, capture_output=True)
    subprocess.run(["xdotool", "key", "--repeat", "40", "--delay", "10", "BackSpace"], env=env, timeout=30,
                   capture_output=True)
    subprocess.run(["xdotool", "type", "--delay", "30", text], env=env, timeout=30, capture_output=True)
    subprocess.run(["xdotool", "key", "Return"], env=dict(os.environ, DISPLAY=display.name), timeout=20,
                   capture_output=True)


def press(display, key):
    subprocess.run(["xdotool", "key", key], env=dict(os.environ, DISPLAY=display.name), timeout=20,
                   capture_output=True)


def click(display, point):
    subprocess.run(["xdotool", "mousemove", str(point[0]), str(point[1]), "click", "1"],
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
        for path in glob.glob(os.path.join(args.out, "client-*.log")):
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
            with open(self.log_file, encoding="latin-1") as f:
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

    def start_client(self, display, account, role, words=None, folder=None):
        """Starts a Game.exe with its diagnostics log on (TQ_CLIENT_DIAG, in the prefix's Temp folder)
        and Wine's own errors kept in a file of the output folder, so that a client that never gets
        anywhere can say why (`describe_client`). `folder` is a game folder of its own (with its
        Game.exe), else the run's."""
        env = dict(os.environ, DISPLAY=display.name, WINEDEBUG="fixme-all", TQ_CLIENT_DIAG="1")
        env.update(self.args.wine_env)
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


def world_view(own, other):
    """The screen of a client in the world: ground, its own figure at the centre of the view, the
    other player's figure and the NPC. The figures' centres, or the reason it is not so yet."""
    def check(shot):
        ground = shot.points(GROUND, step=8)
        if len(ground) < 2000:
            return "no ground (%d ground points)" % len(ground)
        left, right = min(p[0] for p in ground), max(p[0] for p in ground)
        top, bottom = min(p[1] for p in ground), max(p[1] for p in ground)
        centre = ((left + right) // 2, (top + bottom) // 2)
        # The client area's exact corner: the first painted pixels left of and above the ground.
        lit = lambda x, y: sum(shot.data[(y * shot.width + x) * 3:(y * shot.width + x) * 3 + 3]) > 60
        area_left = next((x for x in range(0, left + 1) if lit(x, top + 60)), left)
        area_top = next((y for y in range(0, top + 1) if lit(centre[0], y)), top)
        left, top = area_left, area_top
        mine = shot.points([own], box=(centre[0] - 60, centre[1] - 100, centre[0] + 60, centre[1] + 60))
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
        return {"centre": centre, "own": centre_of(mine), "other": centre_of(theirs), "npc": centre_of(npc),
                "area": (area_left, area_top)}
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


def run(args):
    """The whole road; True when it failed."""
    world = World(args)
    failed = False
    try:
        world.keep_desktop()
        world.start_servers()
        first, second = Display(world), Display(world)
        clients = [(world.start_client(first, "demo", "Hero", folder=args.hero_game_dir), "Hero"),
                   (world.start_client(second, "demo2", "Mai"), "Mai")]
        for client, role in clients:
            world.wait_entered(client)
            log("%s entered the map" % role)

        shot_a, seen_a = await_shot(first, os.path.join(args.out, "demo-world-hero.png"), world_view(MAN, LADY))
        log("Hero's screen: %s" % seen_a)
        shot_b, seen_b = await_shot(second, os.path.join(args.out, "demo-world-mai.png"), world_view(LADY, MAN))
        log("Mai's screen: %s" % seen_b)

        # A click north-east of Hero's figure, on open ground away from the chat pane in the
        # bottom-left corner: the server receives the walk or run.
        own = seen_a["own"]
        before = len(world.read_log())
        target = (own[0] + 160, own[1] - 40)
        click(first, target)
        _, line = world.wait_for(r'recv 7[56] (walk|run) .*role="Hero"', after=before)
        log("the server saw: " + line)
        x, y = int(re.search(r" x=(-?\d+)", line).group(1)), int(re.search(r" y=(-?\d+)", line).group(1))
        world.wait_for(r"sent 8[45] npc-(walk|run) id=\d+ x=%d y=%d" % (x, y), after=before)

        def moved(on_screen, figure, start):
            def check(shot):
                area = seen_a["area"]
                points = shot.points([figure], box=(area[0], area[1], area[0] + 800, area[1] + 536))
                if len(points) < 40:
                    return "the figure is gone"
                now = centre_of(points)
                if abs(now[0] - start[0]) + abs(now[1] - start[1]) < 24:
                    return "the figure has not moved from %s" % str(start)
                return now
            return check
        # Hero's own view follows him: the NPC moves across his screen; on Mai's screen Hero moves.
        _, npc_now = await_shot(first, os.path.join(args.out, "demo-world-hero-walked.png"),
                                moved(first, MERCHANT, seen_a["npc"]))
        log("on Hero's screen the NPC went from %s to %s" % (seen_a["npc"], npc_now))
        _, hero_now = await_shot(second, os.path.join(args.out, "demo-world-mai-saw-walk.png"),
                                 moved(second, MAN, seen_b["other"]))
        log("on Mai's screen Hero went from %s to %s" % (seen_b["other"], hero_now))

        # Chat: a private line typed in Hero's chat input reaches Mai's chat pane, and so does a
        # line on the channel both joined.
        pane = lambda shot, area: shot.data_box(area[0] + CHAT_PANE[0], area[1] + CHAT_PANE[1],
                                               area[0] + CHAT_PANE[2], area[1] + CHAT_PANE[3])
        for line, pattern in (("&City Chao ca lang", r'recv 251 channel-chat channel=\d+ from="Hero" text="Chao ca lang"'),
                              ("/Mai Xin chao Mai", r'recv 251 private-chat from="Hero" to="Mai" online=1 text="Xin chao Mai"')):
            before = len(world.read_log())
            quiet = pane(second.shot(os.path.join(args.out, "demo-world-mai-pane.png")), seen_b["area"])
            area = seen_a["area"]
            click(first, (area[0] + CHAT_INPUT[0], area[1] + CHAT_INPUT[1]))
            type_line(first, line)
            world.wait_for(pattern, after=before)
            world.wait_for(r"sent 251 (private|channel)-line .*from=\"Hero\"", after=before)

            def arrived(shot):
                changed = sum(1 for a, b in zip(pane(shot, seen_b["area"]), quiet) if a != b)
                return True if changed >= 60 else "Mai's chat pane shows nothing new (%d bytes)" % changed
            await_shot(second, os.path.join(args.out, "demo-world-mai-chat.png"), arrived)
            log("Hero's line %r reached Mai's chat pane" % line)

        # A click on the NPC, once Hero stands still: he goes up to it and asks the server for its
        # dialog.
        last = [None]

        def still(shot):
            points = shot.points([MERCHANT])
            now = centre_of(points) if len(points) >= 40 else None
            steady, last[0] = now is not None and now == last[0], now
            return now if steady else "the NPC still moves across the screen"
        _, npc_now = await_shot(first, os.path.join(args.out, "demo-world-hero-stands.png"), still)
        before = len(world.read_log())
        click(first, npc_now)
        world.wait_for(r'recv 103 dialog-request .*npc=5000 known=yes', after=before)
        world.wait_for(r'sent 116 script-action dialog npc=5000', after=before)
        log("a click on the NPC asked the server for its dialog")

        # The dialog window shows the question and its answers; a click on the second answer
        # ("Tam biet") sends it to the server as answer 1 and closes the window.
        area = seen_a["area"]
        panel_box = (area[0] + DIALOG_PANEL[0], area[1] + DIALOG_PANEL[1],
                     area[0] + DIALOG_PANEL[2], area[1] + DIALOG_PANEL[3])
        # About 10000 points of the panel show it; the figures' shadows alone make some 700.
        panel = lambda shot: len(shot.points([PANEL], step=4, box=panel_box))
        await_shot(first, os.path.join(args.out, "demo-world-hero-dialog.png"),
                   lambda shot: True if panel(shot) >= 6000 else "no dialog window (%d points)" % panel(shot))
        log("the NPC's dialog is on Hero's screen")
        before = len(world.read_log())
        click(first, (area[0] + ANSWERS[0] + 30, area[1] + ANSWERS[1] + ANSWER_LINE + ANSWER_LINE // 2))
        world.wait_for(r'recv 96 answer size=9 number=1 kind=1', after=before)
        await_shot(first, os.path.join(args.out, "demo-world-hero-answered.png"),
                   lambda shot: True if panel(shot) < 2000 else "the dialog window is still shown (%d points)" % panel(shot))
        log("the answer reached the server and the dialog window closed")

        # The servers go away and come back. Both clients notice the lost link and open their
        # reconnect windows. Hero's game folder has no silent attempts: his message box shows at
        # once, and after the first attempt fails it counts down the 30 s to the next (the seconds
        # in green, two digits now). Mai's default setting keeps her first attempts silent: no box
        # on her screen. Once the servers are back, the box's button "Ket noi lai" makes Hero's
        # attempt at once; Mai's next silent attempt (10 s after her first) logs her in by itself.
        # Both are back in the map, and Hero's box is gone.
        world.kill_servers()
        log("the servers were killed")
        box_ground = lambda shot, area=area: len(shot.points([MESSAGE_BOX], step=4, box=box_of(area, MESSAGE)))

        def countdown(shot):
            """The width of the box's green seconds: a digit is less than half the 12-pixel font
            wide, so the 30 s after a failed attempt are wider than 7 pixels, the first second not."""
            if box_ground(shot) < 3000:
                return "no reconnect box (%d points)" % box_ground(shot)
            green = shot.points([COUNTDOWN], step=1, box=box_of(area, MESSAGE_TEXT))
            return max(p[0] for p in green) - min(p[0] for p in green) + 1 if green else 0
        await_shot(first, os.path.join(args.out, "demo-world-hero-reconnect.png"),
                   lambda shot: True if box_ground(shot) >= 3000 else "no reconnect box (%d points)" % box_ground(shot))
        log("Hero's reconnect box shows at once")

        def new_wait(shot):
            width = countdown(shot)
            return width if isinstance(width, str) or width >= 8 else \
                "the box counts down no new wait (its seconds %d pixels wide)" % width
        _, width = await_shot(first, os.path.join(args.out, "demo-world-hero-reconnect-failed.png"), new_wait)
        log("the first attempt failed: the box counts down the wait for the next (seconds %d pixels wide)" % width)
        quiet = box_ground(second.shot(os.path.join(args.out, "demo-world-mai-reconnect.png")), seen_b["area"])
        if quiet >= 1000:
            raise Failure("Mai's reconnect attempts are not silent: a box on her screen (%d points)" % quiet)
        before = world.start_servers(keep_log=True)
        click(first, (area[0] + MESSAGE_BUTTON[0], area[1] + MESSAGE_BUTTON[1]))
        for client, role in clients:
            world.wait_entered(client, after=before)
            log("%s is back in the map" % role)
        await_shot(first, os.path.join(args.out, "demo-world-hero-back.png"),
                   lambda shot: "the reconnect box is still shown" if box_ground(shot) >= 1000
                   else world_view(MAN, LADY)(shot))
        await_shot(second, os.path.join(args.out, "demo-world-mai-back.png"), world_view(LADY, MAN))
        log("both screens show the world again, without the reconnect box")

        # Hero leaves the world by the escape menu's exit: his screen shows the start screen and the
        # server sees his link close; the start screen's exit then ends his client with code 0.
        # Alt+F4 (WM_SYSCOMMAND, whose default is WM_CLOSE) ends Mai's client in the game with code 0.
        box = lambda rect: box_of(area, rect)

        def escape_menu(shot):
            buttons = len(shot.points([BUTTON], step=4, box=box(ESCAPE_MENU)))
            exits = len(shot.points([EXIT_BUTTON], step=4, box=box(ESCAPE_MENU)))
            return True if buttons >= 400 and exits >= 100 else "no escape menu (%d, %d points)" % (buttons, exits)
        press(first, "Escape")
        await_shot(first, os.path.join(args.out, "demo-world-hero-escape.png"), escape_menu)
        log("Escape opened the escape menu")
        # The menu may show before it takes clicks: the click is repeated, but only while the menu is
        # still on screen, so that no click reaches the start screen that follows it.
        before = len(world.read_log())
        deadline = time.time() + WAIT_S
        menu_shot = os.path.join(args.out, "demo-world-hero-escape-exit.png")
        while True:
            if escape_menu(first.shot(menu_shot)) is True:
                click(first, (area[0] + ESCAPE_EXIT[0], area[1] + ESCAPE_EXIT[1]))
            try:
                _, line = world.wait_for(r'left role="Hero"', after=before, timeout=3)
                break
            except Failure:
                if time.time() > deadline:
                    raise Failure("the escape menu's exit never made the server see Hero leave")
        link = re.search(r"game (\d+) left", line).group(1)
        world.wait_for(r"game %s closed" % link, after=before, timeout=20)

        def start_screen(shot):
            ground = len(shot.points(GROUND, step=8))
            buttons = len(shot.points([BUTTON], step=4, box=box(START_BUTTONS)))
            exits = len(shot.points([EXIT_BUTTON], step=4, box=box(START_BUTTONS)))
            if ground > 100:
                return "the world is still shown (%d ground points)" % ground
            return True if buttons >= 400 and exits >= 100 else "no start screen (%d, %d points)" % (buttons, exits)
        await_shot(first, os.path.join(args.out, "demo-world-hero-left.png"), start_screen)
        log("the escape menu's exit brought Hero to the start screen and closed his link")

        # Keys go to the desktop's active window, whichever display they are typed on, and a
        # click makes its window the active one only once that client has taken the click: Hero
        # leaves first, so that Mai's Alt+F4 cannot reach his window, and the click and Alt+F4 are
        # repeated until Mai's client takes them.
        before = len(world.read_log())
        deadline = time.time() + WAIT_S
        for (client, _), display, action in (
                (clients[0], first, lambda: click(first, (area[0] + START_EXIT[0], area[1] + START_EXIT[1]))),
                (clients[1], second, lambda: close(second))):
            while client.poll() is None and time.time() < deadline:
                action()
                try:
                    client.wait(timeout=3)
                except subprocess.TimeoutExpired:
                    pass
        for client, role in clients:
            try:
                code = client.wait(timeout=max(1, deadline - time.time()))
            except subprocess.TimeoutExpired:
                raise Failure("%s's client did not end" % role)
            if code != 0:
                raise Failure("%s's client ended with code %d" % (role, code))
        world.wait_for(r'left role="Mai"', after=before, timeout=20)
        log("the start screen's exit ended Hero's client and WM_CLOSE Mai's, both with code 0")

        # A client that cannot log in stays at the start screen and ends with code 0 by its exit button.
        client = world.start_client(first, "1", "3", words=["1", "2", "3", "0", "800", "600", "0"])
        area = window_origin(first)
        await_shot(first, os.path.join(args.out, "demo-world-start-screen.png"),
                   lambda shot: True if client.poll() is None else "the client ended")
        # The window may show before the start screen takes clicks: the click is repeated.
        deadline = time.time() + WAIT_S
        while client.poll() is None:
            if time.time() > deadline:
                raise Failure("the start screen's exit did not end the client")
            click(first, (area[0] + START_EXIT[0], area[1] + START_EXIT[1]))
            try:
                client.wait(timeout=2)
            except subprocess.TimeoutExpired:
                pass
        code = client.returncode
        if code != 0:
            raise Failure("the start screen's exit ended the client with code %d" % code)
        log("the start screen's exit ended the client with code 0")
        log("PASS")
    except (Failure, subprocess.TimeoutExpired) as failure:
        failed = True
        log("FAIL: %s" % failure)
        for client in world.clients:
            if client.poll() is None and not client.described:
                log(world.describe_client(client, lines=10))
    finally:
        world.stop()
    return failed


def main():
    parser = argparse.ArgumentParser()
    for name in ("--game-exe", "--game-dir", "--servers", "--world", "--out", "--game-data-maker", "--pak-maker",
                 "--setting-source"):
        parser.add_argument(name, required=True)
    args = prepare(parser)
    for name in ("game_data_maker", "pak_maker", "setting_source"):
        setattr(args, name, os.path.abspath(getattr(args, name)))
    args.hero_game_dir = own_game_folder(args, "game-hero", point=False)
    reconnect_box_at_once(args, args.hero_game_dir)
    own_game_folder(args, "game")
    failed = False
    with TurnAtTheGateway():
        failed = run(args)
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
