/*
 * Keeps a local pose and derives the world pose on demand. Setters store local values and call
 * MarkDirty, which flags the subtree; world getters call Refresh, which asks the parent for its
 * world pose first and so climbs to the nearest clean ancestor. World setters convert into the
 * parent's space and end in the local setters, so both share one path.
 */
#include "engine/core/Transform.h"

#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/SceneObject.h"

namespace engine {

Transform::Transform(SceneObject& object) : object_(&object) {}

Transform* Transform::parent() const {
  SceneObject* p = object_->parent();
  return p ? &p->transform() : nullptr;
}

void Transform::SetLocalPosition(const Vec3& p) {
  localPosition_ = p;
  MarkDirty();
}

void Transform::SetLocalRotation(const Quat& q) {
  // mat4_cast expects a unit quaternion; without this, rounding from repeated Rotate calls would
  // creep into the matrix as scale.
  localRotation_ = glm::normalize(q);
  MarkDirty();
}

void Transform::SetLocalScale(const Vec3& s) {
  localScale_ = s;
  MarkDirty();
}

void Transform::MarkDirty() {
  // A dirty transform always has dirty descendants (reading a child refreshes
  // its ancestors first), so the walk can stop at the first dirty one.
  if (dirty_) return;
  dirty_ = true;
  for (SceneObject* child : object_->children()) child->transform().MarkDirty();
}

void Transform::Refresh() const {
  if (!dirty_) return;
  // Read from the right: a point is scaled, then rotated, then moved.
  Mat4 local = glm::translate(Mat4(1.f), localPosition_) * glm::mat4_cast(localRotation_) *
               glm::scale(Mat4(1.f), localScale_);
  if (const Transform* p = parent()) {
    localToWorld_ = p->localToWorld() * local;
    // Rotation is composed on its own because the matrix also holds scale, which would distort a
    // rotation taken from it.
    rotation_ = glm::normalize(p->rotation() * localRotation_);
  } else {
    localToWorld_ = local;
    rotation_ = localRotation_;
  }
  dirty_ = false;
}

const Mat4& Transform::localToWorld() const {
  Refresh();
  return localToWorld_;
}

Vec3 Transform::position() const { return Vec3(localToWorld()[3]); }

void Transform::SetPosition(const Vec3& world) {
  if (const Transform* p = parent()) {
    SetLocalPosition(p->InverseTransformPoint(world));
  } else {
    SetLocalPosition(world);
  }
}

Quat Transform::rotation() const {
  Refresh();
  return rotation_;
}

void Transform::SetRotation(const Quat& world) {
  if (const Transform* p = parent()) {
    // World rotation is parent * local, so local is inverse(parent) * world.
    SetLocalRotation(glm::inverse(p->rotation()) * world);
  } else {
    SetLocalRotation(world);
  }
}

Vec3 Transform::lossyScale() const {
  const Transform* p = parent();
  return p ? p->lossyScale() * localScale_ : localScale_;
}

Vec3 Transform::TransformPoint(const Vec3& local) const {
  return Vec3(localToWorld() * Vec4(local, 1.f));
}

Vec3 Transform::InverseTransformPoint(const Vec3& world) const {
  return Vec3(worldToLocal() * Vec4(world, 1.f));
}

void Transform::Rotate(const Vec3& eulerDegrees) {
  // The new turn is the right-hand factor; on the left it would turn about the parent's axes.
  SetLocalRotation(localRotation_ * EulerToQuat(eulerDegrees));
}

}  // namespace engine
