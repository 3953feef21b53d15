/*
 * Turns a script error's text into a message and a place, and shows both in a box that fades after
 * a while. show() parses the text, lays out the two labels, sizes the node around them and
 * restarts the countdown in left_. advance() must then be called with the passed time, since it
 * alone lowers the opacity and hides the box. draw() paints only the background and reads the size
 * and opacity the other two have set.
 */
#include "host/DevErrorToast.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>

#include "engine/base/AutoreleasePool.h"
#include "engine/label/Label.h"
#include "engine/scene/NodeVisitor.h"
#include "engine/scene/TexturedQuad.h"

namespace kvhost {

namespace {

constexpr float kMargin = 16;   // from the window's edges
constexpr float kPadding = 10;  // inside the box
constexpr float kGap = 4;       // between the message and the place
constexpr float kMessageSize = 18;
constexpr float kPlaceSize = 14;
constexpr size_t kMostBytes = 400;  // a long message is cut: the toast stays small
const kv::Color4B kBox(176, 28, 36, 255);
const kv::Color4B kEdge(255, 120, 120, 255);
const kv::Color3B kPlaceColour(255, 214, 214);

// "file:line: rest" at the start of `text`: the file is everything before the first ":<digits>:"
// (script names hold no such run; "[string \"...\"]" chunk names are files too).
bool splitPlace(const std::string& text, std::string& file, int& line, std::string& rest) {
    for (size_t colon = text.find(':'); colon != std::string::npos;
         colon = text.find(':', colon + 1)) {
        size_t end = colon + 1;
        while (end < text.size() && std::isdigit(static_cast<unsigned char>(text[end]))) ++end;
        if (end == colon + 1 || end >= text.size() || text[end] != ':') continue;
        // A place with nothing before its colon, such as ":5: x", has no file name and counts as
        // no place.
        if (colon == 0) return false;
        file = text.substr(0, colon);
        line = std::atoi(text.c_str() + colon + 1);
        rest = text.substr(end + 1);
        if (!rest.empty() && rest[0] == ' ') rest.erase(0, 1);
        return true;
    }
    return false;
}

// Cut at a character boundary.
std::string shortened(const std::string& text) {
    if (text.size() <= kMostBytes) return text;
    // text[cut] is the first byte dropped. While it is a UTF-8 continuation byte the cut moves
    // back, so a three-byte character at bytes 399 to 401 is dropped whole and 399 bytes stay,
    // plus the dots.
    size_t cut = kMostBytes;
    while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80) --cut;
    return text.substr(0, cut) + "...";
}

}  // namespace

ScriptErrorPlace placeOfScriptError(const std::string& text) {
    ScriptErrorPlace out;
    // Without a traceback this is npos, and substr then takes the whole text as the head.
    const size_t trace = text.find("\nstack traceback:");
    std::string head = text.substr(0, trace);
    if (!splitPlace(head, out.file, out.line, out.message)) {
        out.message = head;
        // A message without a place (error() with a table, level 0): the first script line of
        // the traceback.
        if (trace != std::string::npos) {
            // Steps past the newline that begins the traceback's heading; each entry after it
            // starts with a newline and a tab.
            size_t at = trace + 1;
            while ((at = text.find("\n\t", at)) != std::string::npos) {
                at += 2;
                std::string entry = text.substr(at, text.find('\n', at) - at);
                std::string rest;
                // Entries for C functions name no script line and are passed over. From
                // "main.lua:7: in function 'f'" only the file and line are kept; the message stays
                // the head found above.
                if (entry.rfind("[C]", 0) != 0 && splitPlace(entry, out.file, out.line, rest))
                    break;
                out.file.clear();
            }
        }
    }
    return out;
}

DevErrorToast* DevErrorToast::create() {
    return kv::makeAutoreleased<DevErrorToast>();
}

DevErrorToast::DevErrorToast() {
    // The fallback font: the toast must not depend on the pack it reports on.
    message_ = kv::Label::create("", "", kMessageSize);
    message_->setAnchorPoint(kv::Vec2(0, 0));
    addChild(message_);
    place_ = kv::Label::create("", "", kPlaceSize);
    place_->setAnchorPoint(kv::Vec2(0, 0));
    place_->setColor(kPlaceColour);
    addChild(place_);
    // Lets the opacity set in advance() reach both labels, so text and box fade together.
    setCascadeOpacityEnabled(true);
    setVisible(false);
}

