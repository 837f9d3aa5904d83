/*
 * Registers the folder's three components in one call; a further component needs its own line in
 * the function.
 */
#include "monetisation/MonetisationTypes.h"

#include "engine/core/TypeBuilder.h"
#include "monetisation/AdManager.h"
#include "monetisation/Ids.h"
#include "monetisation/VostrelAdManager.h"

namespace hushaby {

void RegisterMonetisationTypes() {
  engine::RegisterComponent<AdManager>();
  engine::RegisterComponent<Ids>();
  engine::RegisterComponent<VostrelAdManager>();
}

}  // namespace hushaby
