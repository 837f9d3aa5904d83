#pragma once
// The pose of a scene object: local position, rotation and scale relative to
// its parent, and the world pose derived from them (cached, recomputed when
// this transform or an ancestor changes). Conventions are in math/Math.h.
#include "engine/math/Math.h"

namespace engine {

class SceneObject;

class Transform {
  SceneObject* object_;
  Vec3 localPosition_{0.f};
  Quat localRotation_{1.f, 0.f, 0.f, 0.f};
  Vec3 localScale_{1.f};
  mutable Mat4 localToWorld_{1.f};
  mutable Quat rotation_{1.f, 0.f, 0.f, 0.f};
  mutable bool dirty_ = true;

 public:
  explicit Transform(SceneObject& object);
  Transform(const Transform&) = delete;
  Transform& operator=(const Transform&) = delete;

  SceneObject& object() const { return *object_; }
  Transform* parent() const;

  const Vec3& localPosition() const { return localPosition_; }
  void SetLocalPosition(const Vec3& p);
  const Quat& localRotation() const { return localRotation_; }
  void SetLocalRotation(const Quat& q);
  Vec3 localEulerAngles() const { return QuatToEuler(localRotation_); }
  void SetLocalEulerAngles(const Vec3& e) { SetLocalRotation(EulerToQuat(e)); }
  const Vec3& localScale() const { return localScale_; }
  void SetLocalScale(const Vec3& s);

  Vec3 position() const;
  void SetPosition(const Vec3& worldPosition);
  Quat rotation() const;
  void SetRotation(const Quat& worldRotation);
  Vec3 eulerAngles() const { return QuatToEuler(rotation()); }
  void SetEulerAngles(const Vec3& e) { SetRotation(EulerToQuat(e)); }
  // World scale, ignoring any shear a rotated non-uniform parent adds.
  Vec3 lossyScale() const;

  Vec3 forward() const { return rotation() * kForward; }
  Vec3 right() const { return rotation() * kRight; }
  Vec3 up() const { return rotation() * kUp; }

  const Mat4& localToWorld() const;
  Mat4 worldToLocal() const { return glm::inverse(localToWorld()); }
  Vec3 TransformPoint(const Vec3& local) const;
  Vec3 InverseTransformPoint(const Vec3& world) const;
  Vec3 TransformDirection(const Vec3& local) const { return rotation() * local; }

  // Turns by Euler angles about this object's own axes.
  void Rotate(const Vec3& eulerDegrees);

  // Called by SceneObject when the parent changes.
  void MarkDirty();

 private:
  void Refresh() const;
};

}  // namespace engine
