#pragma once

namespace kv::ui {

// What happened to a touch on a widget. A release inside the widget is Ended, one outside it
// Canceled. When a long press was reported, the release is LongPressEnded instead.
enum class TouchEventType {
    Began = 0,
    Moved = 1,
    Ended = 2,
    Canceled = 3,
    LongPressBegan = 4,
    LongPressEnded = 5,
};

// The look of a widget: normal, pressed (held, or selected tab) and disabled.
enum class WidgetState {
    Normal = 0,
    Pressed = 1,
    Disabled = 2,
};

// How the scroll views around a widget take part in its touches.
//  Intercept: they watch; once the finger drags along their direction they take the touch and
//             the widget gets Canceled (a list of buttons still scrolls).
//  Share:     they scroll along while the widget keeps getting every event.
//  None:      they never see the touch.
// The mode may change during a touch; switching to None stops the scroll views at once.
enum class ScrollShare {
    Intercept = 0,
    Share = 1,
    None = 2,
};

// Phases handed to scroll containers that watch a child's touch.
enum class TouchPhase { Began, Moved, Ended, Canceled };

}  // namespace kv::ui
