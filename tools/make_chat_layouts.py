#!/usr/bin/env python3
"""Writes the sample pack's chat and news layouts (content/panel/chat_bg_panel.json with its line
cell chat_info_panel.json, and news_panel.json with its card news_card_panel_1.json) in the
widget layout format, with the helpers of make_sample_layouts.py. Run it from the repository
root after changing one of them; the output is the same on every run."""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from make_sample_layouts import (GOLD, H, PALE, UI, W, button, image, label, node, panel,  # noqa: E402
                                 text_button, write)

CHAT_W, CHAT_H = 470, 584
LIST_W, LIST_H = 440, 400
CELL_H = 64
NEWS_W, NEWS_H = 760, 540
CARD_W, CARD_H = 700, 76
BOX = UI + "login/server_box.png"
BOX_NINE = (14, 14, 20, 20)


def scroll_view(name, x, y, w, h):
    o = panel(name, x, y, w, h)["options"]
    return node("ScrollView", o)


def chat_bg_panel():
    """The chat window: the background slides in from the left; its tab (close_btn) peeks out
    at the screen's edge while it is out."""
    top = CHAT_H - 36
    background = image("chat_bg_img", UI + "common/bg/panel_frame.png", 0, 0, (CHAT_W, CHAT_H),
                       (8, 8, 8, 8), [
                           text_button("world_btn", "World", 85, top, (130, 46), 20),
                           text_button("legion_btn", "Legion", 235, top, (130, 46), 20),
                           text_button("say_btn", "Horn", 385, top, (130, 46), 20),
                           scroll_view("chat_info_sv", 15, 112, LIST_W, LIST_H),
                           # The input takes this image's place; the frame under it stays.
                           image("chat_input_frame_img", BOX, 175, 74, (320, 48), BOX_NINE),
                           image("chat_info_bg_ico", BOX, 175, 74, (300, 40), BOX_NINE),
                           text_button("send_btn", "Send", 400, 74, (110, 48), 20),
                           image("xiaolaba_ico", UI + "common/image/new_point.png", 28, 28),
                           label("name_tx", "", 48, 28, 18, PALE, anchor=(0, 0.5)),
                           label("number_tx", "", 200, 28, 18, GOLD, anchor=(0, 0.5)),
                           text_button("news_btn", "News", 400, 28, (110, 40), 18),
                           button("close_btn", CHAT_W + 26, CHAT_H / 2, UI + "login/arrow_btn.png"),
                       ], anchor=(0, 0))
    return panel("chat_root", 0, 0, W, H, [background])


def chat_info_panel():
    return panel("chat_cell", 0, 0, LIST_W, CELL_H, [
        image("chat_cell_img", BOX, LIST_W / 2, CELL_H / 2, (LIST_W - 4, CELL_H - 4), BOX_NINE),
        label("player_name_tx", "", 12, 44, 17, GOLD, anchor=(0, 0.5)),
        label("time_tx", "", LIST_W - 12, 44, 14, PALE, anchor=(1, 0.5)),
        label("chat_info_tx", "", 12, 20, 18, (255, 255, 255), anchor=(0, 0.5)),
        text_button("get_award_btn", "Open", LIST_W - 56, 22, (92, 32), 16),
    ])


def news_panel():
    frame = image("message_img", UI + "common/bg/panel_frame.png", W / 2, H / 2,
                  (NEWS_W, NEWS_H), (8, 8, 8, 8), [
                      label("news_title_tx", "News", 0, NEWS_H / 2 - 34, 30, GOLD,
                            font="font/title.ttf"),
                      text_button("all_btn", "All", -270, NEWS_H / 2 - 86, (120, 44), 20),
                      text_button("goldmine_btn", "Mines", -140, NEWS_H / 2 - 86, (120, 44), 20),
                      text_button("arena_btn", "Arena", -10, NEWS_H / 2 - 86, (120, 44), 20),
                      text_button("plunder_btn", "Raids", 120, NEWS_H / 2 - 86, (120, 44), 20),
                      scroll_view("news_sv", -CARD_W / 2, -NEWS_H / 2 + 40, CARD_W, 340),
                      text_button("close_btn", "Close", NEWS_W / 2 - 80, NEWS_H / 2 - 34,
                                  (110, 44), 20),
                  ])
    return panel("news_root", 0, 0, W, H, [
        image("message_bg_img", UI + "common/bg/dim.png", W / 2, H / 2, (W, H), (2, 2, 4, 4)),
        frame,
    ])


def news_card_panel():
    return panel("news_card", 0, 0, CARD_W, CARD_H, [
        image("news_card_img", BOX, CARD_W / 2, CARD_H / 2, (CARD_W - 4, CARD_H - 6), BOX_NINE),
        label("news_info_tx", "", 16, 50, 15, (255, 255, 255), anchor=(0, 0.5)),
        label("time_tx", "", 16, 22, 14, PALE, anchor=(0, 0.5)),
        text_button("rob_btn", "Rob", CARD_W - 160, CARD_H / 2, (80, 40), 16),
        text_button("replay_btn", "Replay", CARD_W - 55, CARD_H / 2, (92, 40), 16),
    ])


if __name__ == "__main__":
    write("content/panel/chat_bg_panel.json", chat_bg_panel())
    write("content/panel/chat_info_panel.json", chat_info_panel())
    write("content/panel/news_panel.json", news_panel())
    write("content/panel/news_card_panel_1.json", news_card_panel())
