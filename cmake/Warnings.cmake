# Warning and sanitizer flags shared by every target of the project.
add_library(zq_warnings INTERFACE)
target_compile_options(zq_warnings INTERFACE -Wall -Wextra -Wpedantic)
if(ZQGAME_WERROR)
  target_compile_options(zq_warnings INTERFACE -Werror)
endif()

if(ZQGAME_SANITIZE)
  add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  add_link_options(-fsanitize=address,undefined)
endif()

if(ZQGAME_FUZZ)
  if(NOT CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
    message(FATAL_ERROR "ZQGAME_FUZZ needs clang (CXX=clang++): libFuzzer is part of clang")
  endif()
  # Every target is instrumented for coverage and checked; only the harnesses link libFuzzer.
  add_compile_options(-fsanitize=fuzzer-no-link,address,undefined -fno-omit-frame-pointer
                      -fno-sanitize-recover=undefined)
  add_link_options(-fsanitize=address,undefined)
  # A failing input's report needs functions and lines only; full debug information made the
  # fuzz build's compiles about a sixth slower.
  add_compile_options(-gline-tables-only)
endif()
