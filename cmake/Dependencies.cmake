# Every library comes from Debian's packages (scripts/setup.sh installs them).
find_package(PkgConfig REQUIRED)
find_package(Threads REQUIRED)
find_package(glm REQUIRED)
find_package(nlohmann_json 3.10 REQUIRED)
find_package(CLI11 REQUIRED)
find_package(fmt REQUIRED)
find_package(SQLite3 REQUIRED)
# oneTBB runs the presentation helpers' parallel mesh jobs.
find_package(TBB REQUIRED)
pkg_check_modules(XXHASH REQUIRED IMPORTED_TARGET libxxhash)
pkg_check_modules(NETTLE REQUIRED IMPORTED_TARGET nettle)
# The connectivity test's web request.
find_package(CURL REQUIRED)

# PCG ships headers only.
find_path(PCG_INCLUDE_DIR pcg_random.hpp REQUIRED)
add_library(pcg INTERFACE)
target_include_directories(pcg SYSTEM INTERFACE ${PCG_INCLUDE_DIR})

# Recast/Detour: plain libraries with headers in recastnavigation/.
find_path(RECAST_INCLUDE_DIR Recast.h PATH_SUFFIXES recastnavigation REQUIRED)
find_library(RECAST_LIB Recast REQUIRED)
find_library(DETOUR_LIB Detour REQUIRED)
find_library(DETOUR_TILECACHE_LIB DetourTileCache REQUIRED)
find_library(DETOUR_CROWD_LIB DetourCrowd REQUIRED)
add_library(recastnavigation INTERFACE)
target_include_directories(recastnavigation SYSTEM INTERFACE ${RECAST_INCLUDE_DIR})
target_link_libraries(recastnavigation INTERFACE ${DETOUR_CROWD_LIB} ${DETOUR_TILECACHE_LIB} ${DETOUR_LIB} ${RECAST_LIB})

if(IRONKEEP_TESTS)
  find_package(GTest REQUIRED)
  include(GoogleTest)
endif()
if(IRONKEEP_BENCH)
  find_package(benchmark REQUIRED)
endif()
if(IRONKEEP_WINDOWED)
  find_package(SDL2 REQUIRED)
  pkg_check_modules(EPOXY REQUIRED IMPORTED_TARGET epoxy)
  pkg_check_modules(IMGUI REQUIRED IMPORTED_TARGET imgui)
endif()
