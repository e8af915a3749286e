#include "ViewSettings.h"


namespace {

gboolean StateOn(cef_state_t state, gboolean bDefault) {
  return state == STATE_DEFAULT ? bDefault : state == STATE_ENABLED;
}

}  // namespace

WebKitSettings* NewViewSettings(const CefBrowserSettings& s) {
  WebKitSettings* pSettings = webkit_settings_new();
  webkit_settings_set_enable_javascript(pSettings, StateOn(s.javascript, TRUE));
  // Pages may open pop-ups from script; the client decides about each in OnBeforePopup.
  webkit_settings_set_javascript_can_open_windows_automatically(pSettings,
                                                                StateOn(s.javascript_open_windows, TRUE));
  webkit_settings_set_javascript_can_access_clipboard(pSettings,
                                                      StateOn(s.javascript_access_clipboard, FALSE));
  webkit_settings_set_auto_load_images(pSettings, StateOn(s.image_loading, TRUE));
  webkit_settings_set_enable_html5_local_storage(pSettings, StateOn(s.local_storage, TRUE));
  webkit_settings_set_enable_webgl(pSettings, StateOn(s.webgl, TRUE));
  // The same-origin checks stay on whatever the command line says: with them off, a frame of
  // any site reaches the scripts of every other frame of the page (the game's own included)
  // and any page reads the player's files. The game's pages read the game's sites across
  // origins through the cross-origin whitelist instead (OriginWhitelist.h).
  webkit_settings_set_disable_web_security(pSettings, s.web_security == STATE_DISABLED);
  // A page restored from the back-forward cache would come back without a new window object,
  // so the renderer side would never announce it as the frame's document again, and its
  // messages would count for nobody.
  webkit_settings_set_enable_page_cache(pSettings, FALSE);
  if (!s.default_encoding.empty())
    webkit_settings_set_default_charset(pSettings, s.default_encoding.ToString().c_str());
  if (s.default_font_size > 0) webkit_settings_set_default_font_size(pSettings, s.default_font_size);
  if (s.minimum_font_size > 0) webkit_settings_set_minimum_font_size(pSettings, s.minimum_font_size);
  switch (s.webkit_hardware_acceleration) {
    case WEBKIT_ACCELERATION_ALWAYS:
      webkit_settings_set_hardware_acceleration_policy(pSettings, WEBKIT_HARDWARE_ACCELERATION_POLICY_ALWAYS);
      break;
    case WEBKIT_ACCELERATION_RUNTIME_DEFAULT:
    case WEBKIT_ACCELERATION_NEVER:
      // The runtime's default. Measured without a GPU (bench_client), the engine's own policy
      // drew a canvas animation at 40-56 frames a second with gaps of 88-132 ms and cost the
      // process tree 70-90 MB more; NEVER drew 61-62 with gaps of 19-22 ms.
      webkit_settings_set_hardware_acceleration_policy(pSettings, WEBKIT_HARDWARE_ACCELERATION_POLICY_NEVER);
      break;
    case WEBKIT_ACCELERATION_ENGINE_DEFAULT:
      break;
  }
  return pSettings;
}
