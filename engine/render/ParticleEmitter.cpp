/*
 * Simulates particles on the CPU: each update ages and moves the live ones, removes the expired,
 * then births new ones. Births are counted by a running debt of fractional particles, so the rate
 * holds whatever the frame time. Emission is capped by the component's own limit and the render
 * quality's budget. Enabling and disabling both start from an empty set.
 */
#include "engine/render/ParticleEmitter.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/core/Engine.h"
#include "engine/core/Time.h"
#include "engine/core/TypeBuilder.h"
#include "engine/math/Random.h"
#include "engine/render/RenderSystem.h"

namespace engine {

ENGINE_COMPONENT(ParticleEmitter, "ParticleEmitter", Component) {
  t.Field("rate", &ParticleEmitter::rate, "particles born per second");
  t.Field("lifetime", &ParticleEmitter::lifetime, "seconds each particle lives");
  t.Field("size", &ParticleEmitter::size, "metres across at birth");
  t.Field("endSize", &ParticleEmitter::endSize, "metres across at the end of a particle's life");
  t.Field("color", &ParticleEmitter::color, "each particle's colour");
  t.Field("fadeOut", &ParticleEmitter::fadeOut, "alpha falls to 0 over a particle's life");
  t.Field("speed", &ParticleEmitter::speed, "metres per second at birth");
  t.Field("spread", &ParticleEmitter::spread, "degrees off the object's up axis a particle may leave at, 0..180");
  t.Field("gravity", &ParticleEmitter::gravity, "metres per second squared, downwards");
  t.Field("maxParticles", &ParticleEmitter::maxParticles, "most particles alive at once");
  t.Field("emitting", &ParticleEmitter::emitting, "new particles are born; off: the live ones run out their lives");
  t.Field("material", &ParticleEmitter::material, "what the particles are drawn with; none: the default material");
  t.Op("Play", &ParticleEmitter::Play);
  t.Op("Stop", &ParticleEmitter::Stop);
  t.Op("Clear", &ParticleEmitter::Clear);
}

namespace {
// Sums of many frame times land a hair under a whole particle.
constexpr double kSlack = 1e-6;

// Without a render system there is no budget, and only maxParticles limits the count.
int Budget() {
  auto* render = Engine::Current().Get<RenderSystem>();
  return render ? render->quality().particleBudget : std::numeric_limits<int>::max();
}
}  // namespace

void ParticleEmitter::Clear() {
  particles_.clear();
  // Dropping the debt too keeps a fraction from before the clear from bringing the next birth
  // forward.
  owed_ = 0.0;
}

void ParticleEmitter::OnEnable() { Clear(); }
void ParticleEmitter::OnDisable() { Clear(); }
void ParticleEmitter::Update() { Simulate(Time::deltaTime()); }

void ParticleEmitter::Simulate(float seconds) {
  // Written as a negation so that NaN is turned away along with zero and negative steps.
  if (!(seconds > 0.f)) return;
  const float life = std::max(lifetime, 1e-4f);
  std::erase_if(particles_, [&](Particle& p) {
    p.age += seconds;
    if (p.age >= life) return true;
    // Velocity changes before position, so this step's gravity already counts in this step's move.
    p.velocity.y -= gravity * seconds;
    p.position += p.velocity * seconds;
    const float t = p.age / life;
    p.size = size + (endSize - size) * t;
    // Reset from the field each step, so the fade below starts from full alpha and does not
    // compound: halfway through life, alpha 0.8 gives 0.4.
    p.color = color;
    if (fadeOut) p.color.a *= 1.f - t;
    return false;
  });
  // Live particles have already moved by now, so switching emission off lets them finish.
  if (!emitting || !(rate > 0.f)) return;
  owed_ += static_cast<double>(rate) * seconds;
  // At rate 10 and steps of 0.25 s, the debt is 2.5, so 2 are born and 0.5 is kept; the next step
  // reaches 3.0 and bears 3.
  const int due = static_cast<int>(std::floor(owed_ + kSlack));
  // The slack can round up past the debt, which would leave it slightly negative. Births the cap
  // refuses are also paid off here, so they do not burst out later.
  owed_ = std::max(0.0, owed_ - due);
  Emit(due, std::min(maxParticles, Budget()));
}

void ParticleEmitter::Emit(int count, int cap) {
  // A cap lowered below the live count makes this negative: nothing is born, and nothing is
  // removed.
  count = std::min(count, cap - particleCount());
  if (count <= 0) return;
  Random& random = Random::Shared();
  const Vec3 origin = transform().position();
  const Quat rotation = transform().rotation();
  const float cone = glm::radians(std::clamp(spread, 0.f, 180.f));
  for (int i = 0; i < count; ++i) {
    // A direction within the cone about +Y, spread evenly over its cap.
    const float cosTheta = random.Range(std::cos(cone), 1.f);
    // Rounding could push the difference just below zero, and its root would be NaN.
    const float sinTheta = std::sqrt(std::max(0.f, 1.f - cosTheta * cosTheta));
    const float phi = random.Range(0.f, glm::two_pi<float>());
    const Vec3 local(sinTheta * std::cos(phi), cosTheta, sinTheta * std::sin(phi));
    Particle p;
    // Copied at birth, so a particle does not follow the object afterwards.
    p.position = origin;
    p.velocity = rotation * local * speed;
    p.size = size;
    p.color = color;
    particles_.push_back(p);
  }
}

}  // namespace engine
