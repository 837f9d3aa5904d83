#include "interaction/BabyComponents.h"

#include "engine/core/TypeBuilder.h"

ENGINE_COMPONENT(hushaby::BabyComponents, "BabyComponents", engine::Component) {
  using hushaby::BabyComponents;
  t.Field("pamerWearParticle", &BabyComponents::pamerWearParticle);
  t.Field("hud", &BabyComponents::hud);
  t.Field("dirtyPamperParticle", &BabyComponents::dirtyPamperParticle);
  t.Field("feeeder", &BabyComponents::feeeder);
  t.Field("cryParticles", &BabyComponents::cryParticles);
}
