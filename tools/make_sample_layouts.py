#!/usr/bin/env python3
"""Writes the sample pack's screen layouts (content/panel/login_panel.json,
content/panel/city_panel.json and the city's battle button
content/panel/mainscene_right_btn_panel.json with the birds' sheet, and the hero list with its
row, hero_list_panel.json and hero_row_panel.json) in the widget layout format, every option
spelt out (a missing option takes the loader's default, which is rarely what a screen wants).
Run it from
the repository root after changing a screen; the output is the same on every run."""
import json
import os

W, H = 1136, 640
UI = "uires/ui_3rd/"
BTN = UI + "common/button/"
TITLE_FONT = "font/title.ttf"
FONT = "font/main.ttf"


def base(name, x, y, anchor=(0.5, 0.5), colour=(255, 255, 255), opacity=255, touch=False,
         visible=True):
    return {
        "name": name, "tag": 0, "actiontag": 0, "touchAble": touch, "x": x, "y": y,
        "scaleX": 1, "scaleY": 1, "rotation": 0, "visible": visible, "ZOrder": 0,
        "opacity": opacity, "colorR": colour[0], "colorG": colour[1], "colorB": colour[2],
        "anchorPointX": anchor[0], "anchorPointY": anchor[1], "flipX": False, "flipY": False,
    }


def node(classname, options, children=()):
    n = {"classname": classname, "options": options}
    if children:
        n["children"] = list(children)
    return n


def image_data(path):
    return {"path": path, "resourceType": 0}


def caps(x, y, w, h):
    return {"capInsetsX": x, "capInsetsY": y, "capInsetsWidth": w, "capInsetsHeight": h}


def panel(name, x, y, w, h, children=(), background=None, bg_caps=None, anchor=(0, 0)):
    o = base(name, x, y, anchor)
    o.update({"width": w, "height": h, "colorType": 0, "bgColorOpacity": 0,
              "backGroundScale9Enable": bg_caps is not None})
    if background:
        o["backGroundImageData"] = image_data(background)
    if bg_caps:
        o.update(caps(*bg_caps))
    return node("Panel", o, children)


def image(name, path, x, y, size=None, nine=None, children=(), anchor=(0.5, 0.5), flip=False):
    o = base(name, x, y, anchor)
    o["fileNameData"] = image_data(path)
    o["scale9Enable"] = size is not None
    o["flipX"] = flip
    if size:
        o.update({"scale9Width": size[0], "scale9Height": size[1]})
        o.update(caps(*nine))
    return node("ImageView", o, children)


def label(name, text, x, y, size, colour=(255, 255, 255), anchor=(0.5, 0.5), font=FONT,
          opacity=255):
    o = base(name, x, y, anchor, colour, opacity)
    o.update({"text": text, "fontSize": size, "fontName": font, "touchSacleEnable": False})
    return node("Label", o)


def button_options(name, x, y, normal, pressed, disabled, size=None, nine=None, flip=False):
    o = base(name, x, y, touch=True)
    o.update({"normalData": image_data(normal), "pressedData": image_data(pressed),
              "disabledData": image_data(disabled), "scale9Enable": size is not None,
              "flipX": flip})
    if size:
        o.update({"scale9Width": size[0], "scale9Height": size[1]})
        o.update(caps(*nine))
    return o


def button(name, x, y, picture, children=(), flip=False):
    return node("Button", button_options(name, x, y, picture, picture, picture, flip=flip),
                children)


def text_button(name, text, x, y, size, font_size):
    o = button_options(name, x, y, BTN + "btn_normal.png", BTN + "btn_pressed.png",
                       BTN + "btn_disabled.png", size, (14, 12, 68, 16))
    o.update({"text": text, "fontSize": font_size, "fontName": FONT})
    return node("TextButton", o)


def layout(root):
    return {"textures": [], "designWidth": W, "designHeight": H, "widgetTree": root}


GOLD = (240, 204, 120)
PALE = (236, 220, 188)


