#!/usr/bin/env python3
"""Writes the team formation's layouts in the widget layout format: the screen
(content/panel/teamseting_bg_panel_1.json), a hero card of its list
(content/panel/teamseting_role_1_panel_1.json) and the name plate over a legion on the field
(content/panel/teamseting_role_3_panel_1.json), and the city's button that opens it
(content/panel/mainscene_embattle_btn_panel.json). The screen code places the top-level groups
for the window; the card list is a scroll view that the code fills. Run it from the
repository root; the output is the same on every run."""
from make_sample_layouts import (FONT, TITLE_FONT, GOLD, PALE, UI, H, W, base, image, label,
                                 node, panel, text_button, write)

EMBATTLE = UI + "embattle/"
CARD_W, CARD_H = 237, 122
LIST_W, LIST_H = 250, 540
SUMMARY_W, SUMMARY_H = 210, 330


def anchored(n, anchor):
    n["options"]["anchorPointX"], n["options"]["anchorPointY"] = anchor
    return n


def scroll_view(name, x, y, w, h):
    o = base(name, x, y, anchor=(0, 0), touch=True)
    o.update({"width": w, "height": h, "colorType": 0, "bgColorOpacity": 0,
              "backGroundScale9Enable": False})
    return node("ScrollView", o)


def summary_row(i):
    """Row i (1..7): the hero's fight force, the hero's name as its child on the left."""
    y = SUMMARY_H - 78 - (i - 1) * 34
    row = label("zhan_num_%d_tx" % i, "", SUMMARY_W - 14, y, 17, GOLD, anchor=(1, 0.5))
    row["children"] = [label("role_name_tx", "", -(SUMMARY_W - 30), 0, 17, anchor=(0, 0.5))]
    return row


def teamseting_bg_panel():
    frame = UI + "common/bg/panel_frame.png"
    role_pl = panel("role_pl", 0, (H - LIST_H) / 2, LIST_W, LIST_H, [
        scroll_view("role_sv", 6, 10, LIST_W - 12, LIST_H - 20),
    ], background=frame, bg_caps=(8, 8, 8, 8))
    name_pl = panel("name_pl", W - SUMMARY_W, (H - SUMMARY_H) / 2 + 45, SUMMARY_W, SUMMARY_H, [
        label("name_title_tx", "Battle line", SUMMARY_W / 2, SUMMARY_H - 22, 22, GOLD,
              font=TITLE_FONT),
        label("zhan_title_tx", "Fight force", 16, SUMMARY_H - 50, 16, PALE, anchor=(0, 0.5)),
        label("zhan_num_tx", "0", SUMMARY_W - 14, SUMMARY_H - 50, 18, (255, 236, 170),
              anchor=(1, 0.5)),
    ] + [summary_row(i) for i in range(1, 8)], background=frame, bg_caps=(8, 8, 8, 8))
    limit = label("lv_limit_la", "", 366, 18, 17, (150, 230, 150), anchor=(0, 0.5))
    limit["children"] = [label("lv_tip_tx", "more from level", -6, 0, 16, PALE,
                               anchor=(1, 0.5))]
    people_img = image("people_bg_img", UI + "common/font/embattle_people_num.png", 62, 18)
    people_img["children"] = [label("people_tip_tx", "On the field", 0, 0, 16, PALE)]
    people = panel("people_bg_line", W / 2, H - 20, 420, 36, [
        people_img,
        label("people_la", "0", 132, 18, 22, (255, 255, 255), anchor=(1, 0.5)),
        label("people_slash_tx", "/", 140, 18, 22, PALE),
        label("maxnum_la", "0", 148, 18, 22, GOLD, anchor=(0, 0.5)),
        limit,
    ], background=frame, bg_caps=(8, 8, 8, 8), anchor=(0.5, 0.5))
    close = anchored(text_button("close_btn", "Close", W, H, (110, 44), 20), (1, 1))
    return panel("teamseting_root", 0, 0, W, H, [
        image("teamseting_bg_img", EMBATTLE + "field_bg.png", W / 2, H / 2),
        role_pl,
        name_pl,
        people,
        close,
        text_button("go_tavern_btn", "Tavern", 0, 0, (130, 44), 20),
        text_button("teamseting_btn", "Quick", 0, 0, (130, 44), 20),
    ])


def teamseting_role_card():
    box = image("teamseting_role_bg_img", UI + "login/server_box.png", CARD_W / 2, CARD_H / 2,
                (CARD_W - 4, CARD_H - 6), (14, 14, 20, 20))
    box["options"]["touchAble"] = True
    get_role = text_button("get_role_btn", "Get heroes", CARD_W / 2, CARD_H / 2, (160, 48), 20)
    get_role["options"]["visible"] = False
    return panel("teamseting_role_1_panel", 0, 0, CARD_W, CARD_H, [
        box,
        image("role_bg_img", UI + "common/bg/frame_green.png", 56, CARD_H / 2),
        image("role_ico", UI + "icon/guanyu_icon.png", 56, CARD_H / 2),
        image("dao_ico", UI + "common/image/dao.png", 28, 28),
        label("role_name_tx", "", 106, 80, 19, anchor=(0, 0.5)),
        image("zhan_ico", EMBATTLE + "force.png", 118, 42),
        label("zhan_num_tx", "0", 134, 42, 18, (255, 236, 170), anchor=(0, 0.5)),
        get_role,
    ])


def teamseting_role_plate():
    # Narrower than the squares lie apart: the attack order above the name.
    return panel("teamseting_role_3_panel", 0, 0, 132, 42, [
        image("plate_bg_img", UI + "city/name_plate.png", 66, 21, (132, 42), (12, 10, 24, 10)),
        label("num_tx", "", 66, 30, 14, GOLD),
        label("name_tx", "", 66, 12, 16),
    ])


def city_entry_panel():
    """The city's way into the formation (the scripts put it on the city image): one button
    above the battle button."""
    return panel("city_embattle_root", 0, 0, W, H, [
        text_button("city_embattle_btn", "Formation", W - 84, 190, (140, 48), 21),
    ])


if __name__ == "__main__":
    write("content/panel/teamseting_bg_panel_1.json", teamseting_bg_panel())
    write("content/panel/teamseting_role_1_panel_1.json", teamseting_role_card())
    write("content/panel/teamseting_role_3_panel_1.json", teamseting_role_plate())
    write("content/panel/mainscene_embattle_btn_panel.json", city_entry_panel())