const std::string& DevErrorToast::messageText() const {
    return message_->getString();
}

const std::string& DevErrorToast::placeText() const {
    return place_->getString();
}

void DevErrorToast::show(const std::string& errorText, const kv::Vec2& visibleOrigin,
                         const kv::Size& visibleSize) {
    ScriptErrorPlace where = placeOfScriptError(errorText);
    // At a width of 1136 this is 1136 - 32 - 20 = 1084, which with the padding leaves the margin
    // free on both sides. The floor of 40 keeps the wrap width positive in a tiny window.
    const float wrap = std::max(visibleSize.width - 2 * kMargin - 2 * kPadding, 40.0f);
    // The labels are reused, so the wrap width of the previous error is cleared first; otherwise
    // the natural width could not be measured below.
    for (kv::Label* label : {message_, place_}) label->setDimensions(kv::Size(0, 0));
    message_->setString(shortened(where.message.empty() ? "script error" : where.message));
    place_->setString(where.file.empty() ? std::string("(no script line)")
                                         : where.file + ":" + std::to_string(where.line));
    for (kv::Label* label : {message_, place_})
        if (label->getContentSize().width > wrap) label->setDimensions(kv::Size(wrap, 0));
    const kv::Size m = message_->getContentSize(), p = place_->getContentSize();
    const kv::Size box(std::max(m.width, p.width) + 2 * kPadding,
                       m.height + kGap + p.height + 2 * kPadding);
    setContentSize(box);
    // The origin is the box's lower left corner: the place sits at the bottom and the message
    // above it, raised by the place's height and the gap.
    place_->setPosition(kPadding, kPadding);
    message_->setPosition(kPadding, kPadding + p.height + kGap);
    setAnchorPoint(kv::Vec2(0.5f, 0));
    setPosition(visibleOrigin.x + visibleSize.width / 2, visibleOrigin.y + kMargin);
    setOpacity(255);
    setVisible(true);
    left_ = kShownSeconds;
}

void DevErrorToast::advance(float dt) {
    if (!isVisible()) return;
    left_ -= dt;
    if (left_ <= 0) {
        setVisible(false);
        return;
    }
    // The ratio is capped at 1, so the box stays opaque for the first 5.5 of its 6 seconds. With
    // 0.25 s left the ratio is 0.5 and the opacity 128.
    const float fade = std::min(left_ / kFadeSeconds, 1.0f);
    setOpacity(static_cast<uint8_t>(255 * fade + 0.5f));
}

void DevErrorToast::draw(kv::DrawSink& sink, const kv::DrawState& state) {
    const kv::Size s = getContentSize();
    auto quad = [&](float x0, float y0, float x1, float y1, kv::Color4B colour) {
        const kv::Vec2 corners[4] = {
            state.toWorld.apply(kv::Vec2(x0, y0)), state.toWorld.apply(kv::Vec2(x1, y0)),
            state.toWorld.apply(kv::Vec2(x0, y1)), state.toWorld.apply(kv::Vec2(x1, y1))};
        // A quad painted here has to apply the node's opacity to its own alpha, or the box would
        // stay solid while the labels fade.
        const kv::Color4B c = kv::quadColor(
            kv::Color3B(colour.r, colour.g, colour.b),
            static_cast<uint8_t>(colour.a * getDisplayedOpacity() / 255), state.alpha);
        const kv::Color4B colours[4] = {c, c, c, c};
        sink.colorQuad(corners, colours, kv::BlendFunc::alphaBlend());
        ++drawn_;
    };
    drawn_ = 2;  // the two labels, drawn after the box
    // A light edge round the box, wider on the left.
    quad(0, 0, s.width, s.height, kEdge);
    // Must follow the edge quad, which it covers except for 4 units on the left and 1 on the other
    // sides.
    quad(4, 1, s.width - 1, s.height - 1, kBox);
}

}  // namespace kvhost
