#pragma once
// Emits particles from its object while active and enabled: `rate` a second,
// each living `lifetime` seconds, leaving along the object's +Y within a cone
// of `spread` degrees at `speed`, falling with `gravity`. Particles live in
// world space and are simulated here, on the CPU and on scaled time (so they
// freeze at time scale 0), for every renderer alike. Switching the object off
// clears them; switching it on starts afresh. Live particles are capped by
// `maxParticles` and the quality level's particle budget.
#include <memory>
#include <vector>

#include "engine/core/Component.h"
#include "engine/math/Math.h"
#include "engine/render/Material.h"

namespace engine {

class ParticleEmitter : public Component {
 public:
  struct Particle {
    Vec3 position;
    Vec3 velocity;
    float age = 0.f;
    float size = 0.f;
    Color color;
  };

  float rate = 10.f;
  float lifetime = 1.f;
  float size = 0.1f;
  float endSize = 0.1f;  // size at the end of a particle's life
  Color color;
  bool fadeOut = true;   // alpha falls to 0 over a particle's life
  float speed = 0.5f;
  float spread = 15.f;
  float gravity = 0.f;   // metres per second squared, downwards
  int maxParticles = 200;
  bool emitting = true;
  std::shared_ptr<Material> material;

  const std::vector<Particle>& particles() const { return particles_; }
  int particleCount() const { return static_cast<int>(particles_.size()); }
  void Play() { emitting = true; }
  // Stops emitting; live particles run out their lives.
  void Stop() { emitting = false; }
  void Clear();
  // Advances the particles by `seconds`; Update calls it with scaled frame time.
  void Simulate(float seconds);

 protected:
  void OnEnable() override;
  void OnDisable() override;
  void Update() override;

 private:
  std::vector<Particle> particles_;
  double owed_ = 0.0;  // particles due but not yet emitted, a fraction

  void Emit(int count, int cap);
};

}  // namespace engine
