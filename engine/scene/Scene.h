#pragma once

#include "engine/scene/Node.h"

namespace kv {

// The root of what the director shows: as big as the window, positioned by its lower-left
// corner.
class Scene : public Node {
public:
    static Scene* create();
    Scene();
};

}  // namespace kv
