/*
 * Registers the ad unit strings and the mediation's start-up values as fields, which
 * VostrelAdManager reads whenever it loads, shows or hides an ad.
 */
#include "monetisation/Ids.h"

#include "engine/core/TypeBuilder.h"

ENGINE_COMPONENT(hushaby::Ids, "Ids", engine::Component) {
  using hushaby::Ids;
  t.Field("Applovin_Intertial_adUnitId", &Ids::Applovin_Intertial_adUnitId, "the interstitial's ad unit");
  // Banners are shown and hidden by unit id alone, so the two banner ids must differ; with equal
  // ids, hiding one would hide the other.
  t.Field("Applovin_MainMenu_Banner_adUnitId", &Ids::Applovin_MainMenu_Banner_adUnitId,
          "the main-menu banner's ad unit");
  t.Field("Applovin_GamePlay_Banner_adUnitId", &Ids::Applovin_GamePlay_Banner_adUnitId,
          "the gameplay banner's ad unit");
  t.Field("Applovin_Mrec_adUnitId", &Ids::Applovin_Mrec_adUnitId, "the medium rectangle's ad unit");
  t.Field("AppOpen_adUnitId", &Ids::AppOpen_adUnitId, "the app-open ad's unit");
  t.Field("Applovin_Rewarded_adUnitId", &Ids::Applovin_Rewarded_adUnitId, "the rewarded video's ad unit");
  t.Field("Applovin_Max_SDKKey", &Ids::Applovin_Max_SDKKey, "the SDK key given to the ad mediation before it starts");
  t.Field("Applovin_Max_UserId", &Ids::Applovin_Max_UserId, "the user id given to the ad mediation before it starts");
}
