/*
 * Registers the baby's props and effects with the engine, tying each reference to a field name and
 * a help text; it holds no behaviour, and the interaction table switches these objects on and off.
 */
#include "interaction/BabyComponents.h"

#include "engine/core/TypeBuilder.h"

ENGINE_COMPONENT(hushaby::BabyComponents, "BabyComponents", engine::Component) {
  using hushaby::BabyComponents;
  t.Field("pamerWearParticle", &BabyComponents::pamerWearParticle, "the effect shown when the clean diaper is on");
  t.Field("hud", &BabyComponents::hud, "shown when the bottle is taken");
  t.Field("dirtyPamperParticle", &BabyComponents::dirtyPamperParticle,
          "the dirty-diaper effect, hidden once the diaper is changed");
  t.Field("feeeder", &BabyComponents::feeeder, "the baby's feeding bottle");
  t.Field("cryParticles", &BabyComponents::cryParticles, "the crying effect, hidden when the baby is calmed");
}
