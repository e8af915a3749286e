// Records handed to and filled by the handler operations.
#pragma once

#include <cstddef>

#include "runtime/cef_string.h"
#include "runtime/cef_types.h"

// This engine's own hardware-acceleration choice for a browser's page. The name says it is no
// field of the runtime's API: on the real platform the GPU decides.
typedef enum {
  // What a zero-filled record gets: NEVER, which drew canvas animations smoothly without a GPU
  // where the engine's own policy did not (see platform/runtime/src/ViewSettings.cpp).
  WEBKIT_ACCELERATION_RUNTIME_DEFAULT = 0,
  WEBKIT_ACCELERATION_ALWAYS,
  WEBKIT_ACCELERATION_NEVER,
  WEBKIT_ACCELERATION_ENGINE_DEFAULT,  // whatever the engine does by default (ALWAYS in 2.50)
} cef_webkit_acceleration_t;

// Per-browser settings. A STATE_DEFAULT field leaves the engine's own behaviour.
struct CefBrowserSettings {
  size_t size = sizeof(CefBrowserSettings);
  int windowless_frame_rate = 0;
  CefString standard_font_family;
  CefString fixed_font_family;
  int default_font_size = 0;
  int default_fixed_font_size = 0;
  int minimum_font_size = 0;
  CefString default_encoding;
  cef_state_t javascript = STATE_DEFAULT;
  cef_state_t javascript_open_windows = STATE_DEFAULT;
  cef_state_t javascript_access_clipboard = STATE_DEFAULT;
  cef_state_t plugins = STATE_DEFAULT;
  cef_state_t image_loading = STATE_DEFAULT;
  // STATE_DISABLED turns the same-origin checks off for this browser. The
  // "disable-web-security" switch does not: on this engine it only lets the cross-origin
  // whitelist (runtime/cef_origin_whitelist.h) open reads, which it does anyway.
  cef_state_t web_security = STATE_DEFAULT;
  cef_state_t local_storage = STATE_DEFAULT;
  cef_state_t webgl = STATE_DEFAULT;

  // Not a field of the runtime: see cef_webkit_acceleration_t.
  cef_webkit_acceleration_t webkit_hardware_acceleration = WEBKIT_ACCELERATION_RUNTIME_DEFAULT;
};

// What a page asked of the window of a pop-up; a field whose Set flag is 0 was not given.
struct CefPopupFeatures {
  int x = 0;
  int xSet = 0;
  int y = 0;
  int ySet = 0;
  int width = 0;
  int widthSet = 0;
  int height = 0;
  int heightSet = 0;
  int menuBarVisible = 1;
  int statusBarVisible = 1;
  int toolBarVisible = 1;
  int locationBarVisible = 1;
  int scrollbarsVisible = 1;
  int resizable = 1;
  int fullscreen = 0;
  int dialog = 0;
};

struct CefKeyEvent {
  cef_key_event_type_t type = KEYEVENT_RAWKEYDOWN;
  uint32 modifiers = 0;  // cef_event_flags_t
  int windows_key_code = 0;
  int native_key_code = 0;
  int is_system_key = 0;
  char16_t character = 0;
  char16_t unmodified_character = 0;
  int focus_on_editable_field = 0;
};
