#include "monetisation/Ids.h"

#include "engine/core/TypeBuilder.h"

ENGINE_COMPONENT(hushaby::Ids, "Ids", engine::Component) {
  using hushaby::Ids;
  t.Field("Applovin_Intertial_adUnitId", &Ids::Applovin_Intertial_adUnitId);
  t.Field("Applovin_MainMenu_Banner_adUnitId", &Ids::Applovin_MainMenu_Banner_adUnitId);
  t.Field("Applovin_GamePlay_Banner_adUnitId", &Ids::Applovin_GamePlay_Banner_adUnitId);
  t.Field("Applovin_Mrec_adUnitId", &Ids::Applovin_Mrec_adUnitId);
  t.Field("AppOpen_adUnitId", &Ids::AppOpen_adUnitId);
  t.Field("Applovin_Rewarded_adUnitId", &Ids::Applovin_Rewarded_adUnitId);
  t.Field("Applovin_Max_SDKKey", &Ids::Applovin_Max_SDKKey);
  t.Field("Applovin_Max_UserId", &Ids::Applovin_Max_UserId);
}
