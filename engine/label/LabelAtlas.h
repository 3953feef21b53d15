#pragma once

#include <string>
#include <vector>

#include "engine/base/Ref.h"
#include "engine/scene/BlendFunc.h"
#include "engine/scene/DrawSink.h"
#include "engine/scene/Node.h"
#include "engine/scene/TexturedQuad.h"
#include "engine/texture/Texture2D.h"

namespace kv {

struct DrawState;

// Text drawn from a character map: an image of equal cells, item width x item height, read left
// to right and top to bottom, the first cell holding `startChar` and each next cell the next
// character code. Used for digit strings (damage and heal numbers, counters). Characters the map
// does not hold leave their cell empty. The content size is (characters x item width, item
// height); bytes are characters (the maps hold single-byte characters only).
class LabelAtlas : public Node {
public:
    // The map goes through the texture cache; a missing map gives a label with the right size
    // and no quads.
    static LabelAtlas* create(const std::string& text, const std::string& charMapFile,
                              int itemWidth, int itemHeight, int startChar);
    static LabelAtlas* create(const std::string& text, Texture2D* charMap, int itemWidth,
                              int itemHeight, int startChar);

    void setString(const std::string& text);
    const std::string& getString() const { return text_; }
    Texture2D* getTexture() const { return texture_.get(); }
    int getItemWidth() const { return itemWidth_; }
    int getItemHeight() const { return itemHeight_; }
    int getStartChar() const { return startChar_; }
    void setBlendFunc(const BlendFunc& blend) { blend_ = blend; }

    // One cell of the text: where it sits in node space and which region of the map it shows.
    struct Cell {
        Rect local;
        Rect region;  // pixels of the map, top-left origin
        char ch;
    };
    const std::vector<Cell>& cells() const { return cells_; }
    // Draws the cells.
    void draw(DrawSink& sink, const DrawState& state) override;
    // The cells as world-space quads (empty without a map).
    std::vector<TexturedQuad> quads(const DrawState& state) const;

protected:
    LabelAtlas();
    void rebuild();
    TexturedQuad cellQuad(const Cell& cell, const AffineTransform& toWorld,
                          const Color4B& color) const;

private:
    std::string text_;
    RefPtr<Texture2D> texture_;
    int itemWidth_ = 0, itemHeight_ = 0, startChar_ = 0;
    BlendFunc blend_;
    std::vector<Cell> cells_;
};

}  // namespace kv
