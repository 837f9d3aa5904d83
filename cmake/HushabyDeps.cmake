# Every library comes from Debian's packages (scripts/setup installs them);
# nothing is downloaded at build time.
find_package(PkgConfig REQUIRED)
find_package(Threads REQUIRED)
find_package(SQLite3 REQUIRED)
find_package(nlohmann_json 3.11 REQUIRED)
find_package(glm REQUIRED)
find_package(fmt REQUIRED)
find_package(SDL2 CONFIG REQUIRED)

# Bullet's own CMake config file is broken on Debian (relative paths, no
# targets); its pkg-config file is sound.
pkg_check_modules(BULLET REQUIRED IMPORTED_TARGET bullet)

# TinyGLTF: a shared library that already holds the implementation (and uses
# libstb's), so no TINYGLTF_IMPLEMENTATION.
find_package(TinyGLTF CONFIG REQUIRED)
find_package(meshoptimizer CONFIG REQUIRED)

# stb: libstb.so already holds the implementations, so no STB_*_IMPLEMENTATION.
pkg_check_modules(STB REQUIRED IMPORTED_TARGET stb)

# Recast/Detour ship neither a CMake nor a pkg-config file.
find_path(RECAST_INCLUDE_DIR recastnavigation/Recast.h REQUIRED)
foreach(lib Recast Detour)
  find_library(${lib}_LIBRARY ${lib} REQUIRED)
  if(NOT TARGET Recast::${lib})
    add_library(Recast::${lib} UNKNOWN IMPORTED)
    set_target_properties(Recast::${lib} PROPERTIES
      IMPORTED_LOCATION ${${lib}_LIBRARY}
      INTERFACE_INCLUDE_DIRECTORIES ${RECAST_INCLUDE_DIR})
  endif()
endforeach()

if(HUSHABY_TESTS OR HUSHABY_BENCH)
  find_package(GTest REQUIRED)
endif()
if(HUSHABY_BENCH)
  find_package(benchmark REQUIRED)
endif()
