# The order of the program's shared libraries, for a faster start.
#
# Before main runs, the dynamic linker binds every symbol reference of the libraries loaded
# with the program (the engine's own are bound at once: about 72,000 here), each by walking the
# global scope in load order until some library defines the name. The program's own list of
# libraries comes first in that scope, so naming first the libraries where most of those
# walks end (the script engine and the engine, which refer to themselves; a speech voice
# full of pointers into itself; the C, C++ and GLib libraries) shortens them all. Only the
# order changes: each of these is loaded with the engine anyway.
#
# Measured here (a program that links the engine and returns at once, 30 alternating starts):
# 60 ms to its exit with the engine's own order, 44 ms with this one; the program, 66 ms to
# 51 ms. The list is the first 25 of tools/startup-link-order.py's answer for Debian 12's
# engine, with libm.so.6 put before libc.so.6, which defines some of the same names (the tool
# names those): every name still binds where it did. After an engine upgrade, run it again.
# A library missing from this machine is left out: the list is an order, never a requirement.
set(ZQ_STARTUP_LINK_ORDER
  libjavascriptcoregtk-4.1.so.0 libflite_cmu_time_awb.so.1 libstdc++.so.6 libm.so.6 libc.so.6
  libglib-2.0.so.0 libepoxy.so.0 libgstreamer-1.0.so.0 libgobject-2.0.so.0 libsqlite3.so.0
  libwebkit2gtk-4.1.so.0 libicuuc.so.72 libX11.so.6 libgio-2.0.so.0 libyuv.so.0 libflite.so.1
  libasound.so.2 libgdk-3.so.0 libkrb5.so.3 libdbus-1.so.3 libgtk-3.so.0 libunistring.so.2
  libsoup-3.0.so.0 libcairo.so.2 libxml2.so.2)

# Puts the libraries of the list that this machine has at the head of target's own list. Left
# out of sanitizer builds, whose runtime must itself come first.
function(zq_startup_link_order target)
  if(ZQGAME_SANITIZE OR ZQGAME_FUZZ)
    return()
  endif()
  set(libraries)
  foreach(soname IN LISTS ZQ_STARTUP_LINK_ORDER)
    string(MAKE_C_IDENTIFIER "ZQ_STARTUP_LIB_${soname}" var)
    find_library(${var} NAMES ${soname})
    mark_as_advanced(${var})
    if(${var})
      list(APPEND libraries ${${var}})
    endif()
  endforeach()
  # Link options come before the objects and the libraries CMake adds, so these are the first
  # the program names; --no-as-needed keeps the ones it does not call itself.
  target_link_options(${target} PRIVATE "LINKER:--push-state,--no-as-needed" ${libraries}
                      "LINKER:--pop-state")
endfunction()
