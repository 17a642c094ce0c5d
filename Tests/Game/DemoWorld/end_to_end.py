#!/usr/bin/env python3
"""The tour of the demo world: the client of this build played as a player would, step by step,
against the demo servers (Tools/DemoServers, demo-world.txt). Hero starts at the start screen and
logs in through the login window and the role window; Mai logs in by the launcher's command line on
a display of her own, so that what one does the other sees. Hero's client runs where Direct3D 9
makes no hardware device and falls back to its software renderer; Mai's draws with Direct3D. Each
step acts with keys and clicks, waits for what it can see (the servers' log, the client's state
report, a screenshot) and keeps its screenshots in the output folder as "<step number>-<what>.png".

A step is a function of the tour object `t` whose docstring's first line names it, and one entry of
TOUR; it may rely on what the steps before it left. The first step that fails ends the tour with its
number and name; its screenshots stay, and every running client's diagnostics log and state report
are kept beside them (client-<role>-<n>.diag.log, .state.txt). The tour prints its time as
"seconds for the tour".

Usage: end_to_end.py --game-exe PATH --game-dir DIR --servers PATH --world FILE --out DIR
       --game-data-maker PATH --pak-maker PATH --setting-source FILE --pipe-control PATH
"""
import argparse
import os
import re
import struct
import subprocess
import sys
import time

from demo_kit import (AUTO_PANEL, BUTTON, CAPTION, COUNTDOWN, EXIT_BUTTON, GROUND, GUARD, HEADER_BAR, LADY, MAN,
                      MERCHANT, MESSAGE_BOX, NO_DIRECT3D, PANEL, RED_MEDICINE, ROLE_NAME, SILK, STATUS_PANEL, STEP_ICON,
                      STOREKEEPER, SWORD_ICON, WAIT_S, WOLF, WORDS, Display, Failure, TurnAtTheGateway, World,
                      await_shot, box_of, centre_of, click, close, colour_counts, field_view, log,
                      own_game_folder, prepare, press, reconnect_box_at_once, type_line, type_text,
                      window_origin, world_view)

