#pragma once

#include <string>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "engine/render/DrawSink.h"
#include "engine/render/Renderer.h"
#include "engine/scene/NodeVisitor.h"

namespace kv {

// The backend-neutral half of rendering: walks nodes in draw order and hands what each one shows
// to a DrawSink. Knows the engine's drawable kinds (sprites, labels, digit atlases, colour and
// gradient layers, progress timers, widget images with nine-slices) and the clipping ones
// (clipping nodes with their stencils, widgets that clip their children). Subtrees whose walk
// alpha is 0 (the hidden side of a cross-fade) are skipped.
class SceneWalker : public NodeVisitor {
public:
    SceneWalker(DrawSink& sink, RenderStats& stats) : sink_(sink), stats_(stats) {}

    bool enter(Node& node, const DrawState& state) override;
    void draw(Node& node, const DrawState& state) override;
    void leave(Node& node, const DrawState& state) override;

    // The shader programs that draw in grey (the sprite effects' and the widgets').
    static bool isGrayProgram(const std::string& name) {
        return name == "ShaderMakeGrayTexture" || name == "ShaderUIGrayScale";
    }

private:
    enum class Kind {
        Plain,
        Sprite,
        Label,
        LabelAtlas,
        LayerColor,
        LayerGradient,
        ProgressTimer,
        ImageNode
    };
    Kind kindOf(Node& node);
    void emit(const TexturedQuad& quad, const DrawEffects& effects);

    DrawSink& sink_;
    RenderStats& stats_;
    std::vector<const Node*> clipped_;  // nodes whose enter pushed a clip
    int stencilDepth_ = 0;
    std::unordered_map<std::type_index, Kind> kinds_;
};

}  // namespace kv