def login_panel():
    arrow = UI + "login/arrow_btn.png"
    server_row = image("login_server_img", UI + "login/server_box.png", 0, 26, (470, 60),
                       (14, 14, 20, 20), [
                           button("login_server_prev_btn", -206, 0, arrow, flip=True),
                           button("login_server_next_btn", 206, 0, arrow),
                           label("login_server_name_tx", "Waiting for the server list", -40, 0,
                                 24),
                           label("login_server_state_tx", "", 92, 0, 18, (120, 220, 120),
                                 anchor=(0, 0.5)),
                       ])
    frame = image("login_frame_img", UI + "login/login_frame.png", W / 2, 150, (560, 224),
                  (28, 28, 40, 40), [
                      label("login_account_tx", "Signing in...", 0, 80, 20, PALE),
                      server_row,
                      text_button("login_enter_btn", "Enter the game", 0, -46, (250, 62), 26),
                      label("login_status_tx", "", 0, -92, 17, PALE),
                  ])
    return panel("login_root", 0, 0, W, H, [
        image("login_bg_img", UI + "login/login_bg.png", W / 2, H / 2),
        label("login_title_shadow_tx", "KELVORA", W / 2 + 3, 523, 84, (0, 0, 0),
              font=TITLE_FONT, opacity=140),
        label("login_title_tx", "KELVORA", W / 2, 526, 84, GOLD, font=TITLE_FONT),
        label("login_subtitle_tx", "Heroes of the Three Kingdoms", W / 2, 466, 26, PALE),
        frame,
        text_button("login_notice_btn", "Notice", W - 74, H - 36, (120, 46), 20),
        label("login_version_tx", "Version 1.0  -  development server", 16, 16, 15,
              (200, 190, 215), anchor=(0, 0)),
    ])


# The city's buildings, children of the background (so placed from its centre): widget,
# picture, centre, scale, mirrored, and the name plate above it (plate widget, shown name).
CITY_BUILDINGS = [
    ("legion_btn", "barracks.png", 0, 150, 0.85, False, "legion", "Legion"),
    ("ring_icon_btn", "palace.png", -330, 130, 0.7, False, "rank", "Arena"),
    ("heavy_icon_btn", "palace.png", 330, 130, 0.7, True, "tower", "Tower"),
    ("pavilion_icon_btn", "tavern.png", -430, -10, 0.8, False, "tavern", "Tavern"),
    ("activity_icon_btn", "market.png", -150, 0, 0.75, True, "equip", "Events"),
    ("shop_btn", "market.png", 150, 0, 0.75, False, "shop", "Shop"),
    ("smelt_btn", "goldmine.png", 430, -10, 0.75, True, "smelt", "Forge"),
    ("mill_icon_btn", "farm.png", -320, -190, 0.85, False, "farm", "Farm"),
    ("training_icon_btn", "barracks.png", 0, -190, 0.8, True, "training", "Training"),
    ("sogo_icon_btn", "goldmine.png", 320, -190, 0.8, False, "mine", "Gold Mine"),
]


def scaled(n, scale, flip):
    n["options"]["scaleX"] = scale
    n["options"]["scaleY"] = scale
    n["options"]["flipX"] = flip
    return n


def name_plate(key, shown, x, y):
    """A building's plate: its name, the "new" mark and the rays that turn behind it."""
    city = UI + "city/"
    marks = UI + "common/image/"
    light = image("light_ico", city + "light.png", 50, 12)
    mark = image("new_ico", marks + "new_point.png", 50, 12)
    # Both stay hidden until the scripts switch the light on.
    light["options"]["visible"] = False
    mark["options"]["visible"] = False
    return image("%s_title_bg_ico" % key, city + "name_plate.png", x, y, (118, 32),
                 (12, 10, 24, 10), [
                     image("title_ico", city + "name_plate.png", 0, 0, (110, 26), (12, 10, 24, 10)),
                     label("%s_title_tx" % key, shown, 0, 0, 18, (245, 228, 180)),
                     light,
                     mark,
                 ])


def city_panel():
    city = UI + "city/"
    buildings, plates = [], []
    for widget, picture, x, y, scale, flip, plate, shown in CITY_BUILDINGS:
        buildings.append(scaled(button(widget, x, y, city + picture), scale, flip))
        plates.append(name_plate(plate, shown, x, y + 70))
    plates.append(name_plate("town", "Town", 0, -62))
    background = image("city_bg_img", city + "city_bg.png", W / 2, H / 2,
                       children=buildings + plates)
    background["options"]["touchAble"] = True
    # The script-made frames (player info, currencies, chat) and the battle button go here.
    frames = panel("city_img", 0, 0, W, H)
    return panel("city_root", 0, 0, W, H, [background, frames])


