#pragma once
// engine::Ref<T>: the one way game code holds on to a scene object, a
// transform or a component it does not own. It reads as null as soon as its
// target is destroyed (or its scene unloaded), so a static Instance that
// outlived its scene is simply absent. Dereferencing a null Ref throws
// MissingReference, naming the field when the Ref is a registered field.
//
// Safety: the engine frees a destroyed object's memory only at the end of the
// frame, and a Ref checks its target's lifeline before every access; so no
// Ref, routine, tween or delayed call ever touches freed memory.
#include <memory>
#include <stdexcept>
#include <string>
#include <type_traits>

namespace engine {

class SceneObject;
class Component;
class Transform;

class MissingReference : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Shared between an engine object and every Ref to it; `alive` drops to false
// when the object is destroyed.
struct Lifeline {
  bool alive = true;
};

const std::shared_ptr<Lifeline>& LifelineOf(const SceneObject* object);
const std::shared_ptr<Lifeline>& LifelineOf(const Component* component);
const std::shared_ptr<Lifeline>& LifelineOf(const Transform* transform);

namespace detail {
std::string DemangledName(const char* mangled);
[[noreturn]] void ThrowMissing(const char* label, const char* typeName);
}  // namespace detail

template <class T>
class Ref {
  std::shared_ptr<Lifeline> line_;
  T* target_ = nullptr;
  const char* label_ = nullptr;  // "GameManager.baby" when this Ref is a registered field

  template <class U>
  friend class Ref;

 public:
  Ref() = default;
  Ref(std::nullptr_t) {}
  Ref(T* target) : target_(target) {
    if (target_) line_ = LifelineOf(target_);
  }
  Ref(T& target) : Ref(&target) {}
  template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
  Ref(const Ref<U>& other) : line_(other.line_), target_(other.target_), label_(other.label_) {}

  Ref(const Ref& other) = default;
  // Assignment keeps this Ref's own label: the label names the field, not the value.
  Ref& operator=(const Ref& other) {
    line_ = other.line_;
    target_ = other.target_;
    if (!label_) label_ = other.label_;
    return *this;
  }
  Ref& operator=(std::nullptr_t) {
    line_.reset();
    target_ = nullptr;
    return *this;
  }

  // The target, or nullptr when unset or destroyed.
  T* get() const { return line_ && line_->alive ? target_ : nullptr; }
  explicit operator bool() const { return get() != nullptr; }

  T& operator*() const { return *checked(); }
  T* operator->() const { return checked(); }

  T* checked() const {
    T* t = get();
    if (!t) detail::ThrowMissing(label_, typeid(T).name());
    return t;
  }

  // A Ref to the same target seen as U, null when it is not a U.
  template <class U>
  Ref<U> As() const {
    Ref<U> out;
    if (T* t = get()) {
      if (U* u = dynamic_cast<U*>(t)) {
        out.line_ = line_;
        out.target_ = u;
      }
    }
    return out;
  }

  void SetLabel(const char* label) { label_ = label; }
  const char* label() const { return label_; }

  template <class U>
  bool operator==(const Ref<U>& other) const {
    return static_cast<const void*>(get()) == static_cast<const void*>(other.get());
  }
  bool operator==(std::nullptr_t) const { return get() == nullptr; }
  bool operator==(const T* other) const { return get() == other; }
};

// *target, or MissingReference naming `what`: for a lookup the scene must
// answer, such as "the Animator of Level3Manager.ghost".
template <class T>
T& Required(T* target, const char* what) {
  if (!target) detail::ThrowMissing(what, typeid(T).name());
  return *target;
}

}  // namespace engine
