/*
 * Fills the engine's registries with its built-in components, enums, resource kinds, subsystems
 * and window renderer. The work is split into one helper per group, all local to this file, and
 * RegisterEngineTypes runs them in turn as the single entry point. Components and enums are handed
 * over as types, while subsystems and the renderer are handed over as factory functions that take
 * the Engine they will belong to. Those factories return owning pointers, so whoever calls one
 * decides when the object is built and how long it lives.
 */
#include "engine/EngineTypes.h"

#include <memory>
#include <stdexcept>

#include "engine/animation/AnimationClip.h"
#include "engine/animation/AnimationEvents.h"
#include "engine/animation/AnimationSystem.h"
#include "engine/animation/Animator.h"
#include "engine/animation/AnimatorController.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/Component.h"
#include "engine/core/Engine.h"
#include "engine/core/Resources.h"
#include "engine/core/TypeBuilder.h"
#include "engine/device/DeviceServices.h"
#include "engine/device/Reachability.h"
#include "engine/geometry/Mesh.h"
#include "engine/geometry/Model.h"
#include "engine/input/InputSystem.h"
#include "engine/input/LookPad.h"
#include "engine/input/VirtualJoystick.h"
#include "engine/navigation/NavMeshSource.h"
#include "engine/navigation/NavMeshSystem.h"
#include "engine/physics/Body.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/Collider.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/SphereCollider.h"
#include "engine/platform/PlatformSystem.h"
#include "engine/player/FirstPersonController.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleEmitter.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/gl/GlRenderer.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Control.h"
#include "engine/ui/Font.h"
#include "engine/ui/Image.h"
#include "engine/ui/Picture.h"
#include "engine/ui/RectLayout.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiGroup.h"
#include "engine/ui/UiScreen.h"
#include "engine/ui/UiSystem.h"
#include "engine/ui/Widget.h"

namespace engine {
namespace {

// Each instantiation has the same signature whatever T is, so Make<PhysicsWorld> and
// Make<AudioSystem> can both be passed as plain function pointers. T must derive from Subsystem
// and be constructible from an Engine&.
template <class T>
std::unique_ptr<Subsystem> Make(Engine& e) {
  return std::make_unique<T>(e);
}

// The renderer of a windowed engine draws into the platform layer's window.
std::unique_ptr<Renderer> MakeGlRenderer(Engine& e) {
  auto* platform = e.Get<PlatformSystem>();
  // This test has to come before the window is asked for, because the pointer from Get is
  // dereferenced on the next line.
  if (!platform) throw std::runtime_error("the engine has no platform layer");
  // A platform layer can exist without a window. Its own error text is passed on, so the exception
  // says why there is none, and GlRenderer is never constructed with a null window.
  if (!platform->window()) throw std::runtime_error(platform->windowError());
  return std::make_unique<GlRenderer>(e, platform->window());
}

void RegisterComponents() {
  // No name or other data is passed, so everything the registry learns about a component has to
  // come from its type. A new engine component needs its header included above and a line here.
  RegisterComponent<Component>();
  RegisterComponent<AnimationEvents>();
  RegisterComponent<Animator>();
  RegisterComponent<AudioSource>();
  RegisterComponent<Control>();
  RegisterComponent<LookPad>();
  RegisterComponent<VirtualJoystick>();
  RegisterComponent<NavMeshSource>();
  RegisterComponent<Body>();
  RegisterComponent<Collider>();
  RegisterComponent<BoxCollider>();
  RegisterComponent<CapsuleCollider>();
  RegisterComponent<MeshCollider>();
  RegisterComponent<SphereCollider>();
  RegisterComponent<FirstPersonController>();
  RegisterComponent<Camera>();
  RegisterComponent<Light>();
  RegisterComponent<LineRenderer>();
  RegisterComponent<MeshRenderer>();
  RegisterComponent<ParticleEmitter>();
  RegisterComponent<Button>();
  RegisterComponent<Canvas>();
  RegisterComponent<Widget>();
  RegisterComponent<Image>();
  RegisterComponent<RectLayout>();
  RegisterComponent<Slider>();
  RegisterComponent<Text>();
  RegisterComponent<UiGroup>();
  RegisterComponent<UiScreen>();
}

// Enums that settings and the device read, not a component.
void RegisterSettingsEnums() {
  // The strings are written out separately from the enumerators: renaming an enumerator leaves its
  // text as it was, and a new one has no name until a pair is added.
  RegisterEnum<FogMode>("FogMode", {{"Linear", FogMode::Linear},
                                    {"Exponential", FogMode::Exponential},
                                    {"ExponentialSquared", FogMode::ExponentialSquared}});
  RegisterEnum<Reachability>("Reachability", {{"NotReachable", Reachability::NotReachable},
                                              {"ViaCarrier", Reachability::ViaCarrier},
                                              {"ViaLocalNetwork", Reachability::ViaLocalNetwork}});
}

void RegisterResources() {
  RegisterPrefabResources();
  RegisterMeshResources();
  RegisterModelResources();
  RegisterMaterialResources();
  RegisterPictureResources();
  RegisterFontResources();
  RegisterAudioClipResources();
  RegisterAnimationClipResources();
  RegisterAnimatorControllerResources();
}

// In frame order: an engine creates them, and runs their hooks within a
// frame step, in ascending order (the game's folders fill the gaps: 150
// services, 490 ad layer).
void RegisterSubsystems() {
  // The number sets the order, not the position of the line. For the same hook, physics at 200
  // runs before animation at 300, and UiSystem at 500 before RenderSystem at 900, so changing a
  // number changes what a later system sees in that frame.
  RegisterSubsystem(50, Make<DeviceServices>);
  RegisterSubsystem(60, Make<PlatformSystem>);
  RegisterSubsystem(100, Make<InputSystem>);
  RegisterSubsystem(200, Make<PhysicsWorld>);
  RegisterSubsystem(250, Make<NavMeshSystem>);
  RegisterSubsystem(300, Make<AnimationSystem>);
  RegisterSubsystem(400, Make<AudioSystem>);
  RegisterSubsystem(500, Make<UiSystem>);
  RegisterSubsystem(900, Make<RenderSystem>);
  // Takes no order number, but MakeGlRenderer looks up PlatformSystem in the engine, so it can
  // succeed only once that subsystem exists. Only the function is passed here, so registering
  // needs no window.
  RegisterRenderer(MakeGlRenderer);
}

}  // namespace

void RegisterEngineTypes() {
  RegisterComponents();
  RegisterSettingsEnums();
  RegisterResources();
  RegisterSubsystems();
}

}  // namespace engine