def top_panel():
    """The frames the city's scripts put around it: the player's name and level, and the
    currency frame (gold, food, cash)."""
    city = UI + "city/"
    bar_y = 22
    currencies = panel("currency-frame-x13", 400, 0, 560, 56, [
        image("city_gold_ico", city + "icon_gold.png", 30, bar_y),
        label("city_gold_tx", "0", 52, bar_y, 20, (255, 236, 170), anchor=(0, 0.5)),
        image("city_food_ico", city + "icon_food.png", 210, bar_y),
        label("city_food_tx", "0", 232, bar_y, 20, (255, 236, 170), anchor=(0, 0.5)),
        image("city_cash_ico", city + "icon_cash.png", 390, bar_y),
        label("city_cash_tx", "0", 412, bar_y, 20, (190, 255, 220), anchor=(0, 0.5)),
    ])
    return panel("city_top_panel", 0, H - 56, W, 56, [
        image("city_head_img", city + "head.png", 44, 22),
        label("city_player_name_tx", "", 86, 36, 22, (255, 255, 255), anchor=(0, 0.5)),
        label("city_level_tx", "Lv 1", 86, 13, 16, GOLD, anchor=(0, 0.5)),
        currencies,
        label("city_server_tx", "", W - 16, bar_y, 18, PALE, anchor=(1, 0.5)),
    ], background=city + "top_bar.png", bg_caps=(22, 22, 20, 12))


def right_button_panel():
    arrow = image("arrow_ico", UI + "common/image/arrow.png", 0, 86)
    arrow["options"]["rotation"] = 90
    return panel("right_btn_root", 0, 0, W, H, [
        button("zhandou_btn", W - 84, 78, UI + "city/battle_btn.png", [arrow]),
    ])


# The hero list (opened from the city's tavern): a frame over the dimmed city with a title, a
# list view the script fills from the row layout below, a status line and a close button. A
# list view takes no size from its layout: the script gives it one.
HERO_W, HERO_H = 560, 470


def list_view(name, x, y):
    return node("ListView", base(name, x, y, anchor=(0, 0)))


def hero_list_panel():
    frame = image("hero_frame_img", UI + "common/bg/panel_frame.png", W / 2, H / 2,
                  (HERO_W, HERO_H), (8, 8, 8, 8), [
                      label("hero_title_tx", "Heroes", 0, HERO_H / 2 - 36, 30, GOLD,
                            font=TITLE_FONT),
                      list_view("hero_list", -HERO_W / 2 + 30, -HERO_H / 2 + 80),
                      label("hero_status_tx", "Asking the server...", 0, -HERO_H / 2 + 50, 17,
                            PALE),
                      text_button("hero_close_btn", "Close", HERO_W / 2 - 80, HERO_H / 2 - 36,
                                  (110, 44), 20),
                  ])
    return panel("hero_root", 0, 0, W, H, [
        image("hero_dim_img", UI + "common/bg/dim.png", W / 2, H / 2, (W, H), (2, 2, 4, 4)),
        frame,
    ])


def hero_row_panel():
    row_w, row_h = 500, 52
    return panel("hero_row", 0, 0, row_w, row_h, [
        image("hero_row_img", UI + "login/server_box.png", row_w / 2, row_h / 2,
              (row_w - 4, row_h - 6), (14, 14, 20, 20)),
        label("hero_row_name_tx", "", 24, row_h / 2, 22, (255, 255, 255), anchor=(0, 0.5)),
        label("hero_row_level_tx", "", 270, row_h / 2, 18, GOLD, anchor=(0, 0.5)),
        label("hero_row_force_tx", "", row_w - 24, row_h / 2, 18, PALE, anchor=(1, 0.5)),
    ])


