// Layout files ship with the game and arrive with resource updates: any bytes must compile,
// build a node tree and generate widgets without faults or leaks, and generation must not change
// the node tree.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "Classes/ui/ClassTypeCode.h"
#include "Classes/ui/JsonLoader.h"
#include "Classes/ui/XNode.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/files/FileSystem.h"
#include "engine/label/Font.h"
#include "engine/log/Log.h"
#include "engine/texture/TextureCache.h"

namespace {
size_t countWidgets(const kv::ui::Widget* w) {
    size_t n = 1;
    for (const kv::ui::Widget* child : w->getWidgetChildren()) n += countWidgets(child);
    return n;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static bool ready =
        (kv::setLogEcho(false), kv::FileSystem::instance().setSearchPaths({}), true);
    static unsigned runs = 0;
    (void)ready;
    {
        std::string_view text(reinterpret_cast<const char*>(data), size);
        std::unique_ptr<kv::JsonDocument> tree = parseLayoutText(text);
        if (tree) {
            compileWidgetTree(*tree);
            kv::RefPtr<XNode> node = XNode::create(*tree);
            size_t nodes = node->countNodes();
            kv::RefPtr<kv::ui::Widget> a = node->genWidget();
            kv::RefPtr<kv::ui::Widget> b = node->genWidget();
            if (node->countNodes() != nodes) std::abort();
            if (bool(a) != bool(b)) std::abort();
            if (a &&
                (countWidgets(a.get()) > nodes || countWidgets(a.get()) != countWidgets(b.get())))
                std::abort();
            if (a) a->findChildByName("ok_btn");
        }
    }
    kv::AutoreleasePool::instance().drain();
    // Names looked up and missed are remembered by the caches; start afresh now and then.
    kv::TextureCache::instance().removeAllTextures();
    if (++runs % 512 == 0) kv::FontCache::instance().clear();
    return 0;
}
