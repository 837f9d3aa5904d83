/*
 * Searches the object trees of the loaded scenes for reference fields that hold null.
 * UnsetReferences starts Walk at each root, and Walk reads a component's fields through its
 * registered type, keeps the reference kinds, drops the exempt ones and tests the JSON value of
 * the rest. The findings gather in one vector passed down the recursion, so an empty result means
 * nothing was found unset.
 */
#include "tests/scenes/SceneChecks.h"

#include <map>
#include <string_view>

#include "engine/core/Component.h"
#include "engine/core/Engine.h"
#include "engine/core/SceneObject.h"
#include "engine/core/TypeRegistry.h"

namespace scenetest {
namespace {

// Fields that may stay unset, with the reason.
const std::map<std::string, std::string, std::less<>> kMayStayUnset = {
    {"Loading_Ombrix.percentageText", "optional: the bar alone shows the fill"},
    {"NavmeshPathDraw.destination", "set at run time: each level's goal through GameManager.UpdateNavPath"},
    {"GameManager.baby", "set at run time: the first child of the level root that starts"},
    {"GameManager.babyFaceAnimator", "the baby's face has no animator of its own; PlayBabyFaceAnim is not bound"},
    {"LineRenderer.material", "assigned when the guide line wakes: material/path_mat"},
    {"MeshRenderer.mesh", "primitive shapes draw without a mesh resource"},
    {"MeshRenderer.model", "primitive shapes draw without a model"},
    {"MeshRenderer.material", "a coloured default material"},
    {"ParticleEmitter.material", "soft round particles by default"},
    {"Text.font", "the renderer's default font"},
    {"Image.picture", "a plain colour fill"},
    {"AudioSource.clip", "one-shot sources: the clips come with each call"},
    {"Slider.fill", "the bar's fill is drawn by the slider itself when none is given"},
    {"Slider.handle", "bars without a handle"},
    {"VirtualJoystick.thumb", "a joystick may be drawn without a thumb"},
    {"FirstPersonController.camera", "never unset in our rigs; listed for stand-in bodies"},
    {"LookAtTargetX.target", "unset means no motion"},
    {"PlayerOptions.controller", "the menu's copy has no player to apply the look settings to"},
};

// Matches by prefix. The trailing space in "component " and "asset " demands a type name after the
// kind, while "object" and "transform" also match longer names that begin with them.
bool IsReference(std::string_view typeName) {
  for (std::string_view kind : {"object", "transform", "component ", "asset "})
    if (typeName.substr(0, kind.size()) == kind) return true;
  return false;
}

// Looks one level deep: null and [1, null] count as unset, but an empty list does not, nor does a
// null nested further down.
bool HasNull(const engine::Json& v) {
  if (v.is_null()) return true;
  if (v.is_array())
    for (const engine::Json& e : v)
      if (e.is_null()) return true;
  return false;
}

void Walk(const engine::SceneObject& o, std::vector<std::string>& out) {
  for (const engine::Component* c : o.components()) {
    const engine::TypeInfo* info = engine::TypeRegistry::Find(c->typeName());
    // A component whose type is not registered is passed over without a report, though the
    // object's children are still walked.
    if (!info) continue;
    for (const engine::FieldInfo* f : info->AllFields()) {
      if (!IsReference(f->typeName())) continue;
      // The key is type and field without the object's path, so an exemption holds wherever that
      // component is used. Renaming either one ends it until the table follows.
      if (kMayStayUnset.count(c->typeName() + "." + f->name)) continue;
      if (HasNull(f->Get(*c))) out.push_back(o.path() + "#" + c->typeName() + "." + f->name);
    }
  }
  for (const engine::SceneObject* child : o.children()) Walk(*child, out);
}

}  // namespace

std::vector<std::string> UnsetReferences(engine::Engine& e) {
  std::vector<std::string> out;
  for (engine::Scene* scene : e.scenes().loaded())
    for (const engine::SceneObject* root : scene->roots()) Walk(*root, out);
  return out;
}

}  // namespace scenetest
