#include "engine/render/SceneWalker.h"

#include <cmath>
#include <typeinfo>

#include "engine/label/Label.h"
#include "engine/label/LabelAtlas.h"
#include "engine/nodes/ClippingNode.h"
#include "engine/nodes/ProgressTimer.h"
#include "engine/render/AmbientLight.h"
#include "engine/scene/Layer.h"
#include "engine/sprite/Sprite.h"
#include "engine/ui/ImageNode.h"
#include "engine/ui/Widget.h"

namespace kv {

namespace {

void localCorners(const AffineTransform& toWorld, const Size& size, Vec2 out[4]) {
    out[0] = toWorld.apply(Vec2(0, 0));
    out[1] = toWorld.apply(Vec2(size.width, 0));
    out[2] = toWorld.apply(Vec2(0, size.height));
    out[3] = toWorld.apply(Vec2(size.width, size.height));
}

uint8_t scaleByte(float v) {
    return uint8_t(v <= 0 ? 0 : v >= 255 ? 255 : v + 0.5f);
}

// A gradient's colour at a corner: t runs from 0 at the start side (-vector) to 1 along the
// vector, over coordinates normalised to -1..1 across the layer.
Color4B gradientAt(const LayerGradient& layer, Vec2 unit, float alpha) {
    Vec2 v = layer.getVector();
    float len = v.length();
    float t = 0;
    if (len > 0) {
        Vec2 n = v / len;
        float h = std::fabs(n.x) + std::fabs(n.y);
        t = (unit.dot(n) / h + 1) / 2;
    }
    Color4B s = layer.getStartColor(), e = layer.getEndColor();
    Color3B tint = layer.getDisplayedColor();
    auto mix = [t](uint8_t a, uint8_t b) { return float(a) + (float(b) - float(a)) * t; };
    float opacity = float(layer.getDisplayedOpacity()) / 255.0f * alpha;
    return Color4B(scaleByte(mix(s.r, e.r) * tint.r / 255.0f),
                   scaleByte(mix(s.g, e.g) * tint.g / 255.0f),
                   scaleByte(mix(s.b, e.b) * tint.b / 255.0f), scaleByte(mix(s.a, e.a) * opacity));
}

DrawEffects spriteEffects(const Node& node, const std::string& program) {
    DrawEffects fx;
    fx.gray = SceneWalker::isGrayProgram(program);
    if (auto* lit = dynamic_cast<const AmbientLight*>(&node)) {
        const float* light = lit->ambientLight();
        for (int i = 0; i < 3; ++i) fx.light[i] = light[i];
    }
    return fx;
}

}  // namespace

SceneWalker::Kind SceneWalker::kindOf(Node& node) {
    auto it = kinds_.find(typeid(node));
    if (it != kinds_.end()) return it->second;
    // Most derived first: a gradient is a colour layer.
    Kind kind = Kind::Plain;
    if (dynamic_cast<Sprite*>(&node))
        kind = Kind::Sprite;
    else if (dynamic_cast<Label*>(&node))
        kind = Kind::Label;
    else if (dynamic_cast<LabelAtlas*>(&node))
        kind = Kind::LabelAtlas;
    else if (dynamic_cast<LayerGradient*>(&node))
        kind = Kind::LayerGradient;
    else if (dynamic_cast<LayerColor*>(&node))
        kind = Kind::LayerColor;
    else if (dynamic_cast<ProgressTimer*>(&node))
        kind = Kind::ProgressTimer;
    else if (dynamic_cast<ui::ImageNode*>(&node))
        kind = Kind::ImageNode;
    kinds_.emplace(typeid(node), kind);
    return kind;
}

bool SceneWalker::enter(Node& node, const DrawState& state) {
    if (!(state.alpha > 0)) {
        ++stats_.culled;
        return false;
    }
    if (stencilDepth_ > 0) return true;  // clips inside a stencil do not nest
    if (auto* clip = dynamic_cast<ClippingNode*>(&node)) {
        // Without a stencil nothing is cut, as in the scene graph's model.
        if (!clip->getStencil()) return true;
        sink_.beginStencil(clip->isInverted(), clip->getAlphaThreshold());
        ++stencilDepth_;
        clip->visitStencil(*this, state);
        --stencilDepth_;
        sink_.endStencil();
        clipped_.push_back(&node);
        ++stats_.clips;
    } else if (auto* widget = dynamic_cast<ui::Widget*>(&node);
               widget && widget->isClippingEnabled()) {
        Vec2 corners[4];
        localCorners(state.toWorld, node.getContentSize(), corners);
        sink_.pushClipQuad(corners);
        clipped_.push_back(&node);
        ++stats_.clips;
    }
    return true;
}

void SceneWalker::leave(Node& node, const DrawState& state) {
    (void)state;
    if (!clipped_.empty() && clipped_.back() == &node && stencilDepth_ == 0) {
        clipped_.pop_back();
        sink_.popClip();
    }
}

void SceneWalker::emit(const TexturedQuad& quad, const DrawEffects& effects) {
    ++stats_.drawCalls;
    sink_.texturedQuad(quad, effects);
}

void SceneWalker::draw(Node& node, const DrawState& state) {
    TexturedQuad quad;
    switch (kindOf(node)) {
        case Kind::Plain:
            return;
        case Kind::Sprite: {
            auto& sprite = static_cast<Sprite&>(node);
            if (sprite.quad(state, quad)) emit(quad, spriteEffects(node, sprite.getProgramName()));
            return;
        }
        case Kind::Label:
            if (static_cast<Label&>(node).quad(state, quad)) emit(quad, DrawEffects());
            return;
        case Kind::LabelAtlas:
            for (const TexturedQuad& q : static_cast<LabelAtlas&>(node).quads(state))
                emit(q, DrawEffects());
            return;
        case Kind::LayerColor: {
            Vec2 corners[4];
            localCorners(state.toWorld, node.getContentSize(), corners);
            Color4B c =
                quadColor(node.getDisplayedColor(), node.getDisplayedOpacity(), state.alpha);
            Color4B colors[4] = {c, c, c, c};
            ++stats_.drawCalls;
            sink_.colorQuad(corners, colors, BlendFunc::alphaBlend());
            return;
        }
        case Kind::LayerGradient: {
            auto& layer = static_cast<LayerGradient&>(node);
            Vec2 corners[4];
            localCorners(state.toWorld, node.getContentSize(), corners);
            const Vec2 units[4] = {{-1, -1}, {1, -1}, {-1, 1}, {1, 1}};
            Color4B colors[4];
            for (int i = 0; i < 4; ++i) colors[i] = gradientAt(layer, units[i], state.alpha);
            ++stats_.drawCalls;
            sink_.colorQuad(corners, colors, BlendFunc::alphaBlend());
            return;
        }
        case Kind::ProgressTimer: {
            auto& timer = static_cast<ProgressTimer&>(node);
            ProgressTimer::Geometry g;
            if (!timer.geometry(state, g)) return;
            DrawEffects fx;
            if (Sprite* s = timer.getSprite()) fx = spriteEffects(*s, s->getProgramName());
            if (!g.fan && g.vertices.size() == 4) {
                quad.texture = g.texture;
                quad.bl = g.vertices[0];
                quad.br = g.vertices[1];
                quad.tl = g.vertices[2];
                quad.tr = g.vertices[3];
                quad.color = g.color;
                quad.blend = g.blend;
                emit(quad, fx);
            } else if (g.fan && g.vertices.size() >= 3) {
                ++stats_.drawCalls;
                sink_.texturedTriangles(g.texture, g.vertices.data(), g.vertices.size(), true,
                                        g.color, g.blend, fx);
            }
            return;
        }
        case Kind::ImageNode: {
            auto& image = static_cast<ui::ImageNode&>(node);
            DrawEffects fx;
            fx.gray = isGrayProgram(image.getProgramName());
            for (const TexturedQuad& q : image.quads(state)) emit(q, fx);
            return;
        }
    }
}

}  // namespace kv