# The battle field: the background with the grid of both teams' squares (index = 3 x column +
# row, column 0 in front, row 0 on top), the top group with the team bars, names, heads and the
# round counter with its stars, the controls, the cut-in band, the white flash and the dialogue.
SCENE = UI + "common/function/battle_scene/"
# Middles of the squares (left team; the right team mirrored), and where the legion's point lies
# from the middle of its squad.
SQUARE_X = (460, 330, 200)
SQUARE_Y = (350, 245, 140)
SQUAD_OFFSET = (33, -45)
SQUARE_ANCHOR = (0.5 + 33 / 104, 0.5 - 45 / 56)


def loading_bar(name, x, y, texture, direction, anchor=(0.5, 0.5)):
    o = base(name, x, y, anchor)
    o.update({"textureData": image_data(texture), "direction": direction})
    return node("LoadingBar", o)


def hidden(n, opacity=None):
    n["options"]["visible"] = False
    if opacity is not None:
        n["options"]["opacity"] = opacity
    return n


def battle_scene_panel():
    squares = []
    for side in ("left", "right"):
        for i in range(9):
            x = (SQUARE_X[i // 3] if side == "left" else W - SQUARE_X[i // 3]) + SQUAD_OFFSET[0]
            # The square's point is the legion's; its squad stands up and to the left of it, so
            # the picture is drawn under the squad's middle.
            squares.append(image("squares_%s_%d_ico" % (side, i), SCENE + "square.png", x,
                                 SQUARE_Y[i % 3] + SQUAD_OFFSET[1], anchor=SQUARE_ANCHOR))
    grid = panel("grid_pl", 0, 0, W, H, squares)
    background = image("batlle_bg_img", SCENE + "battle_bg.png", 0, 0, children=[grid],
                       anchor=(0, 0))
    stars = [hidden(image("star_%d_ico" % i, UI + "common/image/star_2.png", 40 + 34 * i, 20))
             for i in (1, 2, 3)]
    rounds = panel("rounds_pl", W / 2 - 80, 0, 160, 64,
                   [label("round_tx", "0/15", 80, 46, 24, (255, 255, 255))] + stars,
                   background=SCENE + "rounds_bg.png", bg_caps=(12, 12, 8, 8))
    top = panel("user_name_pl", 0, H - 96, W, 96, [
        image("bar_left_bg_img", SCENE + "team_bar_bg.png", 300, 62),
        loading_bar("haemal_strand_left_bar", 300, 62, SCENE + "team_bar_left.png", 1),
        image("bar_right_bg_img", SCENE + "team_bar_bg.png", W - 300, 62),
        loading_bar("haemal_strand_right_bar", W - 300, 62, SCENE + "team_bar_right.png", 0),
        image("head_left_img", SCENE + "head_frame.png", 52, 52),
        image("head_right_img", SCENE + "head_frame.png", W - 52, 52),
        label("name_left_tx", "", 110, 26, 20, PALE, anchor=(0, 0.5)),
        label("name_right_tx", "", W - 110, 26, 20, PALE, anchor=(1, 0.5)),
        rounds,
    ])
    controls = image("btn_img", SCENE + "controls_bg.png", W - 170, 44, children=[
        button("play_btn", -100, 0, SCENE + "quick_play.png"),
        button("display_btn", 0, 0, SCENE + "hide_effect.png"),
        button("jump_btn", 100, 0, SCENE + "skip.png"),
    ])
    heroes = []
    for i, alpha in ((1, 200), (2, 100), (3, 0)):
        n = image("role_%d_img" % i, SCENE + "head_frame.png", -200 - 40 * i, 0,
                  anchor=(0.5, 0.5))
        n["options"]["opacity"] = alpha
        heroes.append(n)
    name_plate = image("skill_name_bg_img", SCENE + "skill_name_bg.png", W / 2 + 260, 0, children=[
        label("skill_name_label", "", 0, 0, 30, (255, 236, 170), font=TITLE_FONT)])
    name_plate["options"]["opacity"] = 0
    name_plate["options"]["scaleX"] = name_plate["options"]["scaleY"] = 4
    black = hidden(image("black_img", SCENE + "black_band.png", 0, H / 2, (W, 200), (4, 4, 8, 8),
                         heroes + [name_plate], anchor=(0, 0.5)))
    white = image("white_img", SCENE + "white.png", 0, 0, (W, H), (2, 2, 4, 4), anchor=(0, 0))
    white["options"]["opacity"] = 0
    dialogue = hidden(image("dialog_screen_img", SCENE + "dialog_screen.png", 0, 0, (W, H),
                            (2, 2, 4, 4), [
        image("dialog_bg_img", SCENE + "dialog_screen.png", W / 2, H / 2, (W, H), (2, 2, 4, 4)),
        image("content_bg_img", SCENE + "dialog_content.png", 0, 0, (W, 154), (12, 12, 8, 8),
              anchor=(0, 0)),
        image("role_img", SCENE + "head_frame.png", 224, 174),
        image("name_bg_img", SCENE + "dialog_name.png", W / 2, 152, children=[
            label("talk_name_label", "", 0, 0, 22, GOLD)]),
        label("dialog_label", "", 420, 110, 22, (255, 255, 255), anchor=(0, 1)),
        image("down_arrow_img", UI + "common/image/arrow.png", W - 42, 62),
    ], anchor=(0, 0)))
    dialogue["options"]["touchAble"] = True
    return panel("battle_scene_root", 0, 0, W, H, [background, top, controls, black, white,
                                                   dialogue])


# The sample result screen over the battle field: a frame with the outcome, a line under it and
# the way back to the city.
RESULT_W, RESULT_H = 460, 260


def battle_result_panel():
    frame = image("battle_result_frame_img", UI + "common/bg/panel_frame.png", W / 2, H / 2,
                  (RESULT_W, RESULT_H), (8, 8, 8, 8), [
                      label("battle_result_title_tx", "Victory", 0, 62, 44, GOLD,
                            font=TITLE_FONT),
                      label("battle_result_text_tx", "", 0, 4, 20, PALE),
                      text_button("battle_result_back_btn", "Back to the city", 0, -72,
                                  (220, 50), 22),
                  ])
    return panel("battle_result_root", 0, 0, W, H, [
        image("battle_result_dim_img", UI + "common/bg/dim.png", W / 2, H / 2, (W, H),
              (2, 2, 4, 4)),
        frame,
    ])


def bird_sheet(path, frames, w, h):
    """The bird's flap frames ("@_1.png" .. "@_7.png") in a row of the sheet's picture."""
    rows = []
    for i in range(frames):
        rows += ["        <key>@_%d.png</key>" % (i + 1), "        <dict>",
                 "            <key>frame</key><string>{{%d,0},{%d,%d}}</string>" % (i * w, w, h),
                 "            <key>offset</key><string>{0,0}</string>",
                 "            <key>rotated</key><false/>",
                 "            <key>sourceColorRect</key><string>{{0,0},{%d,%d}}</string>" % (w, h),
                 "            <key>sourceSize</key><string>{%d,%d}</string>" % (w, h),
                 "        </dict>"]
    text = "\n".join([
        '<?xml version="1.0" encoding="UTF-8"?>',
        '<!DOCTYPE plist PUBLIC "-//Apple//DTD PLIST 1.0//EN" '
        '"http://www.apple.com/DTDs/PropertyList-1.0.dtd">',
        '<plist version="1.0">', "<dict>", "    <key>frames</key>", "    <dict>", *rows,
        "    </dict>", "    <key>metadata</key>", "    <dict>",
        "        <key>format</key><integer>2</integer>",
        "        <key>textureFileName</key><string>fly.png</string>",
        "        <key>size</key><string>{%d,%d}</string>" % (w * frames, h), "    </dict>",
        "</dict>", "</plist>", ""])
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w") as f:
        f.write(text)


def write(path, tree):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w") as f:
        json.dump(layout(tree), f, indent=1)
        f.write("\n")


if __name__ == "__main__":
    write("content/panel/login_panel.json", login_panel())
    write("content/panel/city_panel.json", city_panel())
    write("content/panel/mainscene_right_btn_panel.json", right_button_panel())
    write("content/panel/mainscene_top_panel.json", top_panel())
    bird_sheet("content/animation/npc/bird/fly.plist", 7, 32, 26)
    write("content/panel/hero_list_panel.json", hero_list_panel())
    write("content/panel/hero_row_panel.json", hero_row_panel())
    write("content/panel/battle_scene_panel.json", battle_scene_panel())
    write("content/panel/battle_result_panel.json", battle_result_panel())
