#pragma once
// The UI subsystem (order 500): the canvases of every loaded scene, their
// elements in draw order, hit testing and the delivery of pointers and
// input actions to controls.
//
// Hit testing walks the elements front to back and takes the first whose
// rect holds the point and that catches pointers: an enabled control, or an
// enabled widget with raycastTarget, under groups that all block pointers.
// The press goes to the nearest enabled control at or above that element;
// if there is none, or it does not take presses now, the press is used up
// all the same (a blocking panel eats what lands on it).
//
// Without a pointer, the top screen (UiScreen.h) is worked by the navigation
// actions below: the arrows or the d-pad move a focus between its buttons in
// reading order, the press action presses the focused button and the back
// action the screen's back button. The focus shows from the first navigation
// action until the next pointer press; the first action only shows it.
//
// The input subsystem (order 100) calls the pointer and action operations
// in frame step 1; tests may call them directly. Handlers run at once, on the
// main thread. A pointer or action hold whose control is switched off is
// released in the next step 1.
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Ref.h"
#include "engine/ui/Control.h"
#include "engine/ui/Layout.h"

namespace engine {

class Button;
class Canvas;
class UiScreen;
class SceneObject;
class Widget;
struct TypeInfo;

// One object under an active canvas, as the last refresh saw it.
struct UiElement {
  Ref<SceneObject> object;
  Ref<Canvas> canvas;
  Rect screenRect;            // pixels
  Vec2 pixelsPerUnit{1.f};    // for sizes given in canvas units: font sizes, borders
  float opacity = 1.f;        // of the enclosing groups; a widget's colour alpha comes on top
  bool acceptsInput = true;   // every enclosing group accepts input
  bool blocksPointer = true;  // every enclosing group blocks pointers
  bool catchesPointer = false;
  Ref<Control> control;  // the control a press here reaches, if any
};

struct UiHit {
  Ref<SceneObject> object;  // null: the point is over no element that catches pointers
  Ref<Control> control;
};

class UiSystem : public Subsystem {
  struct Held {
    PointerId pointer;
    Vec2 position;
    Ref<Control> control;  // null when it was pressed on nothing that takes presses
  };
  struct ActionHold {
    std::string action;
    Ref<Button> button;
  };
  // What an element takes from the elements above it; only lives while a
  // refresh walks the tree, which changes nothing.
  struct Inherited {
    Canvas* canvas = nullptr;
    float opacity = 1.f;
    bool input = true;
    bool blocks = true;
    Control* control = nullptr;
  };
  enum class Role : unsigned char { None, Group, Widget, Control, Canvas, Layout };

  std::vector<Ref<Canvas>> canvases_;
  std::vector<UiElement> elements_;
  std::vector<Ref<Widget>> drawn_;
  std::vector<Held> pointers_;
  std::vector<ActionHold> actionHolds_;
  std::unordered_map<const TypeInfo*, Role> roles_;
  Ref<Button> focus_;
  bool focusShown_ = false;

 public:
  // The input actions the focus answers to (settings/input.json binds them).
  static constexpr std::string_view kFocusUp = "UiUp";
  static constexpr std::string_view kFocusDown = "UiDown";
  static constexpr std::string_view kFocusLeft = "UiLeft";
  static constexpr std::string_view kFocusRight = "UiRight";
  static constexpr std::string_view kFocusPress = "UiPress";
  static constexpr std::string_view kFocusBack = "UiBack";

  explicit UiSystem(Engine& engine);

  // Screen pixels, origin top left. A second press of a pointer that is
  // already down first lifts it where it was.
  void PointerDown(PointerId pointer, Vec2 position);
  void PointerMove(PointerId pointer, Vec2 position);
  void PointerUp(PointerId pointer, Vec2 position);
  // The input action went down or up: each interactable button naming it
  // as its pressAction is pressed, and released again.
  void ActionDown(std::string_view action);
  void ActionUp(std::string_view action);
  // Lifts every pointer and action hold without a click (focus lost).
  void CancelAll();

  // The button with the focus while the focus shows, else null.
  Button* focused() const { return focusShown_ ? focus_.get() : nullptr; }
  // The front-most screen on show that takes input and has a button that
  // takes presses, as of the last refresh; null when there is none.
  UiScreen* TopScreen() const;

  // What a press at `position` would reach now.
  UiHit HitTest(Vec2 position);
  // Rebuilds the element list from the scenes as they are now.
  void Refresh();
  // Back to front, as of the last refresh.
  const std::vector<UiElement>& elements() const { return elements_; }

  void PlatformEvents() override;
  // After the tweens, so the renderer draws this frame's state.
  void LateUpdate() override;

  // Canvases announce themselves while enabled.
  void AddCanvas(Canvas& canvas);
  void RemoveCanvas(Canvas& canvas);

 private:
  Role RoleOf(Component& component);
  // `root`: the canvas's own object, placed at `parent` itself.
  void Visit(SceneObject& object, const Placement& parent, const Inherited& above, bool root);
  void ReleaseLost();
  struct Focusable {
    Button* button;
    Vec2 centre;  // pixels
    int row;
  };
  // The buttons of `screen` that take presses now, in reading order: rows
  // from the top, each from the left.
  std::vector<Focusable> FocusOrder(const UiScreen& screen) const;
  // True when `action` is one of the focus actions (handled here).
  bool FocusAction(std::string_view action);
  void MoveFocus(std::string_view action, const std::vector<Focusable>& order);
  void Hold(std::string_view action, Button& button);
  // The focus leaves a button that left the top screen or takes no presses.
  void KeepFocus();
};

}  // namespace engine
