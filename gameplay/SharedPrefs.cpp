/*
 * Forwards the add helpers to the engine's preference store, and on enabling writes first-run
 * defaults and start-up flags.
 */
#include "gameplay/SharedPrefs.h"

#include <string>

#include "engine/core/Engine.h"
#include "engine/core/TypeBuilder.h"

namespace hushaby {

void SharedPrefs::AddIntegerValue(std::string_view name, int val) { engine::Prefs().AddInt(name, val); }

void SharedPrefs::AddFloatValue(std::string_view name, float val) { engine::Prefs().AddFloat(name, val); }

void SharedPrefs::OnEnable() {
  engine::PreferenceStore& prefs = engine::Prefs();
  // An absent flag reads as 0, so the defaults are written once; later runs find 1 and keep the
  // stored sound and vibrate choices.
  if (prefs.GetInt(isDefault) == 0) {
    prefs.SetInt(isDefault, 1);
    prefs.SetInt(sound, 1);
    prefs.SetInt(vibrate, 1);
  }
  // The main menu asks for an app-open ad on every start-up.
  prefs.SetInt("AppOpen", 0);
  // Written on every enable, unlike the defaults above.
  prefs.SetInt("fromSplash", 1);
}

}  // namespace hushaby

ENGINE_COMPONENT(hushaby::SharedPrefs, "SharedPrefs", engine::Component) {
  using hushaby::SharedPrefs;
  t.Op("AddIntegerValue",
       +[](SharedPrefs&, const std::string& name, int val) { SharedPrefs::AddIntegerValue(name, val); });
  t.Op("AddFloatValue",
       +[](SharedPrefs&, const std::string& name, float val) { SharedPrefs::AddFloatValue(name, val); });
}
