#include "engine/player/FirstPersonController.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/audio/AudioSource.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/core/TypeBuilder.h"
#include "engine/input/InputSystem.h"
#include "engine/physics/CapsuleCollider.h"

namespace engine {

ENGINE_COMPONENT(engine::FirstPersonController, "FirstPersonController", engine::Component) {
  t.Field("walkSpeed", &FirstPersonController::walkSpeed, "metres per second at full tilt");
  t.Field("acceleration", &FirstPersonController::acceleration, "m/s² towards the wanted speed; 0 or less: at once");
  t.Field("lookSensitivity", &FirstPersonController::lookSensitivity, "times the look input's degrees");
  t.Field("invertPitch", &FirstPersonController::invertPitch, "up on the look input looks down");
  t.Field("minPitch", &FirstPersonController::minPitch,
          "degrees above the horizon the camera may look at least (negative: below)");
  t.Field("maxPitch", &FirstPersonController::maxPitch, "degrees above the horizon the camera may look at most");
  t.Field("camera", &FirstPersonController::camera, "the child that pitches; unset: logged, the body only turns");
  t.Field("collisionMask", &FirstPersonController::collisionMask, "layers the body walks on and bumps into");
  t.Field("stepHeight", &FirstPersonController::stepHeight, "metres of ledge it climbs without stopping");
  t.Field("slopeLimit", &FirstPersonController::slopeLimit, "steepest walkable ground, degrees from level");
  t.Field("gravity", &FirstPersonController::gravity, "m/s² downwards while nothing holds the body up");
  t.Field("footstepVolume", &FirstPersonController::footstepVolume, "the footsteps' volume at walking speed, 0..1");
}

namespace {

// The sweeps use the capsule grown by this much, so the body rests this far
// from what it touches: every later sweep then starts clear of it instead of
// grazing it.
constexpr float kSkin = 0.01f;
constexpr int kMaxSlides = 4;
// A slide leaves a surface a little faster than it met it, so rounding never
// turns the rest of the move back into the surface.
constexpr float kOverbounce = 1.001f;
constexpr float kShortest = 1e-6f;
// Ground closer than this is where the body already stands: it is not moved.
constexpr float kSettled = 1e-3f;
// Overlaps shallower than this are left alone.
constexpr float kTolerance = 1e-4f;
// How far below the body walking looks for the floor, besides a step's height
// and the frame's distance (which covers going down a 45-degree slope).
constexpr float kGroundReach = 0.05f;
constexpr CapsuleShape kProbe{0.005f, 0.01f};

Vec3 Flat(const Vec3& v) { return {v.x, 0.f, v.z}; }

CapsuleShape Grown(const CapsuleShape& s) { return {s.radius + kSkin, s.height + 2.f * kSkin}; }

}  // namespace

// ---------------------------------------------------------------- frame

void FirstPersonController::Start() {
  const std::string where = object().path();
  if (!camera) Log::Error(fmt::format("FirstPersonController on '{}' has no camera; the view does not pitch", where));
  auto* capsule = GetComponent<CapsuleCollider>();
  if (!capsule)
    Log::Error(fmt::format("FirstPersonController on '{}' has no CapsuleCollider; it moves a capsule of "
                           "radius 0.5 and height 2 standing on its origin",
                           where));
  else if (capsule->direction != CapsuleDirection::Y)
    Log::Error(fmt::format("FirstPersonController on '{}': its CapsuleCollider must stand upright (direction Y)",
                           where));
}

void FirstPersonController::OnDisable() {
  velocity_ = Vec3{0.f};
  fallSpeed_ = 0.f;
  grounded_ = false;
  Footsteps(0.f);
}

void FirstPersonController::Footsteps(float speed) {
  if (auto* steps = GetComponent<AudioSource>())
    steps->SetVolume(walkSpeed > 0.f ? footstepVolume * Clamp01(speed / walkSpeed) : 0.f);
}

void FirstPersonController::Update() {
  const float dt = Time::deltaTime();
  if (!(dt > 0.f)) {
    Footsteps(0.f);
    return;
  }
  const InputSystem& input = Input();
  Look(input.look() * lookSensitivity * Vec2(1.f, invertPitch ? -1.f : 1.f));

  const Vec2 stick = input.move();
  const Vec3 forward = Heading();
  const Vec3 right{forward.z, 0.f, -forward.x};
  const Vec3 move = Accelerate((right * stick.x + forward * stick.y) * walkSpeed, dt);

  const Capsule c = Shape();
  const Vec3 start = transform().position() + c.offset;
  Vec3 center = Depenetrate(c, start);
  center = grounded_ ? Walk(c, center, move) : Fall(c, center, move, dt);
  if (center != start) transform().SetPosition(center - c.offset);
  const Vec3 moved = center - start;
  Footsteps(glm::length(Vec2(moved.x, moved.z)) / dt);
}

// ---------------------------------------------------------------- look

void FirstPersonController::Look(Vec2 degrees) {
  Transform& body = transform();
  if (degrees.x != 0.f) body.SetRotation(glm::angleAxis(glm::radians(degrees.x), kUp) * body.rotation());
  if (degrees.y == 0.f || !camera) return;
  Transform& view = *camera;
  const Quat local = view.localRotation();
  const float pitch = glm::degrees(std::asin(std::clamp((local * kForward).y, -1.f, 1.f)));
  // A pitch set from outside beyond a limit may come back, never go further.
  const float wanted = std::clamp(pitch + degrees.y, std::min(minPitch, pitch), std::max(maxPitch, pitch));
  // A positive turn about X looks down.
  if (wanted != pitch) view.SetLocalRotation(local * glm::angleAxis(glm::radians(pitch - wanted), kRight));
}

Vec3 FirstPersonController::Heading() const {
  const Vec3 f = transform().forward();
  Vec3 h = Flat(f);
  // Facing straight up or down, the body's up vector points the way ahead (or back).
  if (glm::length(h) < 1e-4f) h = Flat(transform().up()) * (f.y > 0.f ? -1.f : 1.f);
  return glm::length(h) > 0.f ? glm::normalize(h) : kForward;
}

// ---------------------------------------------------------------- velocity

Vec3 FirstPersonController::Accelerate(const Vec3& target, float dt) {
  const Vec3 gap = target - velocity_;
  const float need = glm::length(gap);
  if (need == 0.f) return velocity_ * dt;
  if (!(acceleration > 0.f) || need <= acceleration * dt) {
    // The target is reached `t` into the frame; the rest of it runs at the target.
    const float t = acceleration > 0.f ? need / acceleration : 0.f;
    const Vec3 covered = (velocity_ + target) * (0.5f * t) + target * (dt - t);
    velocity_ = target;
    return covered;
  }
  const Vec3 end = velocity_ + gap * (acceleration * dt / need);
  const Vec3 covered = (velocity_ + end) * (0.5f * dt);
  velocity_ = end;
  return covered;
}

// ---------------------------------------------------------------- capsule

FirstPersonController::Capsule FirstPersonController::Shape() const {
  Capsule c;
  const Transform& t = transform();
  if (auto* collider = GetComponent<CapsuleCollider>()) {
    const Vec3 k = glm::abs(t.lossyScale());
    c.shape = {collider->radius * std::max(k.x, k.z), collider->height * k.y};
    c.offset = t.TransformPoint(collider->center) - t.position();
  } else {
    c.shape = {0.5f, 2.f};
    c.offset = {0.f, 1.f, 0.f};
  }
  return c;
}

QueryFilter FirstPersonController::Filter() const { return {collisionMask, &object(), TriggerQuery::Ignore}; }

bool FirstPersonController::Walkable(const Vec3& normal) const {
  return normal.y >= std::cos(glm::radians(std::clamp(slopeLimit, 0.f, 90.f))) - 1e-4f;
}

// On an edge (of a step, say) the capsule's rounded bottom meets a slanted
// normal; what it stands on is the surface just past the contact, away from
// the capsule, which a small probe feels.
bool FirstPersonController::Standable(const SweepHit& hit, const Vec3& center, const CapsuleShape& shape) const {
  if (Walkable(hit.normal)) return true;
  const float bottomCap = center.y - std::max(shape.height * 0.5f - shape.radius, 0.f);
  Vec3 out = Flat(hit.point - center);
  if (hit.normal.y <= 0.f || hit.point.y > bottomCap || glm::length(out) < 1e-4f) return false;
  const Vec3 from = hit.point + glm::normalize(out) * 0.01f + kUp * 0.05f;
  auto under = Physics::SweepCapsule(kProbe, from, from - kUp * 0.1f, Filter());
  return under && Walkable(under->normal);
}

Vec3 FirstPersonController::Slide(const Capsule& c, Vec3 center, Vec3 move, bool falling, bool* landed) const {
  const Vec3 asked = move;
  for (int i = 0; i < kMaxSlides && glm::length(move) > kShortest; ++i) {
    auto hit = Physics::SweepCapsule(Grown(c.shape), center, center + move, Filter());
    if (!hit) return center + move;
    center += move * hit->fraction;
    move *= 1.f - hit->fraction;
    Vec3 n = hit->normal;
    if (falling && Standable(*hit, center, c.shape)) {
      if (landed) *landed = true;
      return center;
    }
    // A wall turns a walk aside, never upwards; a fall slides down along it.
    if (!falling && !Walkable(n) && glm::length(Flat(n)) > 1e-3f) n = glm::normalize(Flat(n));
    const float into = glm::dot(move, n);
    if (into < 0.f) move -= n * (into * kOverbounce);
    // Turned back against the asked way: wedged in a corner.
    if (glm::dot(move, asked) <= 0.f) break;
  }
  return center;
}

Vec3 FirstPersonController::Depenetrate(const Capsule& c, Vec3 center) const {
  std::vector<Penetration> contacts;
  for (int i = 0; i < kMaxSlides; ++i) {
    if (Physics::CapsulePenetrations(c.shape, center, Filter(), contacts) == 0) break;
    const Penetration& deepest = *std::max_element(
        contacts.begin(), contacts.end(), [](const Penetration& a, const Penetration& b) { return a.depth < b.depth; });
    if (deepest.depth < kTolerance) break;
    Vec3 n = deepest.normal;
    if (!Walkable(n) && glm::length(Flat(n)) > 1e-3f) n = glm::normalize(Flat(n));
    center += n * (deepest.depth + 0.5f * kSkin);
  }
  return center;
}

Vec3 FirstPersonController::Walk(const Capsule& c, Vec3 center, const Vec3& move) {
  const float reach = std::max(stepHeight, 0.f) + kGroundReach + glm::length(move);
  // The rounded bottom rides onto an edge well above its lowest point: what
  // bounds a step is where the ground is met, not how far the body drops.
  const float highest = center.y - std::max(c.shape.height * 0.5f, c.shape.radius) + std::max(stepHeight, 0.f) + kSkin;
  // Where the capsule settles dropping from `from`; false without walkable
  // ground within `drop`, and `found` says whether anything was there.
  auto settle = [&](Vec3& from, float drop, bool& found) {
    auto hit = Physics::SweepCapsule(Grown(c.shape), from, from - kUp * drop, Filter());
    found = hit.has_value();
    if (!hit) return false;
    const Vec3 rest = from - kUp * hit->distance;
    if (hit->point.y > highest || !Standable(*hit, rest, c.shape)) return false;
    if (hit->distance > kSettled) from = rest;
    return true;
  };
  bool found = false;
  if (stepHeight > 0.f && glm::length(move) > kShortest) {
    float lift = stepHeight;
    if (auto roof = Physics::SweepCapsule(Grown(c.shape), center, center + kUp * lift, Filter()))
      lift *= roof->fraction;
    const Vec3 across = Slide(c, center + kUp * lift, move, false, nullptr);
    Vec3 rest = across;
    if (settle(rest, lift + reach, found)) return rest;
    if (!found) {
      // Walked off an edge: falls from the height it walked at.
      grounded_ = false;
      return across - kUp * lift;
    }
    // Too high or too steep: walk on at this height instead.
  }
  const Vec3 across = Slide(c, center, move, false, nullptr);
  Vec3 rest = across;
  grounded_ = settle(rest, reach, found);
  return rest;
}

Vec3 FirstPersonController::Fall(const Capsule& c, Vec3 center, const Vec3& move, float dt) {
  const float before = fallSpeed_;
  fallSpeed_ += std::max(gravity, 0.f) * dt;
  center = Slide(c, center, move, false, nullptr);
  bool landed = false;
  center = Slide(c, center, -kUp * ((before + fallSpeed_) * 0.5f * dt), true, &landed);
  if (landed) {
    grounded_ = true;
    fallSpeed_ = 0.f;
  }
  return center;
}

}  // namespace engine
