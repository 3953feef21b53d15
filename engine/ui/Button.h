#pragma once

#include <array>
#include <string>

#include "engine/ui/ImageNode.h"
#include "engine/ui/Widget.h"

namespace kv::ui {

// A pressable image with a normal, a pressed and a disabled picture. The pressed picture shows
// while a finger is on the button (or the state is Pressed), the disabled one while it is not
// bright; a state without its own picture shows the normal one. Plain, the button has the normal
// image's size; as a nine-slice it has the size asked for (the normal image's size until one is
// asked for). Touch-enabled from creation.
class Button : public Widget {
public:
    static Button* create();
    static Button* create(const std::string& normal, const std::string& pressed = "",
                          const std::string& disabled = "");
    Button();
    const char* scriptTypeName() const override { return "kv::ui::Button"; }

    // Empty paths leave that picture as it is.
    void loadTextures(const std::string& normal, const std::string& pressed,
                      const std::string& disabled);
    void loadTextureNormal(const std::string& path);
    void loadTexturePressed(const std::string& path);
    void loadTextureDisabled(const std::string& path);
    void setScale9Enabled(bool enabled);
    bool isScale9Enabled() const { return scale9_; }
    void setCapInsets(const Rect& capInsets);
    const Rect& getCapInsets() const { return capInsets_; }
    // Zooms the picture by `scale` while pressed.
    void setPressedActionEnabled(bool enabled, float scale = 1.1f);
    bool isPressedActionEnabled() const { return pressedAction_; }
    // Sound id played by whoever listens to the press (the sound manager).
    void setSoundId(int id) { soundId_ = id; }
    int getSoundId() const { return soundId_; }

    ImageNode* getNormalRenderer() const { return normal_; }
    // Null until that picture is loaded.
    ImageNode* getPressedRenderer() const { return pressed_; }
    ImageNode* getDisabledRenderer() const { return disabled_; }
    // The picture shown now.
    ImageNode* getShownRenderer() const;

protected:
    Size fittedSize() const override;
    void onSizeChanged() override;
    void onStateChanged() override;
    void onFlipChanged() override;

private:
    void refreshLook();
    std::array<ImageNode*, 3> pictures() const;  // unmade ones are null
    ImageNode* makePicture(int z);
    void loadPicture(ImageNode*& picture, int z, const std::string& path);

    ImageNode* normal_;  // renderer children
    ImageNode* pressed_ = nullptr;
    ImageNode* disabled_ = nullptr;
    bool scale9_ = false;
    Rect capInsets_;
    bool pressedAction_ = false;
    float pressedScale_ = 1.1f;
    int soundId_ = 0;
};

}  // namespace kv::ui