# Places in the client area of the 800 x 600 layouts (the generated "\Ui\Ui3" files).
# The player bar's chat input and the chat pane.
CHAT_INPUT = (150, 536 + 39 + 8)
CHAT_PANE = (12, 280, 360, 480)
# The NPC dialog's panel (UiMsgSelPic.ini) inside its border, and its list of answers, a line
# of the 12-pixel font each.
DIALOG_PANEL = (262, 266, 762, 584)
ANSWERS = (272, 436)
ANSWER_LINE = 13
# The NPC shop's grid (UiShop.ini) inside the window, its cells and their dark ground.
SHOP_GRID = (16, 46)
SHOP_CELL_SIZE = 26
SHOP_CELL = (12, 10, 6)
# The escape menu (UiESCDlg.ini, moved to 300, 280 on this screen) and the centre of its exit;
# the start screen's column of buttons (UiInit.ini), the centres of its first button and its exit.
ESCAPE_MENU = (300, 280, 500, 580)
ESCAPE_EXIT = (300 + 20 + 80, 280 + 230 + 20)
START_BUTTONS = (130, 115, 330, 375)
START_ENTER = (130 + 20 + 80, 115 + 20 + 15)
START_EXIT = (130 + 20 + 80, 115 + 180 + 15)
# The message box (UiInformation.ini), its text list and the centre of its only button, which the
# reconnect window names "Kết nối lại".
MESSAGE = (310, 320, 310 + 404, 320 + 150)
MESSAGE_TEXT = (310 + 20, 320 + 14, 310 + 20 + 350, 320 + 14 + 96)
MESSAGE_BUTTON = (310 + 182 + 20, 320 + 120 + 8)
# Inside the login window (UiLogin.ini): the centres of the account and password edits and of the
# login button; inside the role window (UiSelPlayer.ini), the top of its row of buttons and the
# centre of "Cancel".
LOGIN_ACCOUNT = (138 + 75, 96 + 9)
LOGIN_PASSWORD = (138 + 75, 126 + 9)
LOGIN_BUTTON = (90 + 40, 180 + 14)
ROLES_BUTTONS_TOP = 280
ROLES_CANCEL = (306 + 40, 280 + 12)
# Inside the status window (UiStatus.ini): the role's name and the centre of the base page's
# "AddStrength"; on the header bar, its level caption, which takes a click without a walk.
STATUS_NAME = (12, 6, 162, 22)
# Inside another player's equipment view (UiParadeItem.ini): the viewed player's name; the player
# menu's item that asks for it.
VIEW_NAME = (12, 34, 212, 50)
VIEW_EQUIPMENT = "Tin tức"
STATUS_ADD_STRENGTH = (10 + 106 + 8, 296 + 28 + 8)
HEADER_CAPTION = (HEADER_BAR[0] + 16, 12)
# The header bar's guild button; inside the guild manager (UiTongManager.ini) the centre of the
# members' tab and the member list, whose online lines are drawn in their own yellow.
HEADER_FACTION = (HEADER_BAR[0] + 352 + 22, 2 + 10)
TONG_MEMBER_TAB = (420 + 43, 36 + 10)
TONG_LIST = (240, 80, 570, 280)
TONG_ONLINE = (255, 251, 107)
STATUS_UTILS = (64 + 40, 192 + 10)
# Inside the outfit page (UiSkin.ini): its stage below the previews, which the page fills with this
# colour, the centre of the helm's group button (the first slot of "GroupFilter") and of the buy
# button of the category shown.
SKIN_STAGE = (6, 253, 578, 358)
SKIN_STAGE_COLOUR = (0x30, 0x2E, 0x28)
SKIN_HELM_GROUP = (40 + 30, 440 + 10)
SKIN_BUY = (268 + 60, 392 + 10)
# Inside the skill sheet (UiSkillsSheet.ini, UiSkillsLive.ini, UiSkillsFightSub.ini): the first row's
# caption strip and skill box, the rows 85 pixels apart.
SKILL_CAPTION = (16, 32, 16 + 150, 32 + 18)
SKILL_BOX = (22, 56, 22 + 36, 56 + 36)
SKILL_ROW = 85
# Inside the skill sheet (UiSkillsSheet.ini): the centre of its life-skill button. Inside the
# life-skill window (UiLifeSkill.ini): the centres of the first category's button, of the level
# list's first line and of the craft button, and the progress bar's fill with its colour
# (spr/Ui3/rise/bar).
SHEET_LIFE_SKILL = (12 + 36, 5 + 10)
LIFE_CATEGORY = (16 + 30, 36 + 17)
LIFE_FIRST_LEVEL = (16 + 60, 196 + 6)
LIFE_CRAFT = (446 + 45, 398 + 12)
LIFE_PROGRESS = (14, 404 + 2, 14 + 256, 404 + 12)
PROGRESS_FILL = (208, 160, 48)
# The centre of the number input's OK button (UiGetString.ini).
INPUT_OK = (50 + 32, 72 + 9)
# Inside the bag (UiItem.ini): the centre of its search box, the corner of its grid of 26-pixel
# cells, the centre of its sort button "XepDoBtn" and of its close button.
BAG_SEARCH = (16 + 95, 30 + 8)
BAG_GRID = (19, 52)
BAG_CELL = 26
BAG_SORT = (144 + 32, 390 + 9)
# Inside the player bar (UiPlayerBar-800-HRZN.ini): the centre of "MarketOnline", under the
# quick-use boxes. Inside the market (UiShopOnline.ini): the box of a cell by its index, three a
# row, and the colours of the price labels in vạn and in Xu.
MARKET_ONLINE = (628 + 10, 40 + 10)
MARKET_CELL = lambda i: (10 + (i % 3) * 206, 92 + (i // 3) * 96, 10 + (i % 3) * 206 + 200, 92 + (i // 3) * 96 + 92)
PRICE_VAN = (255, 247, 0)
PRICE_XU = (247, 15, 27)
# Inside the storage chest (UiStoreBox.ini): its money line, in its colour, and the centre of
# "GetMoneyBtn" ("Rút tiền").
CHEST_MONEY = (14, 370, 14 + 120, 370 + 14)
CHEST_GET_MONEY = (144 + 32, 368 + 9)
CHEST_MONEY_TEXT = (255, 220, 120)
BAG_CLOSE = (198 + 9, 5 + 9)
# Inside the crafting window (UiCrafting-2.ini): its first box, the centre of "Nâng Cấp" and the
# place of the effect; the upgrade stone's colour (spr/item/magicscript/stone) and the effect's glow.
CRAFT_BOX1 = (20, 58, 68, 106)
CRAFT_UPGRADE = (255 + 45, 282 + 12)
CRAFT_EFFECT = (10, 40, 230, 190)
STONE = (90, 106, 138)
CRAFT_GLOW = (255, 208, 64)
# Inside the small mini map (UiMiniMapSmall.ini): the centre of the x coordinate, which asks for a
# place to walk to; the cell Hero types there, and the one beside Thủ khố (west of it, clear of
# the potion seller).
MINI_MAP_POS_X = (30 + 30, 160 + 7)
TYPED_PLACE = (205, 402)
STOREKEEPER_PLACE = (200, 403)
# The cell north of Vân Khê's guard at the south gate, who stands 384 map units below it; in
# Chiến Trường the battle-status panel (UiNewsSysMsg.ini, at 150 on this screen) with the ground of
# its plate (spr/Ui3/news/head), and the strip of the timed news (UiNewsMessage2.ini) with the
# colour of its text.
TOWN_GUARD_PLACE = (203, 405)
# The cell Hero crosses coming back from Dã Tẩu (north-west of the square, out of the entering
# player's view) to where he entered: south-west of the tree, with Bà Lão in his view beside it.
BACK_FROM_QUEST = (204, 403)
BATTLE_PANEL = (150 + 3, 72 + 3, 150 + 297, 72 + 53)
BATTLE_PANEL_GROUND = (40, 20, 60)
TIMED_NEWS = (80 + 6, 48, 80 + 504, 48 + 20)
TIMED_NEWS_TEXT = (255, 170, 255)
# Inside the strength ranking (UiStrengthRank.ini): the centre of the first kind of its list, a
# row of the 12-pixel font with 6 pixels between rows each, and the ten rows with the white of
# their role names.
RANK_KINDS = (16 + 40, 40 + 8)
RANK_KIND_LINE = 12 + 6 + 1
RANK_ROWS = (228, 40, 590, 400)
RANK_ROLE_NAME = (255, 255, 255)
# Inside the small mini map: the centre of the world map button.
MINI_MAP_WORLD = (25 + 8, 178 + 8)
# Inside the map windows (UiCaveList.ini, UiWorldMap.ini): the corner of the map area and the centre
# of the go button; on the baked picture (MapRoute.ini) the corner of Vân Khê's guild flag
# (tong1.spr, the colour of guild 1) over its icon at (200, 300), and Đồng Cỏ's icon.
MAP_AREA = (8, 30)
MAP_GO = (580 + 32, 4 + 10)
VAN_KHE_FLAG = (200 - 13, 300 - 8 - 20)
DONG_CO = (330, 260)
GUILD_FLAG = (0, 255, 255)
# Inside the team window (UiTeamManage.ini): the first line of the nearby list and the centres of
# "Invite" and "Dismiss"; on the header bar, "Player_Exchange"; inside the trade window
# (UiTrade.ini), the centre of "SelfMoney"; the centre of the message centre's first icon
# (UiSysMsgCentre.ini); the player menu's item that asks for a trade.
TEAM_NEARBY_FIRST = (192 + 40, 68 + 6)
TEAM_INVITE = (192 + 32, 292 + 10)
TEAM_DISMISS = (80 + 32, 316 + 10)
HEADER_EXCHANGE = (HEADER_BAR[0] + 306 + 22, 2 + 10)
TRADE_SELF_MONEY = (12 + 45, 292 + 8)
# The message kinds of the message centre's icons in the state report.
TEAM_INVITATION = 7
TRADE_REQUEST = 12
TRADE = "Giao dịch"
# Inside the friend list (UiChatCentre.ini): its member list, where an online friend's row has
# the list's own colour and an offline one's 0,135,133.
FRIEND_MEMBERS = (12, 218, 178, 346)
FRIEND_ONLINE = (235, 235, 235)
FRIEND_OFFLINE = (0, 135, 133)
# Inside the NPC browser (UiReviewNpc.ini): the first cell of its grid and the ground it paints the
# cells in.
NPC_CELL = (12, 42, 12 + 140, 42 + 100)
NPC_CELL_GROUND = (0x34, 0x3B, 0x44)
# Inside the target bar (UiNpcBar-HRZN.ini): its life bar and the bar's fill (spr/Ui3/npcbar/life); inside
# the buff bar (UiMiniSkill.ini): its first icon and Hộ thể chân khí's (spr/state_effect/icon/ho_the).
TARGET_LIFE = (8, 33, 8 + 224, 33 + 6)
TARGET_LIFE_FILL = (220, 40, 90)
BUFF_ICON = (4, 2, 4 + 20, 2 + 20)
SHIELD_ICON = (40, 200, 230)
# The centres of the player bar's "AutoBtn" (UiPlayerBar-800-HRZN.ini, the first of its
# "ActionButtonGrid") and of the automatic-play window's "CloseText" (UiAutoPlay.ini).
PLAYER_BAR_AUTO = (212 + 16, 7 + 9)
AUTO_CLOSE = (212 + 40, 442 + 10)
# Inside the automatic-play window, whose pages lie 48 below its top: the centres of the recovery
# page's "CamRuongPos", of the team tab and of the team page's "PTListGetBtn".
AUTO_STORAGE = (8 + 100, 48 + 266 + 10)
AUTO_TEAM_TAB = (120 + 30, 26 + 9)
AUTO_PARTY_ADD = (228 + 30, 48 + 26 + 10)
# How near two figures' centres lie on the screen when a click on one may choose the other: a
# click picks the NPC whose ground line passes nearest, within 64 pixels, and an NPC with a dialog
# in that reach before any other; so a wolf within that reach of the blacksmith may lose the click
# to him, and he loses it only to a wolf in line with him.
BESIDE_DIALOGER = (70, 80)
IN_LINE = (16, 80)
# The clone tab and the clone page's "DiemDanhClone".
AUTO_CLONE_TAB = (60 + 30, 26 + 9)
AUTO_ATTENDANCE_CLONE = (8 + 65, 48 + 174 + 10)
# Inside the activity hub (UiMocNap.ini): the centres of its "Close" and of its first and third
# tabs (the "RewardTab" at START_X, a RewardTabPadding apart); inside its attendance tab (UiDiemDanh.ini) the
# centre of "DiemDanhButton", the box of the daily grid and the border colour of its reward boxes
# (spr/Ui3/activity/box).
HUB_CLOSE = (508 + 19, 10 + 11)
HUB_FIRST_TAB = (18 + 48, 36 + 11)
HUB_RANKING_TAB = (18 + 2 * 104 + 48, 36 + 11)
HUB_CHECK_IN = (20 + 55, 276 + 11)
HUB_DAYS = (20, 80, 520, 240)
HUB_BOX = (90, 74, 42)
# Inside the activity hub (UiMocNap.ini): the centre of its fourth tab ("Tiêu Hao", the tabs 104
# apart), of the spending tab's first "Nhận", the box of that row's progress bar and the bar's fill
# (spr/Ui3/milestones/bar).
HUB_SPENDING_TAB = (HUB_FIRST_TAB[0] + 3 * 104, HUB_FIRST_TAB[1])
SPEND_CLAIM = (20 + 440 + 35, 96 + 6 + 10)
SPEND_BAR = (20, 96 + 20, 20 + 150, 96 + 20 + 8)
SPEND_BAR_FILL = (64, 192, 96)
# The sign over the local player while automatic play is on (\spr\effect\autofight.spr).
AUTO_SIGN = (250, 210, 40)
# What the game folder's texts say (\Ui\Setting.ini).
WRONG_PASSWORD = "Tài khoản hoặc mật khẩu không đúng"
# How far the points of one thing on Mai's Direct3D screen may lie from Hero's software-drawn one:
# her 3D camera draws the figures a little larger, and her drawing area is the whole client area
# (dynamic light stays off, as the generated \UserData\UiCommon.ini leaves it).
SAME_WORLD = (0.7, 1.4)


class Tour:
    """What the steps share: the world with its servers and clients, the two displays, and the
    screenshots and waits of the step that runs."""

    def __init__(self, args, world):
        self.args, self.world = args, world
        self.number, self.title = 0, ""
        self.first = self.second = None      # Hero's and Mai's displays
        self.hero = self.mai = None
        self.area = None                     # the corner of Hero's client area on his display
        self.seen = {}                       # what world_view found, by role
        self.first_world = {}                # the first screenshot of the world, by role

    def shot_path(self, what):
        return os.path.join(self.args.out, "%02d-%s.png" % (self.number, what))

    def await_shot(self, display, what, check, timeout=WAIT_S):
        return await_shot(display, self.shot_path(what), check, timeout)

    def await_state(self, client, check, what, timeout=WAIT_S):
        """Reads the client's state report until check(state) gives a result other than None or a
        text (the reason it is not so yet); fails with the last reason and the report."""
        deadline = time.time() + timeout
        reason, state = "no state report", {}
        while time.time() < deadline:
            state = self.world.state(client)
            result = check(state) if state else None
            if isinstance(result, str):
                reason = result
            elif result is not None:
                return result
            time.sleep(0.2)
        raise Failure("%s: %s (state: %s)" % (what, reason, state))

    def at(self, point, area=None):
        """A point of Hero's client area on his display."""
        area = area or self.area
        return area[0] + point[0], area[1] + point[1]

    def window(self, client, name):
        """The rectangle (x, y, width, height) in the client area of a window the client shows."""
        def shown(state):
            for line in state.get("window", []):
                words = line.split()
                if words[0] == name:
                    return tuple(int(w) for w in words[1:5])
            return "the %s window is not shown (windows: %s)" % (name, state.get("window"))
        return self.await_state(client, shown, "the %s window" % name)

    def log_mark(self):
        return len(self.world.read_log())


def values(key, expected):
    """A state check: the key's values hold every expected one."""
    def check(state):
        missing = [v for v in expected if v not in state.get(key, [])]
        return True if not missing else "%s lacks %s (it has %s)" % (key, missing, state.get(key))
    return check


def gauge(key, now, least_most):
    """A state check: the key's value "now/most" is at now, with a maximum of at least least_most."""
    def check(state):
        match = re.match(r"(\d+)/(\d+)$", state.get(key, [""])[0])
        good = match and int(match.group(1)) == now and int(match.group(2)) >= least_most
        return True if good else "%s is %s" % (key, state.get(key))
    return check


def start_screen(t):
    """the start screen shows its buttons in words; Mai logs in by her command line"""
    t.world.keep_desktop()
    t.world.start_servers()
    t.first, t.second = Display(t.world), Display(t.world)
    # Hero's client runs where Direct3D 9 cannot start, Mai's draws with it and traces its textures.
    t.hero = t.world.start_client(t.first, "demo", "Hero", words=["1", "2", "3", "0", "800", "600", "0"],
                                  folder=t.args.hero_game_dir, env=NO_DIRECT3D)
    t.hero.role = "Hero"
    t.mai = t.world.start_client(t.second, "demo2", "Mai", env={"TQ_TEXTURE_CACHE_TRACE": "1"})
    t.window(t.hero, "init")
    t.area = window_origin(t.first)

    def words_on_buttons(shot):
        box = box_of(t.area, START_BUTTONS)
        buttons, words = len(shot.points([BUTTON], box=box)), len(shot.points([WORDS], step=1, box=box))
        return True if buttons >= 400 and words >= 200 else "no buttons in words (%d, %d points)" % (buttons, words)
    t.await_shot(t.first, "hero-start-screen", words_on_buttons)


def wrong_password(t):
    """a wrong password typed into the login window brings its message"""
    deadline = time.time() + WAIT_S
    # The start screen may show before it takes clicks: the click is repeated.
    while not any(w.startswith("login ") for w in t.world.state(t.hero).get("window", [])):
        if time.time() > deadline:
            raise Failure("the start screen's first button opened no login window")
        click(t.first, t.at(START_ENTER))
        time.sleep(1)
    t.window(t.hero, "login")
    t.await_shot(t.first, "hero-login", lambda shot: True)
    before = t.log_mark()
    log_in(t, "demo", "wrong")
    t.world.wait_for(r'recv 65 account-request .*account="demo" .*password=wrong', after=before)
    t.await_state(t.hero, values("text", ["connect " + WRONG_PASSWORD]), "the wrong password's message")
    t.await_shot(t.first, "hero-wrong-password", lambda shot: True)
    # Its confirmation leads back to the login window.
    press(t.first, "Return")
    t.window(t.hero, "login")


def log_in(t, account, password):
    """Types the account and password into the login window and clicks its login button."""
    login = t.window(t.hero, "login")
    for field, text in ((LOGIN_ACCOUNT, account), (LOGIN_PASSWORD, password)):
        click(t.first, t.at((login[0] + field[0], login[1] + field[1])))
        type_text(t.first, text)
    click(t.first, t.at((login[0] + LOGIN_BUTTON[0], login[1] + LOGIN_BUTTON[1])))


def role_window(t):
    """an account without a role shows the role window, whose "Trở về" leads back"""
    # The login takes an account's role by itself: only an account without one stops at the window.
    before = t.log_mark()
    log_in(t, "demo3", "demo")
    t.world.wait_for(r'sent 55 role-list roles=0', after=before)
    roles = t.window(t.hero, "roles")

    def words_on_buttons(shot):
        box = box_of(t.area, (roles[0], roles[1] + ROLES_BUTTONS_TOP, roles[0] + roles[2], roles[1] + roles[3]))
        words = len(shot.points([WORDS], step=1, box=box))
        return True if words >= 200 else "no buttons in words (%d points)" % words
    t.await_shot(t.first, "hero-roles", words_on_buttons)
    click(t.first, t.at((roles[0] + ROLES_CANCEL[0], roles[1] + ROLES_CANCEL[1])))
    t.window(t.hero, "login")


# The notice strip's place on an 800 x 600 screen (KUiNotiInfo) and its text's colour (UiNotiInfo.ini).
NOTICE_800 = (130, 450, 630, 474)
NOTICE_TEXT = (255, 255, 160)


def without_notice(check):
    """A world view whose screen no longer shows the notice: the state report tells the notice gone a
    frame or so before the screen does, and the strip's colours would count for Hero's coat."""
    def wrapped(shot):
        result = check(shot)
        if isinstance(result, str):
            return result
        text = len(shot.points([NOTICE_TEXT], step=1, box=box_of(result["area"], NOTICE_800)))
        return "the notice strip is still shown (%d points)" % text if text > 20 else result
    return wrapped


def shown_window(state, name):
    """The rectangle of a window the state report shows, or None."""
    for line in state.get("window", []):
        words = line.split()
        if words[0] == name:
            return tuple(int(w) for w in words[1:5])
    return None


def close_offered_hub(t, client, display):
    """Now and then the first entry opens the activity hub (modal, the bag beside it): its "Close"
    closes it and Escape the bag, before the world is looked at."""
    t.window(client, "player-bar")
    hub = None
    deadline = time.time() + 2
    while hub is None and time.time() < deadline:
        hub = shown_window(t.world.state(client), "activity-hub")
        time.sleep(0.2)
    if hub is None:
        return
    log("the first entry opened %s's activity hub" % client.role)
    area = window_origin(display)
    click(display, t.at((hub[0] + HUB_CLOSE[0], hub[1] + HUB_CLOSE[1]), area))
    t.await_state(client, lambda s: "the hub is still shown" if shown_window(s, "activity-hub") else True,
                  "%s's activity hub closed" % client.role)
    if shown_window(t.world.state(client), "bag"):
        press(display, "Escape")
        t.await_state(client, lambda s: "the bag is still shown" if shown_window(s, "bag") else True,
                      "%s's bag closed" % client.role)


def enter_world(t):
    """Hero's login takes his role; he enters the world beside Mai, greeted by his VIP pass"""
    before = t.log_mark()
    log_in(t, "demo", "demo")
    t.world.wait_for(r'recv 65 account-request .*account="demo" .*password=match', after=before)
    t.world.wait_for(r'recv 97 select-role .*role="Hero"', after=before)
    for client in (t.hero, t.mai):
        t.world.wait_entered(client)
        log("%s entered the map" % client.role)
    for client, display in ((t.hero, t.first), (t.mai, t.second)):
        close_offered_hub(t, client, display)
    # Hero's VIP pass from the web shop greets him with a notice, acknowledged to the server once
    # shown; his world is compared with Mai's when it has gone.
    t.world.wait_for(r'recv 125 tracker-code 22354 41$', after=before)
    t.await_state(t.hero, lambda state: "the notice is still shown" if any(
        w.startswith("notice ") for w in state.get("window", [])) else True, "Hero's notice gone")
    t.first_world["Hero"], t.seen["Hero"] = t.await_shot(t.first, "hero", without_notice(world_view(MAN, LADY)))
    log("Hero's screen: %s" % t.seen["Hero"])
    t.first_world["Mai"], t.seen["Mai"] = t.await_shot(t.second, "mai", world_view(LADY, MAN))
    log("Mai's screen: %s" % t.seen["Mai"])
    t.area = t.seen["Hero"]["area"]


def activity_hub(t):
    """"?Open([[help]])" typed into the chat input opens the activity hub on "Điểm Danh"; its ranking
    tab and "Điểm Danh" again show Hero's attendance week, whose "Điểm danh" checks him in; "Close"
    closes the hub and Escape the bag"""
    # The player bar's "HoatDong" would open the ranking tab, but a click on the right part of the
    # 800 x 600 bar does not reach its buttons (as with "MarketOnline"): the window name "help" is
    # the other way in.
    before = t.log_mark()
    click(t.first, t.at(CHAT_INPUT))
    type_line(t.first, "?Open([[help]])")
    hub = t.window(t.hero, "activity-hub")
    for request in ("1 10 0", "2 0 0", "4 0 0", "7 0 0"):
        t.world.wait_for(r'recv 126 general-command 23 %s role="Hero"' % request, after=before)
    t.world.wait_for(r'sent 165 view-data name="mochoatdong_LoadViewData" data="1500 0 100 1 0 ', after=before)
    t.world.wait_for(r'sent 165 view-data name="diemdanh_LoadViewData" data="0 0 0 0 0 0 0 0 1 5 30 ', after=before)
    before = t.log_mark()
    click(t.first, t.at((hub[0] + HUB_RANKING_TAB[0], hub[1] + HUB_RANKING_TAB[1])))
    t.world.wait_for(r'recv 126 general-command 23 7 0 0 role="Hero"', after=before)
    before = t.log_mark()
    click(t.first, t.at((hub[0] + HUB_FIRST_TAB[0], hub[1] + HUB_FIRST_TAB[1])))
    t.world.wait_for(r'recv 126 general-command 23 1 10 0 role="Hero"', after=before)
    t.world.wait_for(r'sent 165 view-data name="diemdanh_LoadViewData" data="0 0 0 0 0 0 0 0 1 5 30 ', after=before)
    days = box_of(t.area, (hub[0] + HUB_DAYS[0], hub[1] + HUB_DAYS[1], hub[0] + HUB_DAYS[2], hub[1] + HUB_DAYS[3]))

    def week(shot):
        borders = len(shot.points([HUB_BOX], step=1, box=days, tolerance=8))
        return True if borders >= 600 else "no attendance grid on the screen (%d points)" % borders
    t.await_shot(t.first, "hero-attendance", week)
    before = t.log_mark()
    click(t.first, t.at((hub[0] + HUB_CHECK_IN[0], hub[1] + HUB_CHECK_IN[1])))
    t.world.wait_for(r'recv 126 general-command 23 1 1 0 role="Hero"', after=before)
    t.world.wait_for(r'sent 165 view-data name="diemdanh_LoadViewData" data="1 1 1 1 1 1 1 7 ', after=before)
    click(t.first, t.at((hub[0] + HUB_CLOSE[0], hub[1] + HUB_CLOSE[1])))
    t.await_state(t.hero, lambda s: "the hub is still shown" if shown_window(s, "activity-hub") else True,
                  "the activity hub closed")
    if shown_window(t.world.state(t.hero), "bag"):
        press(t.first, "Escape")
        t.await_state(t.hero, lambda s: "the bag is still shown" if shown_window(s, "bag") else True, "the bag closed")


def line_count(path):
    try:
        with open(path, encoding="latin-1") as f:
            return len(f.read().splitlines())
    except FileNotFoundError:
        return 0


def two_renderers(t):
    """Hero's client fell back to the software renderer, Mai's draws with Direct3D: the same world"""
    if "Represent2 Canvas.Init result=1" not in t.world.render_log(t.hero):
        raise Failure("Hero's render log has no software canvas:\n" + t.world.describe_client(t.hero))
    if "Represent2 Canvas.Init" in t.world.render_log(t.mai):
        raise Failure("Mai's client fell back to the software renderer:\n" + t.world.describe_client(t.mai))
    # The texture cache's trace is Direct3D's alone: its lines show that her frames went through it.
    trace = os.path.join(t.args.game_dir, "texture-cache-v2.csv")
    deadline = time.time() + WAIT_S
    while line_count(trace) < 2:   # its header and a line of figures
        if time.time() > deadline:
            raise Failure("Mai's client wrote no line into %s" % trace)
        time.sleep(0.5)
    counts = {role: colour_counts(t.first_world[role], t.seen[role]["area"]) for role in ("Hero", "Mai")}
    log("points on Hero's screen %s, on Mai's %s" % (counts["Hero"], counts["Mai"]))
    # Mai's view is wider: the quest notes' notice panel at the right may cover part of Bà Lão there
    # (world_view found him on both screens).
    del counts["Hero"]["Bà Lão"]
    for thing, on_hero in counts["Hero"].items():
        ratio = counts["Mai"][thing] / max(on_hero, 1)
        if not SAME_WORLD[0] <= ratio <= SAME_WORLD[1]:
            raise Failure("%s: %d points on Mai's screen, %d on Hero's (%.2f times, not within %s)"
                          % (thing, counts["Mai"][thing], on_hero, ratio, SAME_WORLD))


def mission_memory(t):
    """the game server's quest notes reach the mission memory in Hero's user folder"""
    t.world.wait_for(r'sent 116 script-action quest-target key="12"')
    path = os.path.join(t.args.hero_game_dir, "UserData", "demo", "MissionMemory.dat")
    deadline = time.time() + WAIT_S
    while True:
        ids = mission_ids(path)
        if isinstance(ids, list) and 12 in ids:
            log("Hero's mission memory holds the notes of ids %s" % ids)
            return
        if time.time() > deadline:
            raise Failure("%s: %s" % (path, ids if isinstance(ids, str) else "no note of id 12 (ids %s)" % ids))
        time.sleep(0.2)


def mission_ids(path):
    """The mission ids of the notes in a "MissionMemory.dat" (a 16-byte header: the magic bytes
    00 54 44 46, the extra block's size, the count, the version; the extra block; each note a
    32-byte head with its id at 20 and its text length L at 24, the text and 4 bytes), or what is
    wrong with it."""
    try:
        with open(path, "rb") as f:
            data = f.read()
    except FileNotFoundError:
        return "no file"
    if len(data) < 16 or data[:4] != b"\x00\x54\x44\x46":
        return "no mission memory header: %s" % data[:16].hex()
    extra, count, version = struct.unpack_from("<iii", data, 4)
    if version != 1:
        return "version %d" % version
    ids, at = [], 16 + extra
    for _ in range(count):
        if at + 32 > len(data):
            return "the file ends inside note %d of %d" % (len(ids) + 1, count)
        mission, length = struct.unpack_from("<ii", data, at + 20)
        ids.append(mission)
        at += 32 + length + 4
    return ids


# The quest notebook's panes (UiTaskNote.ini): the tree's and the detail's ground inside the frame.
NOTEBOOK_GROUND = (32, 35, 32)
NOTEBOOK_TREE = (15, 70, 235, 440)


def notebook(t):
    """the newcomer Hero has the quest notice panel; F6 opens the quest notebook on Dã Tẩu's
    history, which asks the server for the activities' counters; F6 closes it again"""
    t.window(t.hero, "noti-quest")
    before = t.log_mark()
    press(t.first, "F6")
    x, y, width, height = t.window(t.hero, "tasknote")
    t.await_state(t.hero, lambda s: True if any(re.match(r"tasknote 12 [1-9]", v) for v in s.get("quest", [])) else
                  "the notebook shows %s" % s.get("quest"), "the notebook on Dã Tẩu's history")
    t.world.wait_for(r'recv 126 general-command 23 4 1 0 role="Hero"', after=before)
    t.world.wait_for(r'sent 165 view-data name="infohoatdong_LoadViewData" data="12 0 5 2 2026 5 31 1"', after=before)
    tree = (x + NOTEBOOK_TREE[0], y + NOTEBOOK_TREE[1], x + NOTEBOOK_TREE[2], y + NOTEBOOK_TREE[3])

    def shown(shot):
        ground = len(shot.points([NOTEBOOK_GROUND], step=4, tolerance=4, box=box_of(t.area, tree)))
        return True if ground >= 1500 else "no notebook tree on the screen (%d points)" % ground
    t.await_shot(t.first, "hero-notebook", shown)
    press(t.first, "F6")
    t.await_state(t.hero, lambda s: True if not any(w.startswith("tasknote ") for w in s.get("window", [])) else
                  "the notebook is still shown", "the notebook closed")


def things_in_the_core(t):
    """Hero's values, money, things and left-hand skill reach the core"""
    # The maxima of demo-world.txt, or more by the magic attributes the sword's generation drew.
    for key, now, most in (("life", 320, 400), ("mana", 120, 150), ("stamina", 90, 100)):
        t.await_state(t.hero, gauge(key, now, most), "Hero's " + key)
    t.await_state(t.hero, values("money", ["1250"]), "Hero's money")
    t.await_state(t.hero, values("item", ["worn Kiếm cấp 2", "worn Y phục vải cấp 2", "bag 0,0 Kim sáng dược cấp 1 x3",
                                          "bag 1,0 Ngọc linh tán cấp 1 x12", "bag 2,0 Bộ áo lụa cấp 1",
                                          "bag 4,0 Giày cấp 1", "bag 6,0 Kim sáng dược cấp 2 x5"]), "Hero's things")
    # The sword's basic attack (skill 2), which the skill list holds, is his left-hand skill.
    t.await_state(t.hero, values("left-skill", ["2"]), "Hero's left-hand skill")
    t.world.wait_for(r'sent 69 skill-list count=6 skills=1:1,2:1,150:1,151:1,152:1,153:1')
    t.await_state(t.mai, values("item", ["worn Y phục vải cấp 1", "bag 0,0 Kim sáng dược cấp 1 x5"]), "Mai's things")
    # Neither has a messenger or a chat room: the chat pads join no numbered channel but their guild's
    # (Bang Demo's id, 7).
    joins = [line for line in t.world.read_log() if "join-channel" in line]
    numbered = [line for line in joins if re.search(r'name="-?\d+"', line)]
    if not joins or any('name="7"' not in line for line in numbered) or not numbered:
        raise Failure("the chat pads joined channels of no messenger or chat room, or not the guild's: %s" % joins)
    t.await_shot(t.first, "hero-values", lambda shot: True)


def status_window(t):
    """F1 shows Hero's sheet with his name and level; Ctrl+click on "AddStrength" spends a point"""
    click(t.first, t.at(HEADER_CAPTION))
    press(t.first, "F1")
    t.await_state(t.hero, values("text", ["status Hero 10 5"]), "Hero's status window with his 5 points")
    status = t.window(t.hero, "status")

    def sheet(shot):
        panel = len(shot.points([STATUS_PANEL], step=4, box=box_of(t.area, (status[0], status[1], status[0] + status[2],
                                                                             status[1] + status[3]))))
        name = box_of(t.area, (status[0] + STATUS_NAME[0], status[1] + STATUS_NAME[1], status[0] + STATUS_NAME[2],
                               status[1] + STATUS_NAME[3]))
        letters = len(shot.points([ROLE_NAME], step=1, box=name, tolerance=24))
        return True if panel >= 1000 and letters >= 20 else \
            "no status window with a name (%d, %d points)" % (panel, letters)
    t.await_shot(t.first, "hero-status", sheet)
    before = t.log_mark()
    click(t.first, t.at((status[0] + STATUS_ADD_STRENGTH[0], status[1] + STATUS_ADD_STRENGTH[1])), holding="ctrl")
    t.world.wait_for(r'recv 88 add-attribute kind=0 count=1 role="Hero"', after=before)
    t.world.wait_for(r'sent 109 attribute kind=0 value=21 points=4', after=before)
    t.await_state(t.hero, values("text", ["status Hero 10 4"]), "the point spent on Hero's sheet")
    press(t.first, "Escape")
    t.await_state(t.hero, lambda s: "the status window is still shown" if any(
        w.startswith("status ") for w in s.get("window", [])) else True, "the status window closed")


def outfit_page(t):
    """F1 and "Utils_Button" show the outfit page with the server's state; a priced helm's "BuyButton" asks the server; Escape closes"""
    before = t.log_mark()
    press(t.first, "F1")
    status = t.window(t.hero, "status")
    click(t.first, t.at((status[0] + STATUS_UTILS[0], status[1] + STATUS_UTILS[1])))
    page = t.window(t.hero, "skin")
    t.world.wait_for(r'recv 126 general-command 23 9 1 0 role="Hero"', after=before)
    t.world.wait_for(r'view-data name="uiSkin_LoadViewData" data="OWNED 2 3"', after=before)

    def stage(shot):
        box = box_of(t.area, (page[0] + SKIN_STAGE[0], page[1] + SKIN_STAGE[1], page[0] + SKIN_STAGE[2],
                              page[1] + SKIN_STAGE[3]))
        filled = len(shot.points([SKIN_STAGE_COLOUR], step=4, box=box, tolerance=6))
        return True if filled >= 1500 else "no outfit page's stage (%d points)" % filled
    t.await_shot(t.first, "hero-outfits", stage)
    before = t.log_mark()
    click(t.first, t.at((page[0] + SKIN_HELM_GROUP[0], page[1] + SKIN_HELM_GROUP[1])))
    click(t.first, t.at((page[0] + SKIN_BUY[0], page[1] + SKIN_BUY[1])))
    t.world.wait_for(r'recv 126 general-command 23 10 10000 2 role="Hero"', after=before)
    press(t.first, "Escape")
    t.await_state(t.hero, lambda s: "the outfit page is still shown" if any(
        w.startswith(("skin ", "status ")) for w in s.get("window", [])) else True, "the outfit page closed")


def skill_sheet(t):
    """F3 shows Hero's skills, a captioned row a group; a skill raised by a point reaches the server; Escape closes the sheet"""
    press(t.first, "F3")
    sheet = t.window(t.hero, "skills")
    in_row = lambda rect, row: box_of(t.area, (sheet[0] + rect[0], sheet[1] + rect[1] + row * SKILL_ROW,
                                               sheet[0] + rect[2], sheet[1] + rect[3] + row * SKILL_ROW))

    def two_rows(shot):
        # The sword art's row first, the support skill's after it; the other two rows have no caption.
        captions = [len(shot.points([CAPTION], step=1, box=in_row(SKILL_CAPTION, row))) for row in range(4)]
        icons = [len(shot.points([icon], box=in_row(SKILL_BOX, row))) for row, icon in ((0, SWORD_ICON), (1, STEP_ICON))]
        good = min(captions[:2]) >= 20 and max(captions[2:]) == 0 and min(icons) >= 20
        return True if good else "not two captioned rows of skills (captions %s, icons %s)" % (captions, icons)
    t.await_shot(t.first, "hero-skills", two_rows)
    # The first skill's box asks how many levels to add; its "1" confirmed by the OK button (Enter
    # would also give the chat line the keys), one point goes.
    before = t.log_mark()
    box = in_row(SKILL_BOX, 0)
    click(t.first, ((box[0] + box[2]) // 2, (box[1] + box[3]) // 2))
    number = t.window(t.hero, "text-input")
    click(t.first, t.at((number[0] + INPUT_OK[0], number[1] + INPUT_OK[1])))
    t.world.wait_for(r'recv 89 add-skill-level size=9 skill=150 count=1(?!\d)', after=before)
    t.world.wait_for(r'sent 110 skill id=150 level=2 points=2', after=before)
    press(t.first, "Escape")
    t.await_state(t.hero, lambda s: "the sheet is still shown" if any(w.startswith("skills ") for w in s.get("window", []))
                  else True, "the sheet closed")


def choose_on_mai(t, text, tries=1):
    """Shift+right click on Mai on Hero's screen and the item of the player menu with the text. The menu
    is made at the click from her state as Hero's client knows it: with more tries, a menu without the
    item is closed (Escape) and asked for again."""
    def item_of(state):
        for line in state.get("menu", []):
            words = line.split(" ", 5)
            if len(words) == 6 and words[5] == text:
                return tuple(int(w) for w in words[1:5])
        return "no \"%s\" in the player menu (%s)" % (text, state.get("menu"))
    # The held Shift goes to the window last clicked (the clients share one desktop): Hero's
    # header bar takes the keys back first.
    click(t.first, t.at(HEADER_CAPTION))
    for attempt in range(tries):
        click(t.first, t.seen["Hero"]["other"], holding="shift", button=3)
        if attempt == tries - 1:
            item = t.await_state(t.hero, item_of, "the player menu over Mai")
            break
        menu = t.await_state(t.hero, lambda s: s.get("menu") or "no player menu", "the player menu over Mai")
        item = item_of({"menu": menu})
        if not isinstance(item, str):
            break
        press(t.first, "Escape")
        t.await_state(t.hero, lambda s: "the player menu is still shown" if s.get("menu") else True,
                      "the player menu closed")
    click(t.first, t.at((item[0] + item[2] // 2, item[1] + item[3] // 2)))


def equipment_view(t):
    """Shift+right click on Mai and "Tin tức" in the player menu show her equipment under her name; Escape closes it"""
    before = t.log_mark()
    choose_on_mai(t, VIEW_EQUIPMENT)
    # The server finds Mai by the id of the request and answers with her worn things.
    t.world.wait_for(r'recv 116 view-equipment id=\d+ name="Mai" role="Hero"', after=before)
    t.world.wait_for(r'sent 149 equipment-view id=\d+ role="Mai"', after=before)
    t.await_state(t.hero, values("text", ["equipment-view Mai"]), "Mai's equipment in Hero's view")
    view = t.window(t.hero, "equipment-view")

    def named(shot):
        name = box_of(t.area, (view[0] + VIEW_NAME[0], view[1] + VIEW_NAME[1], view[0] + VIEW_NAME[2],
                               view[1] + VIEW_NAME[3]))
        letters = len(shot.points([ROLE_NAME], step=1, box=name, tolerance=24))
        return True if letters >= 12 else "no name in the equipment view (%d points)" % letters
    t.await_shot(t.first, "hero-views-mai", named)
    press(t.first, "Escape")
    t.await_state(t.hero, lambda s: "the equipment view is still shown" if any(
        w.startswith("equipment-view ") for w in s.get("window", [])) else True, "the equipment view closed")


def guild_window(t):
    """The header bar's "Player_Faction" shows Hero's guild "Bang Demo"; "BtnMemberList" asks the server for the first page of members and lists Mai online; Escape closes it"""
    before = t.log_mark()
    click(t.first, t.at(HEADER_FACTION))
    window = t.window(t.hero, "tong")
    t.world.wait_for(r'recv 253 guild-info id=\d+ role="Hero"', after=before)
    t.await_state(t.hero, values("text", ["tong Bang Demo Hero"]), "Hero's guild and its master")
    before = t.log_mark()
    click(t.first, t.at((window[0] + TONG_MEMBER_TAB[0], window[1] + TONG_MEMBER_TAB[1])))
    t.world.wait_for(r'recv 253 member-page list=0 start=0 role="Hero"', after=before)
    t.world.wait_for(r'sent 253 member-page name="Bang Demo" start=0 members=Mai:online', after=before)
    t.await_state(t.hero, values("text", ["tong-line 1.Mai Bang Demo online"]), "Mai online in the member list")

    def listed(shot):
        box = box_of(t.area, (window[0] + TONG_LIST[0], window[1] + TONG_LIST[1], window[0] + TONG_LIST[2],
                              window[1] + TONG_LIST[3]))
        online = len(shot.points([TONG_ONLINE], step=1, box=box, tolerance=24))
        return True if online >= 20 else "no online member in the list (%d points)" % online
    t.await_shot(t.first, "hero-guild", listed)
    press(t.first, "Escape")
    t.await_state(t.hero, lambda s: "the guild window is still shown" if any(
        w.startswith("tong ") for w in s.get("window", [])) else True, "the guild window closed")


def answer_in_message_centre(t, kind, answered=None, after=0):
    """Mai clicks the message centre's icon of the message kind (7 a team invitation, 12 a trade
    request) once it has landed (a click on the centre's row beside its icons would walk her
    away), again while its question does not show, then the question's "Đồng ý!".
    `answered`: a server log line after `after` telling that she answered by herself."""
    area = t.seen["Mai"]["area"]
    deadline = time.time() + WAIT_S
    while time.time() < deadline:
        if answered and any(re.search(answered, line) for line in t.world.read_log()[after:]):
            return
        icons = [line.split() for line in t.world.state(t.mai).get("message-icon", [])]
        icons = [[int(v) for v in icon[1:5]] for icon in icons if icon[0] == str(kind)]
        if not icons:
            time.sleep(0.2)
            continue
        x, y, w, h = icons[0]
        click(t.second, t.at((x + w // 2, y + h // 2), area))
        for _ in range(10):
            accept = [w for w in t.world.state(t.mai).get("window", []) if w.startswith("question-accept ")]
            if accept:
                x, y, w, h = (int(v) for v in accept[0].split()[1:5])
                click(t.second, t.at((x + w // 2, y + h // 2), area))
                return
            time.sleep(0.2)
    raise Failure("no question of kind %d from Mai's message centre" % kind)


def gone(name):
    """A state check: no window of the name is shown."""
    return lambda s: "the %s window is still shown" % name if any(
        w.split()[0] == name for w in s.get("window", [])) else True


def team_and_trade(t):
    """Hero invites Mai from the team window (F4); she accepts, both team bars show two rows; she opens for trade, Hero's menu asks her, she accepts, his 100 in "SelfMoney" reaches her trade window once; Esc ends it, "Dismiss" the team"""
    press(t.first, "F4")
    team = t.window(t.hero, "team")
    before = t.log_mark()
    click(t.first, t.at((team[0] + TEAM_NEARBY_FIRST[0], team[1] + TEAM_NEARBY_FIRST[1])))
    click(t.first, t.at((team[0] + TEAM_INVITE[0], team[1] + TEAM_INVITE[1])))
    t.world.wait_for(r'recv 79 team-create created=yes role="Hero"', after=before)
    t.world.wait_for(r'recv 104 team-invite id=\d+ name="Mai" sent=yes role="Hero"', after=before)
    press(t.first, "Escape")
    # Mai's automatic play (its team page's settings, loaded at log-in) may accept the invitation by
    # itself; otherwise she answers in her message centre.
    accepted = r'recv 106 team-answer captain=\d+ accepted=yes invited=yes joined=yes role="Mai"'
    answer_in_message_centre(t, TEAM_INVITATION, accepted, before)
    joined, _ = t.world.wait_for(accepted, after=before)
    for client in (t.hero, t.mai):
        t.await_state(client, values("text", ["team-bar-row Hero", "team-bar-row Mai"]), "two rows in the team bar")

    area = t.seen["Mai"]["area"]
    click(t.second, t.at(HEADER_EXCHANGE, area))
    t.world.wait_for(r'recv 98 trade-open ready=yes role="Mai"', after=joined)
    # Hero's menu offers the trade once his client has her state.
    _, hero_line = t.world.wait_for(r'^game \d+ recv .*role="Hero"')
    hero_link = hero_line.split()[1]
    t.world.wait_for(r'^game %s sent 119 special-state id=\d+ state=2' % hero_link, after=joined)
    choose_on_mai(t, TRADE, tries=3)
    t.world.wait_for(r'recv 100 trade-invite id=\d+ kind=0 sent=yes role="Hero"', after=joined)
    answer_in_message_centre(t, TRADE_REQUEST)
    t.world.wait_for(r'recv 113 trade-reply from=\d+ accepted=yes asked=yes started=yes role="Mai"', after=joined)
    trade = t.window(t.hero, "trade")
    t.window(t.mai, "trade")
    offered = t.log_mark()
    click(t.first, t.at((trade[0] + TRADE_SELF_MONEY[0], trade[1] + TRADE_SELF_MONEY[1])))
    type_text(t.first, "100")
    t.world.wait_for(r'recv 101 trade-money amount=100 taken=yes role="Hero"', after=offered)
    t.await_state(t.mai, lambda s: True if any(line.startswith("trade-other-money 100") for line in s.get("text", []))
                  else "Hero's offer is not in Mai's trade window (%s)" % s.get("text"), "Hero's 100 with Mai")
    # Mai's screen: the team bar's two rows and Hero's 100 in her trade window.
    t.await_shot(t.second, "mai-team-and-trade", lambda shot: True)

    press(t.first, "Escape")
    t.world.wait_for(r'trade-end done=no by=cancelled role="Hero"', after=offered)
    for client in (t.hero, t.mai):
        t.await_state(client, gone("trade"), "the trade window closed")
    offers = [line for line in t.world.read_log()[offered:] if re.search(r'recv 101 trade-money .*role="Hero"', line)]
    if len(offers) != 1:
        raise Failure("Hero's offer went %d times: %s" % (len(offers), offers))
    # Mai closes for trade, so that no trade sign covers her figure on Hero's later screens.
    closed = t.log_mark()
    click(t.second, t.at(HEADER_EXCHANGE, area))
    t.world.wait_for(r'recv 99 trade-close role="Mai"', after=closed)
    t.world.wait_for(r'^game %s sent 119 special-state id=\d+ state=0' % hero_link, after=closed)

    # The team ends, so that no team bar covers what the later steps look at. Mai's click took the
    # keys; Hero's header bar takes them back.
    click(t.first, t.at(HEADER_CAPTION))
    press(t.first, "F4")
    team = t.window(t.hero, "team")
    before = t.log_mark()
    click(t.first, t.at((team[0] + TEAM_DISMISS[0], team[1] + TEAM_DISMISS[1])))
    t.world.wait_for(r'recv 83 team-leave-request in-team=yes role="Hero"', after=before)
    for client in (t.hero, t.mai):
        t.await_state(client, gone("team-bar"), "the team bar gone")
    press(t.first, "Escape")
    t.await_state(t.hero, gone("team"), "the team window closed")


def life_skill(t):
    """The sheet's life-skill button opens the life-skill window; Khoáng thạch at level 1 crafts after its progress bar, the server takes the request; Escape closes it"""
    press(t.first, "F3")
    sheet = t.window(t.hero, "skills")
    click(t.first, t.at((sheet[0] + SHEET_LIFE_SKILL[0], sheet[1] + SHEET_LIFE_SKILL[1])))
    window = t.window(t.hero, "lifeskill")
    before = t.log_mark()
    for point in (LIFE_CATEGORY, LIFE_FIRST_LEVEL, LIFE_CRAFT):
        click(t.first, t.at((window[0] + point[0], window[1] + point[1])))

    def progress(shot):
        bar = box_of(t.area, (window[0] + LIFE_PROGRESS[0], window[1] + LIFE_PROGRESS[1], window[0] + LIFE_PROGRESS[2],
                              window[1] + LIFE_PROGRESS[3]))
        filled = len(shot.points([PROGRESS_FILL], step=1, box=bar))
        return True if filled >= 100 else "no progress on the bar (%d points)" % filled
    t.await_shot(t.first, "hero-life-skill", progress)
    # Element 0, level 1 and a batch of one in the thousands.
    t.world.wait_for(r'recv 126 general-command 23 28 60 1001 role="Hero"', after=before)
    t.world.wait_for(r'view-data name="lifeskill_LoadViewData" data="1"', after=before)
    t.await_state(t.hero, values("item", ["bag 0,3 Quặng thô cấp 1"]), "one piece of ore taken")
    press(t.first, "Escape")
    t.await_state(t.hero, lambda s: "a window is still shown" if any(
        w.split()[0] in ("lifeskill", "skills") for w in s.get("window", [])) else True, "the life-skill window closed")


def walk(t):
    """a click makes Hero walk; the server and Mai see it"""
    # North-east of Hero's figure, on open ground away from the chat pane in the bottom-left corner.
    own = t.seen["Hero"]["own"]
    before = t.log_mark()
    click(t.first, (own[0] + 160, own[1] - 40))
    _, line = t.world.wait_for(r'recv 7[56] (walk|run) .*role="Hero"', after=before)
    log("the server saw: " + line)
    x, y = int(re.search(r" x=(-?\d+)", line).group(1)), int(re.search(r" y=(-?\d+)", line).group(1))
    t.world.wait_for(r"sent 8[45] npc-(walk|run) id=\d+ x=%d y=%d" % (x, y), after=before)

    def moved(figure, start, area):
        def check(shot):
            points = shot.points([figure], box=(area[0], area[1], area[0] + 800, area[1] + 536))
            if len(points) < 40:
                return "the figure is gone"
            now = centre_of(points)
            if abs(now[0] - start[0]) + abs(now[1] - start[1]) < 24:
                return "the figure has not moved from %s" % str(start)
            return now
        return check
    # Hero's own view follows him: the NPC moves across his screen; on Mai's screen Hero moves.
    _, npc_now = t.await_shot(t.first, "hero-walked", moved(MERCHANT, t.seen["Hero"]["npc"], t.area))
    log("on Hero's screen the NPC went from %s to %s" % (t.seen["Hero"]["npc"], npc_now))
    _, hero_now = t.await_shot(t.second, "mai-saw-walk", moved(MAN, t.seen["Mai"]["other"], t.seen["Mai"]["area"]))
    log("on Mai's screen Hero went from %s to %s" % (t.seen["Mai"]["other"], hero_now))


def walk_to_cell(t, x, y):
    """Types the cell into the mini map's coordinates; the server sees Hero set off for it."""
    mini_map = t.window(t.hero, "mini-map")
    click(t.first, t.at((mini_map[0] + MINI_MAP_POS_X[0], mini_map[1] + MINI_MAP_POS_X[1])))
    t.window(t.hero, "text-input")
    type_text(t.first, "%d,%d" % (x, y))
    before = t.log_mark()
    press(t.first, "Return")
    # The cell's corner in map units (256 by 512 a cell); a walk still under way from the step
    # before goes elsewhere.
    _, line = t.world.wait_for(r'recv 7[56] (walk|run) x=%d y=%d .*role="Hero"' % (x * 256, y * 512), after=before)
    log("the server saw: " + line)


def walk_to_typed_place(t):
    """Hero types a place into the mini map's coordinates and walks there"""
    walk_to_cell(t, *TYPED_PLACE)
    t.await_shot(t.first, "hero-typed-place", lambda shot: True)


def world_map(t):
    """the world map button shows the baked cave map with the guild's flag; Go asks for Đồng Cỏ"""
    mini_map = t.window(t.hero, "mini-map")
    click(t.first, t.at((mini_map[0] + MINI_MAP_WORLD[0], mini_map[1] + MINI_MAP_WORLD[1])))
    cave = t.window(t.hero, "cave-map")
    area = (cave[0] + MAP_AREA[0], cave[1] + MAP_AREA[1])
    flag = t.at((area[0] + VAN_KHE_FLAG[0], area[1] + VAN_KHE_FLAG[1]))

    def flagged(shot):
        points = shot.points([GUILD_FLAG], box=(flag[0], flag[1], flag[0] + 26, flag[1] + 28))
        return True if len(points) >= 10 else "no guild flag over Vân Khê (%d points)" % len(points)
    t.await_shot(t.first, "hero-cave-map", flagged)
    click(t.first, t.at((area[0] + DONG_CO[0], area[1] + DONG_CO[1])))
    before = t.log_mark()
    click(t.first, t.at((cave[0] + MAP_GO[0], cave[1] + MAP_GO[1])))
    _, line = t.world.wait_for(r'recv 126 general-command 30 2 0 0 role="Hero"', after=before)
    log("the server saw: " + line)

    def closed(state):
        shown = [line for line in state.get("window", []) if line.startswith("cave-map")]
        return True if not shown else "the cave map is still open"
    t.await_state(t.hero, closed, "the cave map closing")


def chat(t):
    """a private line and a channel line typed by Hero reach Mai's chat pane"""
    area_b = t.seen["Mai"]["area"]
    pane = lambda shot: shot.data_box(area_b[0] + CHAT_PANE[0], area_b[1] + CHAT_PANE[1],
                                      area_b[0] + CHAT_PANE[2], area_b[1] + CHAT_PANE[3])
    for line, pattern in (("&City Chao ca lang", r'recv 251 channel-chat channel=\d+ from="Hero" text="Chao ca lang"'),
                          ("/Mai Xin chao Mai", r'recv 251 private-chat from="Hero" to="Mai" online=1 text="Xin chao Mai"')):
        before = t.log_mark()
        quiet = pane(t.second.shot(t.shot_path("mai-pane")))
        click(t.first, t.at(CHAT_INPUT))
        type_line(t.first, line)
        t.world.wait_for(pattern, after=before)
        t.world.wait_for(r"sent 251 (private|channel)-line .*from=\"Hero\"", after=before)

        def arrived(shot):
            changed = sum(1 for a, b in zip(pane(shot), quiet) if a != b)
            return True if changed >= 60 else "Mai's chat pane shows nothing new (%d bytes)" % changed
        t.await_shot(t.second, "mai-chat", arrived)
        log("Hero's line %r reached Mai's chat pane" % line)


def friend_list(t):
    """F5 shows Hero's friend list with Mai online in the default group; each client asked the server for its list; Escape closes it"""
    for role in ("Hero", "Mai"):
        t.world.wait_for(r'recv 252 friend-list-request role="%s"' % role)
    # The chat input keeps the keys after a line; the header bar's caption takes them back.
    click(t.first, t.at(HEADER_CAPTION))
    press(t.first, "F5")
    window = t.window(t.hero, "friends")
    members = box_of(t.area, (window[0] + FRIEND_MEMBERS[0], window[1] + FRIEND_MEMBERS[1],
                              window[0] + FRIEND_MEMBERS[2], window[1] + FRIEND_MEMBERS[3]))

    def online(shot):
        letters = len(shot.points([FRIEND_ONLINE], step=1, box=members, tolerance=24))
        offline = len(shot.points([FRIEND_OFFLINE], step=1, box=members))
        return True if letters >= 10 and offline == 0 else \
            "no online row alone in the friend list (%d online, %d offline points)" % (letters, offline)
    t.await_shot(t.first, "hero-friends", online)
    press(t.first, "Escape")
    t.await_state(t.hero, lambda s: "the friend list is still shown" if any(
        w.startswith("friends ") for w in s.get("window", [])) else True, "the friend list closed")


def open_dialog(t, colour, npc_id, what, others=lambda shot: []):
    """Clicks the NPC of the colour, once it stands still on Hero's screen with none of the
    figures `others(shot)` finds in line with it, and awaits its dialog from the server and on
    the screen."""
    npc_now = standing(t, colour, what + "-stands", others)
    before = t.log_mark()
    click(t.first, npc_now)
    t.world.wait_for(r'recv 103 dialog-request .*npc=%d known=yes' % npc_id, after=before)
    t.world.wait_for(r'sent 116 script-action dialog npc=%d' % npc_id, after=before)
    t.await_shot(t.first, what + "-dialog", lambda shot: True if dialog_panel(t, shot) >= 6000 else
                 "no dialog window (%d points)" % dialog_panel(t, shot))


def standing(t, colour, what, others=lambda shot: []):
    """The centre of the figure of the colour on Hero's screen, once it stands still there with
    none of the figures `others(shot)` finds in line with it."""
    last = [None]

    def still(shot):
        points = shot.points([colour], tolerance=8)
        now = centre_of(points) if len(points) >= 40 else None
        steady, last[0] = now is not None and now == last[0], now
        if steady and any(lies_within(now, other, IN_LINE) for other in others(shot)):
            return "another figure stands in line with the NPC"
        return now if steady else "the NPC is not still on the screen"
    return t.await_shot(t.first, what, still)[1]


def dialog_panel(t, shot):
    """About 10000 points of the panel show the NPC's dialog; the figures' shadows alone make some 700."""
    return len(shot.points([PANEL], step=4, box=box_of(t.area, DIALOG_PANEL)))


def answer(t, number, what, covered=False):
    """Clicks answer `number` of the dialog on Hero's screen; the server hears it, the window closes.
    `covered`: the answer opens a window over the dialog's place, so only the state report can tell."""
    before = t.log_mark()
    click(t.first, t.at((ANSWERS[0] + 30, ANSWERS[1] + number * ANSWER_LINE + ANSWER_LINE // 2)))
    t.world.wait_for(r'recv 96 answer size=9 number=%d kind=1' % number, after=before)
    t.await_state(t.hero, lambda state: "the dialog is still open" if any(
        w.startswith("dialog ") for w in state.get("window", [])) else True, "the dialog closed")
    t.await_shot(t.first, what, lambda shot: True if covered or dialog_panel(t, shot) < 2000 else
                 "the dialog window is still shown (%d points)" % dialog_panel(t, shot))
    return before


def npc_dialog(t):
    """Bà Lão's dialog opens at a click; its answer "Tạm biệt" reaches the server"""
    open_dialog(t, MERCHANT, 5000, "hero-ba-lao")
    answer(t, 1, "hero-answered")


def bag(t):
    """F2 opens Hero's bag: "Ao" dims all but the silk clothes; it sorts, splits a stack, Esc closes it"""
    press(t.first, "F2")
    x, y, _, _ = t.window(t.hero, "bag")
    inside = lambda point: t.at((x + point[0], y + point[1]))

    def cells(left, top, width, height):
        corner = inside((BAG_GRID[0] + left * BAG_CELL, BAG_GRID[1] + top * BAG_CELL))
        return corner + (corner[0] + width * BAG_CELL, corner[1] + height * BAG_CELL)

    def colours(shot):
        return (len(shot.points([RED_MEDICINE], step=1, box=cells(0, 0, 1, 1))),
                len(shot.points([SILK], step=1, box=cells(2, 0, 2, 3))))
    _, shown = t.await_shot(t.first, "hero-bag", lambda shot: colours(shot) if min(colours(shot)) >= 20 else
                            "the medicine and the clothes are not shown (%d, %d points)" % colours(shot))
    click(t.first, inside(BAG_SEARCH))
    type_text(t.first, "Ao")

    def dimmed(shot):
        red, silk = colours(shot)
        return True if red < shown[0] // 4 and silk >= shown[1] * 3 // 4 else \
            "the medicine is not dimmed or the clothes are (%d of %d, %d of %d points)" % (red, shown[0], silk, shown[1])
    t.await_shot(t.first, "hero-bag-searched", dimmed)
    before = t.log_mark()
    click(t.first, inside(BAG_SORT))
    t.world.wait_for(r'recv 126 general-command 23 804 -3 0 role="Hero"', after=before)
    # Shift and a click on the five stronger potions open the split dialog, whose Enter takes one
    # off into the hand; a click on an empty cell puts it down there.
    five = inside((BAG_GRID[0] + 6 * BAG_CELL + BAG_CELL // 2, BAG_GRID[1] + BAG_CELL // 2))
    click(t.first, five, holding="shift")
    t.window(t.hero, "split")
    press(t.first, "Return")
    t.world.wait_for(r'recv 131 split-item id=\d+ count=1 flag=0$', after=before)
    click(t.first, inside((BAG_GRID[0] + BAG_CELL // 2, BAG_GRID[1] + 6 * BAG_CELL + BAG_CELL // 2)))
    t.world.wait_for(r'recv 92 move-item from=3:0,6 to=3:0,6 role="Hero"', after=before)
    t.await_state(t.hero, values("item", ["bag 6,0 Kim sáng dược cấp 2 x4", "bag 0,6 Kim sáng dược cấp 2"]),
                  "the potions split")
    press(t.first, "Escape")
    t.await_state(t.hero, lambda state: True if not any(w.startswith("bag ") for w in state.get("window", [])) else
                  "the bag is still shown", "the bag closed")
def npc_browser(t):
    """"gm_npc" in Hero's chat input opens the NPC browser on the generated templates; a click on the
    first cell asks the server about its template; Escape closes the browser"""
    click(t.first, t.at(CHAT_INPUT))
    type_line(t.first, "gm_npc")
    x, y, width, height = t.window(t.hero, "review-npc")

    def grid(shot):
        cells = len(shot.points([NPC_CELL_GROUND], step=4, box=box_of(t.area, (x, y, x + width, y + height))))
        return True if cells >= 5000 else "no grid of cells in the browser (%d points)" % cells
    t.await_shot(t.first, "hero-npc-browser", grid)
    before = t.log_mark()
    click(t.first, t.at((x + (NPC_CELL[0] + NPC_CELL[2]) // 2, y + (NPC_CELL[1] + NPC_CELL[3]) // 2)))
    t.world.wait_for(r'recv 126 general-command 23 29 0 0 role="Hero"', after=before)
    press(t.first, "Escape")
    t.await_state(t.hero, lambda s: "the browser is still shown" if any(
        w.startswith("review-npc ") for w in s.get("window", [])) else True, "the browser closed")


def pipe_control(t, *words):
    """Runs the automatic-play controller in Hero's prefix with his process id (his diagnostics
    log's name); its output."""
    match = re.search(r"TQ-client-(\d+)\.log$", t.world.diagnostics_log(t.hero) or "")
    if not match:
        raise Failure("Hero's diagnostics log names no process id")
    env = dict(os.environ, DISPLAY=t.first.name, WINEDEBUG="-all")
    env.update(t.args.wine_env)
    done = subprocess.run(["wine", t.args.pipe_control, match.group(1)] + list(words), env=env,
                          capture_output=True, text=True, timeout=60)
    if done.returncode != 0:
        raise Failure("AutoPipeControl %s: exit %d: %s" % (" ".join(words), done.returncode, done.stderr.strip()))
    return done.stdout


def pipe_set(t, kind, index, value):
    """The controller's command of a type with its index and value, queued by Hero's client."""
    words = ["set", str(kind), str(index), str(value)]
    reply = pipe_control(t, *words).strip()
    if reply != "queued":
        raise Failure("%s: %s" % (" ".join(words), reply))


def quest_chain(t):
    """the controller switches on Hero's quest chain in Vân Khê: he walks to Dã Tẩu, takes a money quest, hands it in and takes a reward in the reward window"""
    before = t.log_mark()
    for index, value in enumerate((1, 52096, 206144)):   # the town point: Vân Khê
        pipe_set(t, 217, index, value)
    pipe_set(t, 105, 0, 1)   # money quests
    pipe_set(t, 100, 0, 1)   # the chain
    deadline = time.time() + 40
    for pattern, shot in ((r'recv 126 general-command 11 1 1 0 role="Hero"', None),
                          (r'quest accept role="Hero"', "hero-quest-accepted"),
                          (r'recv 126 general-command 11 1 2 0 role="Hero"', None),
                          (r'recv 137 reward-chosen choice=\d+ role="Hero"', None)):
        t.world.wait_for(pattern, max(0, deadline - time.time()), after=before)
        if shot:
            t.await_shot(t.first, shot, lambda shot: True)
    pipe_set(t, 100, 0, 0)
    # The chain, going on, may have opened the next quest's dialog: its "Thôi" closes it.
    try:
        t.await_state(t.hero, lambda s: True if any(w.startswith("dialog ") for w in s.get("window", [])) else
                      "no dialog", "Dã Tẩu's dialog", timeout=3)
        left_open = True
    except Failure:
        left_open = False
    if left_open:
        answer(t, 1, "hero-datau-bye")
    # Back to where he entered, as the steps after this one expect: a typed cell on the way, from
    # which Bà Lão is in view, then a click where she has moved on his screen since he entered.
    walk_to_cell(t, *BACK_FROM_QUEST)
    ba_lao = standing(t, MERCHANT, "hero-back-on-the-way")
    own, seen = t.seen["Hero"]["own"], t.seen["Hero"]["npc"]
    click(t.first, (own[0] + ba_lao[0] - seen[0], own[1] + ba_lao[1] - seen[1]))
    standing(t, MERCHANT, "hero-back")


def automatic_play(t):
    """the controller beside Hero's client turns his automatic play off and on again"""
    def snapshot():
        text = pipe_control(t, "state")
        flags = re.search(r"^flags (0x[0-9a-f]+)", text, re.M)
        fields = {key: re.search(r"^%s (.*?)\s*$" % key, text, re.M) for key in ("map", "name")}
        if not flags or not all(fields.values()):
            raise Failure("the controller's state lacks map, flags or name: %r" % text)
        return int(flags.group(1), 16), fields["map"].group(1), fields["name"].group(1)

    def sign(shot):
        own = t.seen["Hero"]["own"]
        return len(shot.points([AUTO_SIGN], step=1, box=(own[0] - 80, own[1] - 260, own[0] + 80, own[1] + 40)))

    # The shell switches automatic play on as Hero enters the world.
    flags, map_id, name = snapshot()
    if not flags & 1 or map_id != "1" or name != "Hero":
        raise Failure("the snapshot says flags 0x%08x, map %s, name %s" % (flags, map_id, name))
    t.await_shot(t.first, "hero-auto-on", lambda shot: True if sign(shot) >= 8 else
                 "no automatic-play sign over Hero (%d points)" % sign(shot))
    for value, on, what in ((0, False, "hero-auto-off"), (1, True, "hero-auto-on-again")):
        reply = pipe_control(t, "set", "1", "0", str(value)).strip()
        if reply != "queued":
            raise Failure("set 1 0 %d: %s" % (value, reply))
        deadline = time.time() + WAIT_S
        while bool(snapshot()[0] & 1) != on:
            if time.time() > deadline:
                raise Failure("after set 1 0 %d the snapshot's bit 0 stays %d" % (value, not on))
            time.sleep(0.3)
        t.await_shot(t.first, what, lambda shot: True if (sign(shot) >= 8) == on else
                     "the automatic-play sign over Hero %s (%d points)" % ("is missing" if on else "is still shown",
                                                                          sign(shot)))
        log("set 1 0 %d: automatic play %s" % (value, "on" if on else "off"))


def open_auto_play(t, what):
    """The player bar's "AutoBtn" shows the automatic-play window on its recovery page; its rectangle."""
    bar = t.window(t.hero, "player-bar")
    click(t.first, t.at((bar[0] + PLAYER_BAR_AUTO[0], bar[1] + PLAYER_BAR_AUTO[1])))
    x, y, width, height = t.window(t.hero, "auto-play")

    def panel(shot):
        points = len(shot.points([AUTO_PANEL], step=4, box=box_of(t.area, (x, y, x + width, y + height))))
        return True if points >= 2000 else "no automatic-play window (%d points)" % points
    t.await_shot(t.first, what, panel)
    return x, y, width, height


def close_auto_play(t, window, *keys):
    """"CloseText" closes the automatic-play window, which saves Hero's settings with the lines
    given; the name of the dated backup beside them."""
    click(t.first, t.at((window[0] + AUTO_CLOSE[0], window[1] + AUTO_CLOSE[1])))
    t.await_state(t.hero, lambda s: "the automatic-play window is still shown" if any(
        w.startswith("auto-play ") for w in s.get("window", [])) else True, "the automatic-play window closed")
    folder = os.path.join(t.args.hero_game_dir, "UserData", "demo")
    path = os.path.join(folder, "UiAutoConfig.ini")
    deadline = time.time() + WAIT_S
    while True:
        with open(path, "rb") as f:
            lines = set(f.read().decode("latin-1").splitlines())
        missing = [key for key in keys if key not in lines]
        backups = [name for name in os.listdir(folder) if re.match(r"UiAutoConfig\.ini\.\d{8}\.bak$", name)]
        if not missing and backups:
            return backups[0]
        if time.time() > deadline:
            raise Failure("%s lacks %s, backups %s" % (path, missing, backups))
        time.sleep(0.2)


def auto_play_window(t):
    """the player bar's "AutoBtn" shows the automatic-play window on its recovery page; "CloseText" saves Hero's settings beside a dated backup"""
    window = open_auto_play(t, "hero-auto-play")
    log("Hero's settings saved, backup %s" % close_auto_play(t, window, "LifeCK=1", "Life2=60", "PartyKind=1"))


def storage_position(t):
    """on the recovery page "CamRuongPos" keeps Hero's place in Vân Khê as the chest's, which "CloseText" saves"""
    window = open_auto_play(t, "hero-auto-recovery")
    click(t.first, t.at((window[0] + AUTO_STORAGE[0], window[1] + AUTO_STORAGE[1])))
    t.await_state(t.hero, values("text", ["auto-play-storage Lưu rương: Vân Khê"]), "the chest's place on the page")
    t.await_shot(t.first, "hero-storage-position", lambda shot: True)
    close_auto_play(t, window, "CamRuong_MapId=1")


def party_list(t):
    """on the team page "PTListGetBtn" lists the players around, Mai among them; chosen, she joins the party list, which "CloseText" saves"""
    window = open_auto_play(t, "hero-auto-again")
    click(t.first, t.at((window[0] + AUTO_TEAM_TAB[0], window[1] + AUTO_TEAM_TAB[1])))
    click(t.first, t.at((window[0] + AUTO_PARTY_ADD[0], window[1] + AUTO_PARTY_ADD[1])))

    def mai_in_menu(state):
        items = [line.split(" ", 5) for line in state.get("menu", [])]
        texts = [words[5] for words in items if len(words) == 6]
        if texts[:1] != ["N/A"] or "Mai" not in texts:
            return "the players' menu shows %s" % texts
        return tuple(int(w) for w in items[texts.index("Mai")][1:5])
    item = t.await_state(t.hero, mai_in_menu, "the players around on the team page")
    t.await_shot(t.first, "hero-players-around", lambda shot: True)
    click(t.first, t.at((item[0] + item[2] // 2, item[1] + item[3] // 2)))
    t.await_state(t.hero, values("text", ["auto-play-party Mai"]), "Mai in the party list")
    t.await_shot(t.first, "hero-party-list", lambda shot: True)
    close_auto_play(t, window, "[PartyList]", "0=Mai")


def clone_command(t):
    """Hero's clone page sends "DiemDanhClone" to Mai's client: both ask the server for the attendance, and Mai's chat pane shows "Nhận lệnh [Điểm Danh]" from "Auto"
    """
    area_b = t.seen["Mai"]["area"]
    pane = lambda shot: shot.data_box(area_b[0] + CHAT_PANE[0], area_b[1] + CHAT_PANE[1],
                                      area_b[0] + CHAT_PANE[2], area_b[1] + CHAT_PANE[3])
    quiet = pane(t.second.shot(t.shot_path("mai-pane-before-clone")))
    window = open_auto_play(t, "hero-auto-clone")
    click(t.first, t.at((window[0] + AUTO_CLONE_TAB[0], window[1] + AUTO_CLONE_TAB[1])))
    before = t.log_mark()
    click(t.first, t.at((window[0] + AUTO_ATTENDANCE_CLONE[0], window[1] + AUTO_ATTENDANCE_CLONE[1])))
    for role in ("Hero", "Mai"):
        t.world.wait_for(r'recv 126 general-command 23 1 1 0 role="%s"' % role, after=before)

    def echoed(shot):
        changed = sum(1 for a, b in zip(pane(shot), quiet) if a != b)
        return True if changed >= 60 else "Mai's chat pane shows no echo (%d bytes)" % changed
    t.await_shot(t.second, "mai-clone-echo", echoed)
    close_auto_play(t, window)


def travel(t, colour, npc_id, what, to_map, view):
    """Takes the first answer of the NPC's dialog, which the server's world makes a journey to the
    map, and awaits Hero there on the screen."""
    open_dialog(t, colour, npc_id, what)
    before = answer(t, 0, what + "-answered")
    t.world.wait_for(r'travel map=%d role="Hero"' % to_map, after=before)
    t.await_state(t.hero, lambda s: True if s.get("place", [""])[0].startswith("%d " % to_map) else
                  "place %s" % s.get("place"), "Hero in map %d" % to_map)
    t.await_shot(t.first, what + "-arrived", view)


def to_the_field(t):
    """Bà Lão's first answer "Hỏi đường" takes Hero to Đồng Cỏ, where wolves roam, with a task note"""
    travel(t, MERCHANT, 5000, "hero-ba-lao-again", 2, field_view(MAN))
    t.world.wait_for(r'sent 116 script-action task-note key="Hỏi đường"')
    t.await_state(t.hero, values("quest", ["mission-note Hỏi đường"]), "Hero's mission note")


def potions_in_the_field(t):
    """automatic play with life potions, switched on through the pipe, drinks a potion while the
    wolves of Đồng Cỏ bite Hero and picks up a potion lying on the ground"""
    before = t.log_mark()
    # Automatic play stays on from the step before; life potions (type 4) make him drink below
    # 75 % life. Within 30 s a wolf bites, he drinks and he picks up.
    pipe_set(t, 4, 0, 1)
    deadline = time.time() + 30
    for pattern in (r'bite npc=\d+ role="Hero"', r'recv 90 use-item place=3 .*role="Hero"',
                    r'recv 91 pick-up object=\d+ known=yes role="Hero"'):
        t.world.wait_for(pattern, max(0, deadline - time.time()), after=before)
    t.await_shot(t.first, "hero-potions", lambda shot: True)
    # Off again: the guard's dialog of the next step is Hero's own doing.
    pipe_set(t, 1, 0, 0)


def lies_within(centre, other, apart):
    """Whether two figures' centres on the screen lie within `apart` (x, y) of each other."""
    return abs(centre[0] - other[0]) < apart[0] and abs(centre[1] - other[1]) < apart[1]


def wolf_figures(shot, area):
    """The centres of the wolves' figures in the view, the largest first: their fur's points in
    squares of 48 pixels, each square joined to a figure whose points lie next to it."""
    view = box_of(area, (0, 0, 800, 536))
    squares = {}
    for x, y in shot.points([WOLF], box=view, tolerance=8):
        squares.setdefault((x // 48, y // 48), []).append((x, y))
    figures = []
    for square, points in sorted(squares.items(), key=lambda item: -len(item[1])):
        near = [f for f in figures if abs(f[0][0] - square[0]) <= 1 and abs(f[0][1] - square[1]) <= 1]
        if near:
            near[0][1].extend(points)
        else:
            figures.append((square, list(points)))
    return [centre_of(points) for _, points in sorted(figures, key=lambda f: -len(f[1])) if len(points) >= 40]


def target_and_buff_bars(t):
    """Hero clicks the wolf "Sói xám" as it stands still; the target bar shows it at full life beside the buff bar's Hộ thể chân khí"""
    t.await_state(t.hero, lambda s: True if any(re.match(r"buff-bar \d+m", line) for line in s.get("text", []))
                  else "no minutes on the buff bar (%s)" % s.get("text"), "Hộ thể chân khí on the buff bar")
    # The wolves wander: one that stands before the blacksmith may take a while to leave him.
    deadline = time.time() + 60
    while True:
        # A wolf whose figure stays put between two screenshots, clicked where it stands.
        _, first = t.await_shot(t.first, "hero-wolves", lambda shot: wolf_figures(shot, t.area) or "no wolf")
        time.sleep(0.4)
        shot, second = t.await_shot(t.first, "hero-wolves", lambda shot: wolf_figures(shot, t.area) or "no wolf")
        # The blacksmith stands among them: a wolf before him is left for another.
        smith = shot.points([MERCHANT], tolerance=8)
        still = [w for w in first if any(abs(w[0] - v[0]) + abs(w[1] - v[1]) <= 4 for v in second) and
                 not (len(smith) >= 40 and lies_within(w, centre_of(smith), BESIDE_DIALOGER))]
        for wolf in still:
            click(t.first, wolf)
            try:
                t.await_state(t.hero, values("text", ["target-bar Sói xám 100% / 100"]), "Sói xám on the target bar",
                              timeout=3)
                break
            except Failure as failure:
                log("not the grey wolf at %s: %s" % (str(wolf), failure))
        else:
            if time.time() > deadline:
                raise Failure("no grey wolf stood still to be clicked")
            continue
        break
    bar, buffs = t.window(t.hero, "target-bar"), t.window(t.hero, "buff-bar")
    life = box_of(t.area, (bar[0] + TARGET_LIFE[0], bar[1] + TARGET_LIFE[1], bar[0] + TARGET_LIFE[2],
                           bar[1] + TARGET_LIFE[3]))
    icon = box_of(t.area, (buffs[0] + BUFF_ICON[0], buffs[1] + BUFF_ICON[1], buffs[0] + BUFF_ICON[2],
                           buffs[1] + BUFF_ICON[3]))

    def bars(shot):
        filled = len(shot.points([TARGET_LIFE_FILL], step=1, box=life))
        shield = len(shot.points([SHIELD_ICON], step=1, box=icon))
        return True if filled >= 600 and shield >= 150 else "life bar %d points, buff icon %d points" % (filled, shield)
    t.await_shot(t.first, "hero-target-bar", bars)


def crafting(t):
    """the blacksmith's "Nâng cấp" opens the crafting window; the stone right-clicked in the bag goes
    into its first box, and Upgrade plays the effect before the request, whose answer closes it"""
    # Thợ rèn (5008: the storekeeper in Vân Khê came before him), with no wolf before him.
    open_dialog(t, MERCHANT, 5008, "hero-smith", others=lambda shot: wolf_figures(shot, t.area))
    before = answer(t, 0, "hero-smith-answered")
    t.world.wait_for(r'sent 163 command 9 craft kind=2', after=before)
    x, y, _, _ = t.window(t.hero, "crafting")
    bx, by, _, _ = t.window(t.hero, "bag")
    stone = t.at((bx + BAG_GRID[0] + 6 * BAG_CELL + BAG_CELL // 2, by + BAG_GRID[1] + 3 * BAG_CELL + BAG_CELL // 2))
    click(t.first, stone, button=3)
    box1 = box_of(t.area, (x + CRAFT_BOX1[0], y + CRAFT_BOX1[1], x + CRAFT_BOX1[2], y + CRAFT_BOX1[3]))
    t.await_shot(t.first, "hero-stone-in-box", lambda shot: True if len(shot.points([STONE], step=1, box=box1)) >= 40
                 else "the stone is not in the first box (%d points)" % len(shot.points([STONE], step=1, box=box1)))
    before = t.log_mark()
    click(t.first, t.at((x + CRAFT_UPGRADE[0], y + CRAFT_UPGRADE[1])))
    effect = box_of(t.area, (x + CRAFT_EFFECT[0], y + CRAFT_EFFECT[1], x + CRAFT_EFFECT[2], y + CRAFT_EFFECT[3]))
    t.await_shot(t.first, "hero-craft-effect", lambda shot: True if len(shot.points([CRAFT_GLOW], box=effect)) >= 200
                 else "no effect over the boxes (%d points)" % len(shot.points([CRAFT_GLOW], box=effect)), timeout=10)
    t.world.wait_for(r'recv 126 general-command 24 2 0 0 role="Hero"', after=before)
    t.await_state(t.hero, lambda state: True if not any(w.startswith("crafting ") for w in state.get("window", []))
                  else "the crafting window is still shown", "the crafting window closed")
    # The bag that the crafting window opened closes by its own button: Escape would close the
    # mission note too.
    click(t.first, t.at((bx + BAG_CLOSE[0], by + BAG_CLOSE[1])))
    t.await_state(t.hero, lambda state: True if not any(w.startswith("bag ") for w in state.get("window", [])) else
                  "the bag is still shown", "the bag closed")


def back_to_town(t):
    """the guard of Đồng Cỏ takes Hero back to Vân Khê, where Mai waits"""
    travel(t, GUARD, 5004, "hero-guard", 1, world_view(MAN, LADY))




def strength_ranking(t):
    """the town guard's "Bảng xếp hạng" opens the strength ranking with the server's three kinds; a
    click on the third asks the server for its ten rows, which the window shows; Esc closes it"""
    walk_to_cell(t, *TOWN_GUARD_PLACE)
    open_dialog(t, GUARD, 5002, "hero-ranking-guard")
    before = answer(t, 1, "hero-ranking-answered", covered=True)
    t.world.wait_for(r'sent 151 rank-list count=3', after=before)
    x, y, _, _ = t.window(t.hero, "ranking")
    # The second kind is the selected position already: a click on it would ask for nothing.
    click(t.first, t.at((x + RANK_KINDS[0], y + RANK_KINDS[1] + 2 * RANK_KIND_LINE)))
    t.world.wait_for(r'recv 117 ranking-request list=5$', after=before)
    t.world.wait_for(r'sent 150 rank-rows list=5 ', after=before)
    rows = box_of(t.area, (x + RANK_ROWS[0], y + RANK_ROWS[1], x + RANK_ROWS[2], y + RANK_ROWS[3]))
    names = lambda shot: len(shot.points([RANK_ROLE_NAME], step=1, box=rows, tolerance=24))
    t.await_shot(t.first, "hero-ranking", lambda shot: True if names(shot) >= 60 else
                 "no rows in the ranking (%d points of their names)" % names(shot))
    press(t.first, "Escape")
    t.await_state(t.hero, lambda s: "the ranking is still shown" if any(
        w.startswith("ranking ") for w in s.get("window", [])) else True, "the ranking closed")


def battlefield(t):
    """the town guard's "Vào chiến trường" takes Hero to Chiến Trường: the battle-status panel opens in
    its place with the battle's clock, the timed news counts down in its strip, the scoreboard and
    the kill streak show; Esc closes the scoreboard and the guard there brings him back"""
    walk_to_cell(t, *TOWN_GUARD_PLACE)

    def panel_and_news(shot):
        plate = len(shot.points([BATTLE_PANEL_GROUND], step=4, box=box_of(t.area, BATTLE_PANEL)))
        if plate < 300:
            return "no battle-status panel (%d points of its plate)" % plate
        words = len(shot.points([TIMED_NEWS_TEXT], step=1, box=box_of(t.area, TIMED_NEWS), tolerance=24))
        return True if words >= 20 else "no timed news in its strip (%d points)" % words
    travel(t, GUARD, 5002, "hero-town-guard", 380, panel_and_news)
    t.world.wait_for(r'sent 167 battle-record map=380')
    t.world.wait_for(r'sent 116 script-action timed-news kind=1 seconds=60')
    t.world.wait_for(r'sent 251 channel-line channel=-2 text="; \d \d+"')
    t.world.wait_for(r'sent 163 command sub-code=12 kill-streak=23')
    t.window(t.hero, "scoreboard")
    t.await_shot(t.first, "hero-scoreboard", lambda shot: True)
    t.window(t.hero, "kill-streak")
    t.await_shot(t.first, "hero-kill-streak", lambda shot: True)
    # The translucent scoreboard takes no clicks, but it tints the guard that the dialog is looked
    # for by: Escape hides it first.
    press(t.first, "Escape")
    t.await_state(t.hero, lambda s: "the scoreboard is still shown" if shown_window(s, "scoreboard") else True,
                  "the scoreboard closed")
    travel(t, GUARD, 5009, "hero-battle-guard", 1, world_view(MAN, LADY))


def storage_chest(t):
    """Hero walks to Thủ khố, whose "Rương" opens the chest; "Rút tiền" takes 100 of its money; Esc closes it"""
    # Straight after Hero entered the town again: the demo server tells of the map's NPCs only as
    # a player enters it, and the client drops an NPC it has heard nothing of for a while.
    walk_to_cell(t, *STOREKEEPER_PLACE)
    open_dialog(t, STOREKEEPER, 5003, "hero-storekeeper")
    # The chest, the bag and the status window cover the dialog's place: the server tells that
    # the answer was taken.
    before = t.log_mark()
    click(t.first, t.at((ANSWERS[0] + 30, ANSWERS[1] + ANSWER_LINE // 2)))
    t.world.wait_for(r'recv 96 answer size=9 number=0 kind=1', after=before)
    t.world.wait_for(r'sent 134 storage-window kind=0', after=before)
    chest = t.window(t.hero, "store-box")
    t.window(t.hero, "bag")
    t.window(t.hero, "status")
    money = box_of(t.area, (chest[0] + CHEST_MONEY[0], chest[1] + CHEST_MONEY[1], chest[0] + CHEST_MONEY[2],
                            chest[1] + CHEST_MONEY[3]))

    def stored(shot):
        digits = len(shot.points([CHEST_MONEY_TEXT], step=1, box=money, tolerance=24))
        return True if digits >= 10 else "no stored money in the chest (%d points)" % digits
    t.await_shot(t.first, "hero-chest", stored)
    carried = t.await_state(t.hero, lambda s: int(s["money"][0]) if s.get("money") else "no money reported",
                            "Hero's money")
    before = t.log_mark()
    click(t.first, t.at((chest[0] + CHEST_GET_MONEY[0], chest[1] + CHEST_GET_MONEY[1])))
    t.window(t.hero, "money-input")
    type_line(t.first, "100")
    t.world.wait_for(r'recv 110 exchange-money from=1 amount=100$', after=before)
    t.await_state(t.hero, values("money", [str(carried + 100)]), "the 100 in Hero's bag")
    press(t.first, "Escape")
    t.await_state(t.hero, lambda s: "the chest is still shown" if any(w.startswith("store-box ") for w in
                                                                     s.get("window", [])) else True, "the chest closed")


def npc_shop(t):
    """Bà Lão's "Mua bán" opens her shop beside the bag and the status window; a sword is bought, Esc closes"""
    open_dialog(t, MERCHANT, 5000, "hero-shop")
    before = answer(t, 2, "hero-shop-answered")
    t.world.wait_for(r'sent 129 open-shop row=0', after=before)
    x, y, width, height = t.window(t.hero, "shop")
    t.window(t.hero, "bag")
    t.window(t.hero, "status")
    cells = lambda shot: len(shot.points([SHOP_CELL], step=2, box=box_of(t.area, (x, y, x + width, y + height)),
                                         tolerance=4))
    t.await_shot(t.first, "hero-shop-window", lambda shot: True if cells(shot) >= 1000 else
                 "the shop's grid is not shown (%d points)" % cells(shot))
    click(t.first, t.at((x + SHOP_GRID[0] + SHOP_CELL_SIZE // 2, y + SHOP_GRID[1] + SHOP_CELL_SIZE // 2)))
    t.window(t.hero, "trade-confirm")
    press(t.first, "Return")
    t.world.wait_for(r'recv 94 buy row=0 page=0 column=0 count=1 known=yes sold=yes role="Hero"', after=before)
    t.world.wait_for(r'sent 111 item bought ', after=before)
    t.world.wait_for(r'sent 114 money carried=', after=before)
    press(t.first, "Escape")
    t.await_state(t.hero, lambda state: True if not any(w.startswith("shop ") for w in state.get("window", [])) else
                  "the shop is still shown", "the shop closed")


def player_market(t):
    """Hero's "MarketOnline" opens the market: page 1 of every category, series and level, Mai's two
    listings priced in vạn and in Xu; Esc closes it"""
    bar = t.window(t.hero, "player-bar")
    before = t.log_mark()
    click(t.first, t.at((bar[0] + MARKET_ONLINE[0], bar[1] + MARKET_ONLINE[1])))
    t.world.wait_for(r'recv 144 market-query size=37 page=1 category=-1,-1,-1 series=5 level=0 attribute=0,0 '
                     r'role="Hero"', after=before)
    t.world.wait_for(r'sent 181 market-listing cell=1 id=7002 seller="Mai" price=-30', after=before)
    x, y, _, _ = t.window(t.hero, "market")

    def listings(shot):
        cell = lambda i: box_of(t.area, tuple(v + (x, y)[k % 2] for k, v in enumerate(MARKET_CELL(i))))
        van = len(shot.points([PRICE_VAN], step=1, box=cell(0), tolerance=24))
        xu = len(shot.points([PRICE_XU], step=1, box=cell(1), tolerance=24))
        return True if van >= 10 and xu >= 10 else "the two price labels are not shown (%d, %d points)" % (van, xu)
    t.await_shot(t.first, "hero-market", listings)
    press(t.first, "Escape")
    t.await_state(t.hero, lambda s: "the market is still shown" if any(w.startswith("market ") for w in
                                                                      s.get("window", [])) else True, "the market closed")


def payment_qr(t):
    """Bà Lão's "Nạp xu" shows the payment QR of bank_1 counting down from 120 s; Esc closes it"""
    open_dialog(t, MERCHANT, 5000, "hero-qr")
    before = answer(t, 4, "hero-qr-answered", covered=True)
    t.world.wait_for(r'sent 165 view-data name="showQR_LoadViewData" data="demo,bank_1,50000"', after=before)
    x, y, width, height = t.window(t.hero, "show-qr")
    if (width, height) != (460, 524):
        raise Failure("the QR window is %d x %d, not 460 x 524 around its picture of 300" % (width, height))
    t.await_state(t.hero, lambda state: True if any(line.startswith("show-qr Mã QR này sẽ hết hạn trong 1")
                                                    for line in state.get("text", [])) else
                  "no countdown (texts: %s)" % state.get("text"), "the QR's countdown")
    code = box_of(t.area, (x + 80, y + 40, x + 380, y + 340))

    def shown(shot):
        dark, light = len(shot.points([(0, 0, 0)], step=4, box=code)), len(shot.points([(255, 255, 255)], step=4, box=code))
        return True if dark >= 1000 and light >= 1000 else "no QR code (%d dark, %d light points)" % (dark, light)
    t.await_shot(t.first, "hero-qr-window", shown)
    press(t.first, "Escape")
    t.await_state(t.hero, lambda state: "the QR window is still shown" if any(
        w.startswith("show-qr ") for w in state.get("window", [])) else True, "the QR window closed")


def spending_tab(t):
    """"?Open([[help]])" opens the activity hub again; its tab "Tiêu Hao" shows Hero's spending past milestone 1, whose "Nhận" claims it; Close"""
    # As in the hub's step: the player bar's "HoatDong" is out of the clicks' reach on this screen.
    before = t.log_mark()
    click(t.first, t.at(CHAT_INPUT))
    type_line(t.first, "?Open([[help]])")
    x, y, _, _ = t.window(t.hero, "activity-hub")
    t.world.wait_for(r'sent 165 view-data name="bxhTongHop_LoadViewData"', after=before)
    before = t.log_mark()
    click(t.first, t.at((x + HUB_SPENDING_TAB[0], y + HUB_SPENDING_TAB[1])))
    t.world.wait_for(r'sent 165 view-data name="mocnap_LoadViewData" data="150000 100000 0 300000 0/', after=before)

    def reached(shot):
        fill = len(shot.points([SPEND_BAR_FILL], step=1, box=box_of(t.area, (x + SPEND_BAR[0], y + SPEND_BAR[1],
                                                                              x + SPEND_BAR[2], y + SPEND_BAR[3]))))
        return True if fill >= 600 else "milestone 1's bar is not full (%d points)" % fill
    t.await_shot(t.first, "hero-spending", reached)
    before = t.log_mark()
    click(t.first, t.at((x + SPEND_CLAIM[0], y + SPEND_CLAIM[1])))
    t.world.wait_for(r'recv 126 general-command 23 3 1 0 role="Hero"', after=before)
    click(t.first, t.at((x + HUB_CLOSE[0], y + HUB_CLOSE[1])))
    t.await_state(t.hero, lambda s: "the hub is still shown" if shown_window(s, "activity-hub") else True,
                  "the activity hub closed")
    if shown_window(t.world.state(t.hero), "bag"):
        press(t.first, "Escape")
        t.await_state(t.hero, lambda s: "the bag is still shown" if shown_window(s, "bag") else True, "the bag closed")


def reconnect(t):
    """both clients come back after the servers went away"""
    # Hero's game folder has no silent attempts: his message box shows at once, and after the
    # first attempt fails it counts down the 30 s to the next (the seconds in green, two digits
    # now). Mai's default setting keeps her first attempts silent: no box on her screen. Once the
    # servers are back, the box's button "Kết nối lại" makes Hero's attempt at once; Mai's next
    # silent attempt (10 s after her first) logs her in by itself.
    t.world.kill_servers()
    log("the servers were killed")
    box_ground = lambda shot, area=t.area: len(shot.points([MESSAGE_BOX], step=4, box=box_of(area, MESSAGE)))

    def countdown(shot):
        """The width of the box's green seconds: a digit is less than half the 12-pixel font
        wide, so the 30 s after a failed attempt are wider than 7 pixels, the first second not."""
        if box_ground(shot) < 3000:
            return "no reconnect box (%d points)" % box_ground(shot)
        green = shot.points([COUNTDOWN], step=1, box=box_of(t.area, MESSAGE_TEXT))
        return max(p[0] for p in green) - min(p[0] for p in green) + 1 if green else 0
    t.await_shot(t.first, "hero-reconnect",
                 lambda shot: True if box_ground(shot) >= 3000 else "no reconnect box (%d points)" % box_ground(shot))
    log("Hero's reconnect box shows at once")

    def new_wait(shot):
        width = countdown(shot)
        return width if isinstance(width, str) or width >= 8 else \
            "the box counts down no new wait (its seconds %d pixels wide)" % width
    _, width = t.await_shot(t.first, "hero-reconnect-failed", new_wait)
    log("the first attempt failed: the box counts down the wait for the next (seconds %d pixels wide)" % width)
    quiet = box_ground(t.second.shot(t.shot_path("mai-reconnect")), t.seen["Mai"]["area"])
    if quiet >= 1000:
        raise Failure("Mai's reconnect attempts are not silent: a box on her screen (%d points)" % quiet)
    before = t.world.start_servers(keep_log=True)
    click(t.first, t.at(MESSAGE_BUTTON))
    for client in (t.hero, t.mai):
        t.world.wait_entered(client, after=before)
        log("%s is back in the map" % client.role)
    t.await_shot(t.first, "hero-back", lambda shot: "the reconnect box is still shown" if box_ground(shot) >= 1000
                 else world_view(MAN, LADY)(shot))
    t.await_shot(t.second, "mai-back", world_view(LADY, MAN))


def leave_by_escape_menu(t):
    """the escape menu's exit brings Hero to the start screen and closes his link"""
    def escape_menu(shot):
        box = box_of(t.area, ESCAPE_MENU)
        buttons, exits = len(shot.points([BUTTON], step=4, box=box)), len(shot.points([EXIT_BUTTON], step=4, box=box))
        words = len(shot.points([WORDS], step=1, box=box))
        return True if buttons >= 400 and exits >= 100 and words >= 300 else \
            "no escape menu in words (%d, %d, %d points)" % (buttons, exits, words)
    press(t.first, "Escape")
    t.await_shot(t.first, "hero-escape", escape_menu)
    # The menu may show before it takes clicks: the click is repeated, but only while the menu is
    # still on screen, so that no click reaches the start screen that follows it.
    before = t.log_mark()
    deadline = time.time() + WAIT_S
    while True:
        if escape_menu(t.first.shot(t.shot_path("hero-escape-exit"))) is True:
            click(t.first, t.at(ESCAPE_EXIT))
        try:
            _, line = t.world.wait_for(r'left role="Hero"', after=before, timeout=3)
            break
        except Failure:
            if time.time() > deadline:
                raise Failure("the escape menu's exit never made the server see Hero leave")
    link = re.search(r"game (\d+) left", line).group(1)
    t.world.wait_for(r"game %s closed" % link, after=before, timeout=20)

    def start_screen(shot):
        box = box_of(t.area, START_BUTTONS)
        ground = len(shot.points(GROUND, step=8))
        buttons, exits = len(shot.points([BUTTON], step=4, box=box)), len(shot.points([EXIT_BUTTON], step=4, box=box))
        if ground > 100:
            return "the world is still shown (%d ground points)" % ground
        return True if buttons >= 400 and exits >= 100 else "no start screen (%d, %d points)" % (buttons, exits)
    t.await_shot(t.first, "hero-left", start_screen)


def both_clients_end(t):
    """the start screen's exit ends Hero's client and WM_CLOSE Mai's, both with code 0"""
    # A client that ends by itself showed no error box at its end: the box would keep it waiting.
    # Keys go to the desktop's active window, whichever display they are typed on, and a click
    # makes its window the active one only once that client has taken the click: Hero leaves
    # first, so that Mai's Alt+F4 cannot reach his window, and the click and Alt+F4 are repeated
    # until Mai's client takes them.
    before = t.log_mark()
    deadline = time.time() + WAIT_S
    for client, action in ((t.hero, lambda: click(t.first, t.at(START_EXIT))), (t.mai, lambda: close(t.second))):
        while client.poll() is None and time.time() < deadline:
            action()
            try:
                client.wait(timeout=3)
            except subprocess.TimeoutExpired:
                pass
    for client in (t.hero, t.mai):
        try:
            code = client.wait(timeout=max(1, deadline - time.time()))
        except subprocess.TimeoutExpired:
            raise Failure("%s's client did not end" % client.role)
        if code != 0:
            raise Failure("%s's client ended with code %d" % (client.role, code))
    t.world.wait_for(r'left role="Mai"', after=before, timeout=20)


def start_screen_exit(t):
    """a client at the start screen ends with code 0 by its exit button"""
    client = t.world.start_client(t.first, "1", "3", words=["1", "2", "3", "0", "800", "600", "0"])
    area = window_origin(t.first)
    t.window(client, "init")
    # The window may show before the start screen takes clicks: the click is repeated.
    deadline = time.time() + WAIT_S
    while client.poll() is None:
        if time.time() > deadline:
            raise Failure("the start screen's exit did not end the client")
        click(t.first, t.at(START_EXIT, area))
        try:
            client.wait(timeout=2)
        except subprocess.TimeoutExpired:
            pass
    if client.returncode != 0:
        raise Failure("the start screen's exit ended the client with code %d" % client.returncode)


# The tour, in order. A new step is a function above and its entry here.
TOUR = [
    start_screen,
    wrong_password,
    role_window,
    enter_world,
    activity_hub,
    spending_tab,
    two_renderers,
    mission_memory,
    things_in_the_core,
    status_window,
    outfit_page,
    skill_sheet,
    equipment_view,
    guild_window,
    team_and_trade,
    life_skill,
    notebook,
    walk,
    walk_to_typed_place,
    world_map,
    chat,
    friend_list,
    npc_dialog,
    bag,
    npc_shop,
    player_market,
    payment_qr,
    npc_browser,
    automatic_play,
    auto_play_window,
    storage_position,
    party_list,
    clone_command,
    to_the_field,
    potions_in_the_field,
    target_and_buff_bars,
    crafting,
    back_to_town,
    strength_ranking,
    battlefield,
    storage_chest,
    reconnect,
    leave_by_escape_menu,
    both_clients_end,
    start_screen_exit,
]


def run(args):
    """The whole tour; True when a step failed."""
    world = World(args)
    tour = Tour(args, world)
    started = time.time()
    try:
        for tour.number, step in enumerate(TOUR, 1):
            tour.title = step.__doc__.strip().splitlines()[0]
            log("step %d: %s" % (tour.number, tour.title))
            step(tour)
        log("PASS")
        return False
    except (Failure, subprocess.TimeoutExpired) as failure:
        log("FAIL at step %d (%s): %s" % (tour.number, tour.title, failure))
        for client in world.clients:
            if client.poll() is None and not client.described:
                log(world.describe_client(client, lines=10))
        return True
    finally:
        world.stop()
        print("seconds for the tour: %.1f" % (time.time() - started), flush=True)


def main():
    parser = argparse.ArgumentParser()
    for name in ("--game-exe", "--game-dir", "--servers", "--world", "--out", "--game-data-maker", "--pak-maker",
                 "--setting-source", "--pipe-control"):
        parser.add_argument(name, required=True)
    args = prepare(parser)
    for name in ("game_data_maker", "pak_maker", "setting_source", "pipe_control"):
        setattr(args, name, os.path.abspath(getattr(args, name)))
    for old in os.listdir(args.out):
        if re.match(r"(\d\d-.*|demo-world-.*)\.png$", old):
            os.remove(os.path.join(args.out, old))
    args.hero_game_dir = own_game_folder(args, "game-hero", point=False)
    reconnect_box_at_once(args, args.hero_game_dir)
    own_game_folder(args, "game")
    with TurnAtTheGateway():
        failed = run(args)
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
