# Lua 5.1 and zlib from the Debian packages, as imported targets.
find_package(ZLIB REQUIRED)

find_path(LUA51_INCLUDE_DIR lua.h PATH_SUFFIXES lua5.1 REQUIRED)
find_library(LUA51_LIBRARY NAMES lua5.1 lua51 REQUIRED)
if(NOT TARGET Lua::Lua51)
  add_library(Lua::Lua51 UNKNOWN IMPORTED)
  set_target_properties(Lua::Lua51 PROPERTIES
    IMPORTED_LOCATION "${LUA51_LIBRARY}"
    INTERFACE_INCLUDE_DIRECTORIES "${LUA51_INCLUDE_DIR}")
endif()

find_package(Threads REQUIRED)

# The video interface's window and input (SDL2); PNG pictures and frame
# files (libspng) and the DXT1 block encoder for compressed textures
# (stb_dxt), which ship no CMake package.
find_package(SDL2 CONFIG REQUIRED)
find_package(PkgConfig REQUIRED)
if(NOT TARGET PkgConfig::SPNG)
  pkg_check_modules(SPNG REQUIRED IMPORTED_TARGET spng)
endif()
if(NOT TARGET PkgConfig::STB)
  pkg_check_modules(STB REQUIRED IMPORTED_TARGET stb)
endif()
# The resource writer reads sound files through libsndfile.
if(NOT TARGET PkgConfig::SNDFILE)
  pkg_check_modules(SNDFILE REQUIRED IMPORTED_TARGET sndfile)
endif()
# glTF 2.0 models and levels for the content importers.
find_package(TinyGLTF CONFIG REQUIRED)
