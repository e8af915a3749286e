# Build settings: service hosts and their scheme, payment key and cipher parameters. They feed
# one generated header, zqgame/BuildSettings.h, that only the system's targets include.
set(ZQGAME_SERVICE_SCHEME "https" CACHE STRING "Scheme of every built-in address (https or http)")
set_property(CACHE ZQGAME_SERVICE_SCHEME PROPERTY STRINGS https http)
set(ZQGAME_HOST_ACCOUNT  "account.canglan.example" CACHE STRING "Host of the account (token) service")
set(ZQGAME_HOST_MICRO    "micro.canglan.example"   CACHE STRING "Host of the micro-client service (login page, configuration, heartbeat)")
set(ZQGAME_HOST_OFFICIAL "www.canglan.example"     CACHE STRING "Host of the game's official site")
set(ZQGAME_HOST_SERVICE  "kf.canglan.example"      CACHE STRING "Host of customer service")
set(ZQGAME_HOST_PORTAL   "bbs.canglan.example"     CACHE STRING "Host of the game portal (forum, daily gift)")
set(ZQGAME_HOST_PAY      "pay.canglan.example"     CACHE STRING "Host of the payment site")
set(ZQGAME_HOST_PLAY     "play.canglan.example"    CACHE STRING "Host of the game platform's play entry")
set(ZQGAME_DOMAIN_SUFFIX "canglan.example"         CACHE STRING "Domain suffix of the game's own sites")
set(ZQGAME_PAY_APPKEY "0c93e1a7d24f68b05e7a19c3d8f2b640" CACHE STRING "Payment appkey (32 hex digits)")
set(ZQGAME_CIPHER_KEY "kd47vmwq58tr3xza" CACHE STRING "Cipher key (16 ASCII characters)")
set(ZQGAME_CIPHER_IV  "qpmv830rtbnk261w" CACHE STRING "Cipher initialisation vector (16 ASCII characters)")
# Not compiled in: the packages carry it in the game-information file beside the executable
# (packaging/k7zq_total_info.ini.in), which is where the client reads it from.
set(ZQGAME_GAME_NAME "苍岚剑途" CACHE STRING "Name of the game the packages are made for, sent to the login page")

foreach(v ZQGAME_CIPHER_KEY ZQGAME_CIPHER_IV)
  string(LENGTH "${${v}}" len)
  if(NOT len EQUAL 16)
    message(FATAL_ERROR "${v} must be exactly 16 characters")
  endif()
endforeach()
# The addresses carry the player's token: plain http only where a build asks for it by name.
if(NOT ZQGAME_SERVICE_SCHEME MATCHES "^https?$")
  message(FATAL_ERROR "ZQGAME_SERVICE_SCHEME must be https or http")
endif()
# One line of an INI file, and part of the login page's address.
if(ZQGAME_GAME_NAME STREQUAL "" OR ZQGAME_GAME_NAME MATCHES "[\r\n&#]")
  message(FATAL_ERROR "ZQGAME_GAME_NAME must be one non-empty line without '&' or '#'")
endif()
if(NOT ZQGAME_PAY_APPKEY MATCHES "^[0-9a-fA-F]+$")
  message(FATAL_ERROR "ZQGAME_PAY_APPKEY must be hexadecimal")
endif()

# The client's version text: Config.ini carries it, --version prints it, the packages are
# named by it. Not a setting: one value, here.
set(ZQGAME_VERSION_TEXT "1.1.2-TF")

set(ZQGAME_GENERATED_DIR ${CMAKE_BINARY_DIR}/generated)
configure_file(${CMAKE_CURRENT_LIST_DIR}/BuildSettings.h.in ${ZQGAME_GENERATED_DIR}/zqgame/BuildSettings.h @ONLY)
