#pragma once

class IBasePanel;
class ISceneObject;

namespace kv::ui {
class Widget;
}

// The panel manager's entry points for feature code and holders (see root_ui_impl.h).
//
// Show modes: 0 at once, 1 slide in, 2 zoom in, 3 and 4 reveal (3 takes a fresh picture of the
// screen first), 5 and 6 cloud (6 takes a fresh picture first), 7 automatic. Hide modes: 0 at
// once, 1 slide out, 2 zoom out, 3 cloud out, 4 automatic. Layer types: 0 the current layer,
// 1 and 2 the upper layers (hiding what lies below), 3 the base layer.

// Registers the holder as shown and shows it.
void ShowUiObject(ISceneObject* holder, int mode, int layerType);
// Unregisters the holder and hides it.
void HideUiObject(ISceneObject* holder, int mode);
// For holders: puts the panel on screen; false when it cannot be shown (its layout cannot be
// read, or another panel of its name is on screen).
bool OpenPanel(IBasePanel* panel, int mode, int layerType);
// For holders: takes the panel off the screen and releases the holder's reference.
void ClosePanel(IBasePanel* panel, int mode, bool skipTopRefresh);
// Hides every holder that is not persistent.
void CloseAllPanels();
// Adds a floating widget above the panels of the current layer.
void AddToTopView(kv::ui::Widget* widget);
