# Helpers that keep each folder's CMakeLists.txt short.

# ironkeep_library(<name> SOURCES ... DEPS ...): a static library ironkeep_<name>, alias ironkeep::<name>,
# whose headers are included from the source root ("engine/core/Transform.h").
function(ironkeep_library name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS" ${ARGN})
  add_library(ironkeep_${name} STATIC ${ARG_SOURCES})
  add_library(ironkeep::${name} ALIAS ironkeep_${name})
  target_include_directories(ironkeep_${name} PUBLIC ${PROJECT_SOURCE_DIR})
  target_link_libraries(ironkeep_${name} PUBLIC ${ARG_DEPS})
endfunction()

# Test sources spend most of their compile time parsing the standard library, GoogleTest and JSON headers and
# optimising test bodies: every test binary reuses one precompiled header (built once, by ironkeep_test_pch), and
# in Release the test code itself is optimised less (-O1; the libraries under test keep the full optimisation).
# A compiler launcher such as ccache caches whole compiles instead, so the precompiled header is off when one is
# set (-DIRONKEEP_PCH=ON/OFF overrides).
if(CMAKE_CXX_COMPILER_LAUNCHER)
  set(ironkeep_pch_default OFF)
else()
  set(ironkeep_pch_default ON)
endif()
option(IRONKEEP_PCH "Precompile the common headers of the test binaries" ${ironkeep_pch_default})

function(ironkeep_test_build_speed target)
  if(IRONKEEP_PCH)
    if(NOT TARGET ironkeep_test_pch)
      set(anchor ${PROJECT_BINARY_DIR}/ironkeep_test_pch.cpp)
      if(NOT EXISTS ${anchor})
        file(WRITE ${anchor} "// Compiles the test binaries' shared precompiled header.\n")
      endif()
      add_library(ironkeep_test_pch OBJECT ${anchor})
      target_link_libraries(ironkeep_test_pch PRIVATE GTest::gtest GTest::gmock nlohmann_json::nlohmann_json
                                                      glm::glm)
      target_compile_options(ironkeep_test_pch PRIVATE $<$<CONFIG:Release>:-O1>)
      target_precompile_headers(ironkeep_test_pch PRIVATE
        <algorithm> <array> <cmath> <cstdint> <filesystem> <fstream> <functional> <map> <memory> <optional>
        <string> <string_view> <unordered_map> <vector>
        <gmock/gmock.h> <gtest/gtest.h> <nlohmann/json.hpp> <glm/glm.hpp> <glm/gtc/quaternion.hpp>)
    endif()
    target_precompile_headers(${target} REUSE_FROM ironkeep_test_pch)
  endif()
  target_compile_options(${target} PRIVATE $<$<CONFIG:Release>:-O1>)
endfunction()

# ironkeep_test(<name> SOURCES ... DEPS ...): one GoogleTest binary per subsystem, registered with CTest.
function(ironkeep_test name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS" ${ARGN})
  add_executable(test_${name} ${ARG_SOURCES})
  target_link_libraries(test_${name} PRIVATE ${ARG_DEPS} GTest::gtest GTest::gmock GTest::gtest_main)
  target_include_directories(test_${name} PRIVATE ${PROJECT_SOURCE_DIR})
  ironkeep_test_build_speed(test_${name})
  gtest_discover_tests(test_${name} DISCOVERY_TIMEOUT 60
                       PROPERTIES ENVIRONMENT "IRONKEEP_ASSETS=${PROJECT_SOURCE_DIR}/assets")
endfunction()

# ironkeep_test_runs_exe(<name>): the test binary test_<name> runs the ironkeep executable through
# tests/support/RunCommand.h; it is built first and named by IRONKEEP_EXE.
function(ironkeep_test_runs_exe name)
  add_dependencies(test_${name} ironkeep)
  target_compile_definitions(test_${name} PRIVATE IRONKEEP_EXE="$<TARGET_FILE:ironkeep>")
endfunction()

# ironkeep_bench(SOURCES ... DEPS ...): adds sources to the single ironkeep-bench binary.
function(ironkeep_bench)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS" ${ARGN})
  foreach(src ${ARG_SOURCES})
    get_filename_component(abs ${src} ABSOLUTE)
    set_property(GLOBAL APPEND PROPERTY IRONKEEP_BENCH_SOURCES ${abs})
  endforeach()
  set_property(GLOBAL APPEND PROPERTY IRONKEEP_BENCH_DEPS ${ARG_DEPS})
endfunction()

# ironkeep_app_deps(<targets>...): libraries the ironkeep executable links (each subsystem adds its own).
function(ironkeep_app_deps)
  set_property(GLOBAL APPEND PROPERTY IRONKEEP_APP_DEPS ${ARGN})
endfunction()
