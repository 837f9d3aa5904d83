/*
 * Flattens the active canvases into one back-to-front list of elements and turns pointer and
 * action input into calls on the controls in it. Refresh rebuilds the list, with Visit handing
 * opacity, input and blocking down the tree. HitNow, TopScreen and FocusOrder read the list as it
 * stands, so a Refresh has to come first. Presses are remembered in pointers_ and actionHolds_
 * until they are released, lost or cancelled, and their entries are removed before the release
 * callbacks run.
 */
#include "engine/ui/UiSystem.h"

#include <algorithm>
#include <tuple>

#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectLayout.h"
#include "engine/ui/UiGroup.h"
#include "engine/ui/UiScreen.h"
#include "engine/ui/Widget.h"

namespace engine {
namespace {

// Sibling indices from the scene root down, for hierarchy order.
std::vector<int> HierarchyPath(const SceneObject& object) {
  // Compared element by element, these paths put a parent before its descendants and a whole
  // subtree before the next sibling: {0, 2}, then {0, 2, 1}, then {1}.
  std::vector<int> path;
  for (const SceneObject* o = &object; o; o = o->parent()) {
    int index = 0;
    if (const SceneObject* parent = o->parent()) {
      for (const SceneObject* sibling : parent->children()) {
        if (sibling == o) break;
        ++index;
      }
    } else if (o->scene()) {
      for (const SceneObject* root : o->scene()->roots()) {
        if (root == o) break;
        ++index;
      }
    }
    path.push_back(index);
  }
  std::reverse(path.begin(), path.end());
  return path;
}

int SceneIndex(const SceneObject& object) {
  const std::vector<Scene*> loaded = Engine::Current().scenes().loaded();
  auto it = std::find(loaded.begin(), loaded.end(), object.scene());
  // A scene that is not in the loaded list gets the list's length and so sorts after the loaded
  // ones.
  return static_cast<int>(it - loaded.begin());
}

// The nearest enabled screen at or above `object`.
const UiScreen* ScreenOf(const SceneObject& object) {
  // The nearest one wins, so a button in a panel nested inside a screen belongs to the panel; a
  // disabled panel leaves it to the screen outside.
  for (const SceneObject* o = &object; o; o = o->parent())
    if (const UiScreen* s = o->GetComponent<UiScreen>(); s && s->enabled()) return s;
  return nullptr;
}

bool Within(const SceneObject& object, const SceneObject& root) {
  for (const SceneObject* o = &object; o; o = o->parent())
    if (o == &root) return true;
  return false;
}

}  // namespace

UiSystem::UiSystem(Engine&) {}

void UiSystem::AddCanvas(Canvas& canvas) {
  if (std::find(canvases_.begin(), canvases_.end(), &canvas) == canvases_.end()) canvases_.emplace_back(&canvas);
}

void UiSystem::RemoveCanvas(Canvas& canvas) {
  // Also drops references whose canvas is gone.
  std::erase_if(canvases_, [&](const Ref<Canvas>& c) { return !c || c == &canvas; });
}

// ---------------------------------------------------------------- elements

void UiSystem::Refresh() {
  // Has to happen before drawn_ is cleared: a widget that is not visited this time would otherwise
  // keep an index into the old list.
  for (const Ref<Widget>& w : drawn_)
    if (Widget* widget = w.get()) widget->drawOrder_ = -1;
  drawn_.clear();
  elements_.clear();

  struct Entry {
    Canvas* canvas;
    int sortOrder;
    int scene;
    std::vector<int> path;
  };
  std::vector<Entry> order;
  for (const Ref<Canvas>& c : canvases_) {
    Canvas* canvas = c.get();
    if (!canvas || !canvas->isActiveAndEnabled()) continue;
    order.push_back({canvas, canvas->sortOrder, SceneIndex(canvas->object()), HierarchyPath(canvas->object())});
  }
  // What sorts later lies in front. The sort order decides first, then the order of the loaded
  // scenes, then the hierarchy.
  std::stable_sort(order.begin(), order.end(), [](const Entry& a, const Entry& b) {
    return std::tie(a.sortOrder, a.scene, a.path) < std::tie(b.sortOrder, b.scene, b.path);
  });

  for (const Entry& entry : order) {
    SceneObject& root = entry.canvas->object();
    // Groups above a canvas still apply to it.
    Inherited from;
    from.canvas = entry.canvas;
    // Starts at the parent because Visit applies the canvas object's own groups; starting at the
    // canvas would count a 0.5 group twice and give 0.25.
    if (SceneObject* parent = root.parent()) {
      from.opacity = UiGroup::OpacityAt(*parent);
      from.input = UiGroup::InputAt(*parent);
      from.blocks = UiGroup::BlocksAt(*parent);
    }
    Visit(root, entry.canvas->placement(), from, true);
  }
}

UiSystem::Role UiSystem::RoleOf(Component& c) {
  const TypeInfo* type = c.type();
  // Remembers the answer per type, so the chain of casts runs once for each; a component without a
  // type is tested every time.
  if (type)
    if (auto it = roles_.find(type); it != roles_.end()) return it->second;
  Role role = Role::None;
  if (dynamic_cast<UiGroup*>(&c)) {
    role = Role::Group;
  } else if (dynamic_cast<Widget*>(&c)) {
    role = Role::Widget;
  } else if (dynamic_cast<Control*>(&c)) {
    role = Role::Control;
  } else if (dynamic_cast<Canvas*>(&c)) {
    role = Role::Canvas;
  } else if (dynamic_cast<RectLayout*>(&c)) {
    role = Role::Layout;
  }
  // A registered type names one class, so its role holds for every instance.
  if (type) roles_.emplace(type, role);
  return role;
}

void UiSystem::Visit(SceneObject& object, const Placement& parent, const Inherited& above, bool root) {
  // An inactive object ends the walk here, so nothing below it gets an element.
  if (!object.activeInHierarchy() || object.destroyed()) return;
  const RectLayout* layout = nullptr;
  // A pass of its own, since the layout must be known before the placement, and a nested canvas
  // must stop the walk before anything is recorded. Refresh visits that canvas separately; `root`
  // keeps a canvas from stopping at itself.
  for (Component* c : object.components()) {
    if (c->destroyed()) continue;
    const Role role = RoleOf(*c);
    if (role == Role::Canvas && c->enabled() && !root) return;  // it starts a tree of its own
    if (role == Role::Layout && !layout) layout = static_cast<RectLayout*>(c);
  }
  // The canvas's placement already describes the root object; only objects below it are placed
  // within a parent.
  const Placement placement = root ? parent : parent.Child(object, layout);
  Inherited here = above;
  UiElement e;
  e.object = &object;
  e.screenRect = placement.screen();
  e.pixelsPerUnit = placement.scale;
  Control* control = nullptr;
  for (Component* c : object.components()) {
    if (c->destroyed() || !c->enabled()) continue;
    switch (RoleOf(*c)) {
      case Role::Group: {
        auto* g = static_cast<UiGroup*>(c);
        here.opacity *= Clamp01(g->opacity);
        here.input = here.input && g->acceptsInput;
        here.blocks = here.blocks && g->blocksPointer;
        break;
      }
      case Role::Widget: {
        auto* w = static_cast<Widget*>(c);
        e.catchesPointer = e.catchesPointer || w->raycastTarget;
        // This is the index the element gets when it is pushed below, so nothing may be added to
        // elements_ in between. Several widgets on one object share it.
        w->drawOrder_ = static_cast<int>(elements_.size());
        drawn_.emplace_back(w);
        break;
      }
      case Role::Control:
        e.catchesPointer = true;
        if (!control) control = static_cast<Control*>(c);
        break;
      case Role::Canvas:
      case Role::Layout:
      case Role::None:
        break;
    }
  }
  // An object without a control of its own keeps its ancestor's, so a press on a picture inside a
  // button goes to the button.
  if (control) here.control = control;
  e.control = here.control;
  e.canvas = here.canvas;
  e.opacity = here.opacity;
  e.acceptsInput = here.input;
  e.blocksPointer = here.blocks;
  // Pushed before the children, which puts them in front of their parent. They receive `here` as
  // const, so one sibling's groups do not reach the next.
  elements_.push_back(std::move(e));
  for (SceneObject* child : object.children()) Visit(*child, placement, here, false);
}

UiHit UiSystem::HitTest(Vec2 position) {
  // Objects may have moved or gone since the last rebuild. Callers that have just refreshed use
  // HitNow directly.
  Refresh();
  return HitNow(position);
}

UiHit UiSystem::HitNow(Vec2 position) const {
  // Searches from the front. The first element that catches the pointer ends the search even when
  // it has no control, so a plain panel shields the buttons behind it.
  for (auto it = elements_.rbegin(); it != elements_.rend(); ++it) {
    if (!it->catchesPointer || !it->blocksPointer || !it->screenRect.Contains(position)) continue;
    if (!it->object) continue;
    return {it->object, it->control};
  }
  return {};
}

// ---------------------------------------------------------------- pointers

void UiSystem::PointerDown(PointerId pointer, Vec2 position) {
  ReleaseLost();
  auto again =
      std::find_if(pointers_.begin(), pointers_.end(), [&](const Held& h) { return h.pointer == pointer; });
  if (again != pointers_.end()) {
    Log::Warning(fmt::format("Pointer {} pressed again before it was lifted", pointer));
    const Vec2 where = again->position;
    // The earlier press is ended at its last known position, so one pointer never has two entries.
    PointerUp(pointer, where);
  }
  focusShown_ = false;  // a pointer user sees no focus
  UiHit hit = HitTest(position);
  Control* control = hit.control.get();
  if (control && !control->IsInteractable()) control = nullptr;
  // Recorded even without a control, so a press that began on nothing stays with nothing when it
  // slides over a button. The entry goes in before the callback, which may call back into this
  // system.
  pointers_.push_back({pointer, position, control});
  if (control) control->PointerDown({pointer, position, Vec2{0.f}, true});
}

void UiSystem::PointerMove(PointerId pointer, Vec2 position) {
  for (Held& h : pointers_) {
    if (h.pointer != pointer) continue;
    const Vec2 delta = position - h.position;
    // Updated before the callback so each delta counts from the last move: 100 to 130 to 135 gives
    // 30, then 5. The drag goes to the control first pressed, wherever the pointer is now.
    h.position = position;
    if (Control* c = h.control.get(); c && c->isActiveAndEnabled())
      c->PointerDrag({pointer, position, delta, true});
    // Leaves the loop at once, as the callback may have changed pointers_.
    return;
  }
}

void UiSystem::PointerUp(PointerId pointer, Vec2 position) {
  auto it = std::find_if(pointers_.begin(), pointers_.end(), [&](const Held& h) { return h.pointer == pointer; });
  if (it == pointers_.end()) return;
  // Copied and erased first, so the callback finds the pointer already lifted.
  const Held held = *it;
  pointers_.erase(it);
  Control* c = held.control.get();
  if (!c) return;
  // True only when the pointer is lifted over the control it went down on.
  const bool over = HitTest(position).control == c;
  c->PointerUp({pointer, position, position - held.position, over});
}

void UiSystem::ReleaseLost() {
  // Lost presses are gathered first and told afterwards, because a callback may change the lists
  // being walked. A pointer that holds no control stays until it is lifted.
  std::vector<Held> lost;
  std::erase_if(pointers_, [&](const Held& h) {
    if (!h.control || h.control->isActiveAndEnabled()) return false;
    lost.push_back(h);
    return true;
  });
  std::vector<Ref<Button>> lostButtons;
  std::erase_if(actionHolds_, [&](const ActionHold& a) {
    if (a.button && a.button->isActiveAndEnabled()) return false;
    lostButtons.push_back(a.button);
    return true;
  });
  for (const Held& h : lost)
    if (Control* c = h.control.get()) c->PointerUp({h.pointer, h.position, Vec2{0.f}, false});
  for (const Ref<Button>& b : lostButtons)
    if (Button* button = b.get()) button->ActionUp(/*lost=*/true);
}

void UiSystem::CancelAll() {
  std::vector<Held> pointers = std::move(pointers_);
  std::vector<ActionHold> holds = std::move(actionHolds_);
  // A moved-from vector has unspecified contents, so both are cleared before callbacks can look at
  // them.
  pointers_.clear();
  actionHolds_.clear();
  for (const Held& h : pointers)
    if (Control* c = h.control.get()) c->PointerUp({h.pointer, h.position, Vec2{0.f}, false});
  for (const ActionHold& a : holds)
    if (Button* b = a.button.get()) b->ActionUp(/*lost=*/true);
}

// ---------------------------------------------------------------- actions

void UiSystem::ActionDown(std::string_view action, bool frontmostOnly) {
  // An empty name would match every button whose pressAction is empty.
  if (action.empty()) return;
  // Comes before the rebuild because its callbacks may change the tree.
  ReleaseLost();
  Refresh();
  if (FocusAction(action)) return;
  // A screen on top keeps the keys from what lies behind it; a frontmost
  // action goes by what a finger would reach instead (an ad over the screen).
  const UiScreen* top = frontmostOnly ? nullptr : TopScreen();
  std::vector<Ref<Button>> pressed;
  bool found = false;  // the frontmost one, when only it counts
  for (auto it = elements_.rbegin(); it != elements_.rend() && !found; ++it) {
    const SceneObject* object = it->object.get();
    if (!object || (top && !Within(*object, top->object()))) continue;
    for (Button* b : object->GetComponents<Button>()) {
      if (b->pressAction != action || !b->IsInteractable()) continue;
      // The button must be what a press at its own centre would hit; a covered one is passed over
      // and the search goes on behind it.
      if (frontmostOnly && HitNow(it->screenRect.centre()).control.get() != b) continue;
      const bool already = std::any_of(actionHolds_.begin(), actionHolds_.end(),
                                       [&](const ActionHold& a) { return a.button == b && a.action == action; });
      // A repeated action does not press a held button again, but the button still counts as found
      // below, so the repeat does not fall through to one further back.
      if (!already) pressed.emplace_back(b);
      found = frontmostOnly;
      if (found) break;
    }
  }
  std::reverse(pressed.begin(), pressed.end());  // back to front, as they lie
  // Every hold is recorded before the first callback, so a release from inside a callback finds
  // them all. The references are checked again below, as one callback may destroy another's
  // button.
  for (const Ref<Button>& b : pressed) actionHolds_.push_back({std::string(action), b});
  for (const Ref<Button>& b : pressed)
    if (Button* button = b.get()) button->ActionDown();
}

void UiSystem::ActionUp(std::string_view action) {
  std::vector<Ref<Button>> released;
  // Goes by the action's name alone, so it also releases buttons pressed through Hold, and does so
  // even if the focus has moved since.
  std::erase_if(actionHolds_, [&](const ActionHold& a) {
    if (a.action != action) return false;
    released.push_back(a.button);
    return true;
  });
  for (const Ref<Button>& b : released)
    if (Button* button = b.get()) button->ActionUp(/*lost=*/false);
}

// ---------------------------------------------------------------- focus

UiScreen* UiSystem::TopScreen() const {
  for (auto it = elements_.rbegin(); it != elements_.rend(); ++it) {
    const SceneObject* object = it->object.get();
    if (!object || !it->acceptsInput || it->opacity <= 0.f) continue;
    UiScreen* screen = object->GetComponent<UiScreen>();
    // A screen with nothing to focus is passed over. A screen returned from here therefore has a
    // non-empty FocusOrder, which MoveFocus and KeepFocus rely on when they take its front.
    if (screen && screen->enabled() && !FocusOrder(*screen).empty()) return screen;
  }
  return nullptr;
}

// A button starts a new row when its centre lies below the row's first by
// more than half the smaller of their heights.
std::vector<UiSystem::Focusable> UiSystem::FocusOrder(const UiScreen& screen) const {
  struct Found {
    Button* button;
    Rect rect;
  };
  std::vector<Found> found;
  for (const UiElement& e : elements_) {
    const SceneObject* object = e.object.get();
    if (!object || e.opacity <= 0.f || ScreenOf(*object) != &screen) continue;
    Button* button = object->GetComponent<Button>();
    if (button && button->IsInteractable()) found.push_back({button, e.screenRect});
  }
  std::stable_sort(found.begin(), found.end(),
                   [](const Found& a, const Found& b) { return a.rect.centre().y < b.rect.centre().y; });
  std::vector<Focusable> order;
  const Found* rowStart = nullptr;
  int row = -1;
  for (const Found& f : found) {
    // Measured from the row's first button, so small steps cannot add up within a row. With
    // heights of 40 and centres at 100, 115 and 130, the second is 15 away and stays; the third is
    // 30 away, more than 20, and starts a new row.
    const float gap = rowStart ? f.rect.centre().y - rowStart->rect.centre().y : 0.f;
    if (!rowStart || gap > 0.5f * std::min(f.rect.height, rowStart->rect.height)) {
      rowStart = &f;
      ++row;
    }
    order.push_back({f.button, f.rect.centre(), row});
  }
  // Rows are numbered from 0 without gaps, and MoveFocus counts on that.
  std::stable_sort(order.begin(), order.end(), [](const Focusable& a, const Focusable& b) {
    return std::tie(a.row, a.centre.x) < std::tie(b.row, b.centre.x);
  });
  return order;
}

bool UiSystem::FocusAction(std::string_view action) {
  const bool move = action == kFocusUp || action == kFocusDown || action == kFocusLeft || action == kFocusRight;
  // False means the action is not a navigation one and ActionDown goes on to look for buttons.
  // True is returned even when nothing happened, which keeps these names from pressing buttons by
  // pressAction.
  if (!move && action != kFocusPress && action != kFocusBack) return false;
  const UiScreen* top = TopScreen();
  if (!top) return true;
  if (action == kFocusBack) {
    if (Button* back = top->backButton.get(); back && back->IsInteractable()) Hold(action, *back);
    return true;
  }
  const std::vector<Focusable> order = FocusOrder(*top);
  const bool onScreen = std::any_of(order.begin(), order.end(), [&](const Focusable& f) { return f.button == focus_; });
  // While no focus is visible, the press action only brings it up; it takes a second press to
  // press the button.
  if (move || !focusShown_ || !onScreen) {
    MoveFocus(action, order);
  } else {
    Hold(action, *focus_);
  }
  return true;
}

// Left and right step through the reading order; up and down go to the
// nearest button of the row above or below. Every way wraps round. A focus
// not yet shown (or gone from the screen) comes up on the first button.
void UiSystem::MoveFocus(std::string_view action, const std::vector<Focusable>& order) {
  const auto at = std::find_if(order.begin(), order.end(), [&](const Focusable& f) { return f.button == focus_; });
  if (!focusShown_ || at == order.end()) {
    focus_ = order.front().button;
    focusShown_ = true;
    return;
  }
  const int n = static_cast<int>(order.size());
  const int i = static_cast<int>(at - order.begin());
  if (action == kFocusRight || action == kFocusLeft) {
    // Adding n - 1 steps back without a negative remainder: from 0 of 4, left gives 3 % 4 = 3.
    focus_ = order[static_cast<size_t>((i + (action == kFocusRight ? 1 : n - 1)) % n)].button;
    return;
  }
  const int rows = order.back().row + 1;
  // The same wrap by rows; with a single row both ways lead back to it.
  const int row = (at->row + (action == kFocusDown ? 1 : rows - 1)) % rows;
  const Focusable* nearest = nullptr;
  // Each row holds at least one button, so `nearest` is set. On a tie the earlier one, further
  // left, wins.
  for (const Focusable& f : order)
    if (f.row == row && (!nearest || std::abs(f.centre.x - at->centre.x) < std::abs(nearest->centre.x - at->centre.x)))
      nearest = &f;
  focus_ = nearest->button;
}

void UiSystem::Hold(std::string_view action, Button& button) {
  const bool already = std::any_of(actionHolds_.begin(), actionHolds_.end(),
                                   [&](const ActionHold& a) { return a.button == &button && a.action == action; });
  if (already) return;
  // Recorded before the callback, so that ActionUp or ReleaseLost can find it; the check above
  // keeps a repeated action from pressing twice.
  actionHolds_.push_back({std::string(action), &button});
  button.ActionDown();
}

void UiSystem::KeepFocus() {
  if (!focusShown_) return;
  const UiScreen* top = TopScreen();
  if (!top) {
    // focusShown_ stays set, so the next screen to come up gets a visible focus on its first
    // button without another key press.
    focus_ = nullptr;
    return;
  }
  const std::vector<Focusable> order = FocusOrder(*top);
  if (std::none_of(order.begin(), order.end(), [&](const Focusable& f) { return f.button == focus_; }))
    focus_ = order.front().button;
}

// ---------------------------------------------------------------- frame

void UiSystem::PlatformEvents() { ReleaseLost(); }

void UiSystem::LateUpdate() {
  // KeepFocus reads the element list, so it has to be rebuilt first.
  Refresh();
  KeepFocus();
}

}  // namespace engine
