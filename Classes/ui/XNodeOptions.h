#pragma once

#include <string>

// A boolean that may be absent from a layout.
struct XOptionalBool {
    bool value = false;
    bool present = false;
};

// The settings of one layout node, for every widget kind at once. Read from the node's "options"
// object by XNode::initOptionsWithValue, where a missing key takes the layout default (0.5 for
// every floating-point key, 255 for colours, "default" for texts). A node without "options"
// keeps the construction values below: zeros, false and empty texts. Image fields hold the
// "path" of the layout's image-data objects.
struct XNodeOptions {
    // --- every kind
    int tag = 0;
    int actionTag = 0;
    bool touchAble = false;
    std::string name;
    float x = 0, y = 0;
    float scaleX = 0, scaleY = 0;
    float rotation = 0;
    bool visible = false;
    int zOrder = 0;
    float opacity = 0;
    int colorR = 0, colorG = 0, colorB = 0;
    float anchorPointX = 0, anchorPointY = 0;
    bool flipX = false, flipY = false;

    // --- buttons, image views, sliders
    bool scale9Enable = false;
    std::string normalData, pressedData, disabledData;
    float capInsetsX = 0, capInsetsY = 0, capInsetsWidth = 0, capInsetsHeight = 0;
    float scale9Width = 0, scale9Height = 0;

    // --- check boxes
    std::string backGroundBoxData, backGroundBoxSelectedData, backGroundBoxDisabledData;
    std::string frontCrossData, frontCrossDisabledData;

    // --- image views
    std::string fileNameData;

    // --- texts
    bool touchScaleEnable = false;
    std::string text;
    int fontSize = 0;
    std::string fontName;

    // --- digit atlases
    std::string charMapFileData;
    std::string stringValue;
    int itemWidth = 0, itemHeight = 0;
    std::string startCharMap;

    // --- panels (and scroll and page views)
    bool backGroundScale9Enable = false;
    int bgColorR = 0, bgColorG = 0, bgColorB = 0;
    int bgStartColorR = 0, bgStartColorG = 0, bgStartColorB = 0;
    int bgEndColorR = 0, bgEndColorG = 0, bgEndColorB = 0;
    float vectorX = 0, vectorY = 0;
    int bgColorOpacity = 0;
    int colorType = 0;
    float width = 0, height = 0;
    std::string backGroundImageData;

    // --- text areas and fields
    float areaWidth = 0, areaHeight = 0;
    XOptionalBool hAlignment, vAlignment;
    std::string placeHolder;

    // --- loading bars
    std::string textureData;
    int direction = 0;

    // --- sliders
    int percent = 0;
    std::string ballNormalData, ballPressedData, ballDisabledData;
    std::string barFileNameData;
};
