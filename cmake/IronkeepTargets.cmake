# Helpers that keep each folder's CMakeLists.txt short.

# Precompiled headers. Test sources spend most of their compile time parsing the standard library, GoogleTest and
# JSON headers and optimising test bodies: every test binary reuses one precompiled header (built once, by
# ironkeep_test_pch), and in Release the test code itself is optimised less (-O1; the libraries under test keep the
# full optimisation); in the sanitizer build (Debug, -O1) the test code is not optimised at all, as its time goes
# to the code under test. The libraries and the ironkeep executable reuse another one (ironkeep_library_pch).
# A compiler launcher such as ccache caches whole compiles instead, so the precompiled headers are off when one is
# set (-DIRONKEEP_PCH=ON/OFF overrides).
if(CMAKE_CXX_COMPILER_LAUNCHER)
  set(ironkeep_pch_default OFF)
else()
  set(ironkeep_pch_default ON)
endif()
option(IRONKEEP_PCH "Precompile the common headers of the libraries and of the test binaries" ${ironkeep_pch_default})

# ironkeep_shared_pch(<target> <pch> LIBS ... OPTIONS ... HEADERS ...): <target> reuses the precompiled header
# <pch>, compiled once (by an object library of that name, made on first use) from HEADERS with the include
# paths of LIBS and the compile OPTIONS; every target that reuses it must be compiled with the same flags.
function(ironkeep_shared_pch target pch)
  cmake_parse_arguments(ARG "" "" "LIBS;OPTIONS;HEADERS" ${ARGN})
  if(NOT TARGET ${pch})
    set(anchor ${PROJECT_BINARY_DIR}/${pch}.cpp)
    if(NOT EXISTS ${anchor})
      file(WRITE ${anchor} "// Compiles the shared precompiled header ${pch}.\n")
    endif()
    add_library(${pch} OBJECT ${anchor})
    target_link_libraries(${pch} PRIVATE ${ARG_LIBS})
    target_compile_options(${pch} PRIVATE ${ARG_OPTIONS})
    target_precompile_headers(${pch} PRIVATE ${ARG_HEADERS})
  endif()
  target_precompile_headers(${target} REUSE_FROM ${pch})
endfunction()

# The library sources and the ironkeep executable spend most of theirs parsing the standard library, JSON, fmt
# and glm headers (about 160 000 lines per file): they reuse a second precompiled header of those. Every library
# is compiled with the same flags and definitions, which reusing needs.
function(ironkeep_library_build_speed target)
  if(IRONKEEP_PCH)
    ironkeep_shared_pch(${target} ironkeep_library_pch
      LIBS nlohmann_json::nlohmann_json fmt::fmt glm::glm
      HEADERS
        <algorithm> <any> <array> <cmath> <cstdint> <filesystem> <functional> <map> <memory> <optional> <span>
        <sstream> <string> <string_view> <unordered_map> <vector>
        <fmt/format.h> <nlohmann/json.hpp> <glm/glm.hpp> <glm/gtc/quaternion.hpp>)
  endif()
endfunction()

# Unity builds: each library compiles its sources eight to a file, so the headers they share are parsed and their
# templates instantiated once per eight sources instead of once per source. A source that clashes with another
# in one file is named by ironkeep_compile_apart in its folder's CMakeLists.txt.
option(IRONKEEP_UNITY "Compile the libraries' sources in unity files" ON)

# ironkeep_library(<name> SOURCES ... DEPS ...): a static library ironkeep_<name>, alias ironkeep::<name>,
# whose headers are included from the source root ("engine/core/Transform.h").
function(ironkeep_library name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS" ${ARGN})
  add_library(ironkeep_${name} STATIC ${ARG_SOURCES})
  add_library(ironkeep::${name} ALIAS ironkeep_${name})
  target_include_directories(ironkeep_${name} PUBLIC ${PROJECT_SOURCE_DIR})
  target_link_libraries(ironkeep_${name} PUBLIC ${ARG_DEPS})
  ironkeep_library_build_speed(ironkeep_${name})
  set_target_properties(ironkeep_${name} PROPERTIES UNITY_BUILD ${IRONKEEP_UNITY} UNITY_BUILD_BATCH_SIZE 8)
endfunction()

# ironkeep_compile_apart(FILE...): sources of a library that cannot share a unity file with the others (two
# helpers of the same name in anonymous namespaces, GCC's subobject-linkage warning on a coroutine frame).
function(ironkeep_compile_apart)
  set_source_files_properties(${ARGN} PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
endfunction()

set(ironkeep_test_code_options $<$<CONFIG:Release>:-O1> $<$<CONFIG:Debug>:-O0>)
if(IRONKEEP_FUZZ)
  # Test code needs no coverage for the fuzzer (only the libraries the fuzz targets run do).
  list(APPEND ironkeep_test_code_options -fno-sanitize=fuzzer-no-link)
endif()
function(ironkeep_test_build_speed target)
  if(IRONKEEP_PCH)
    ironkeep_shared_pch(${target} ironkeep_test_pch
      LIBS GTest::gtest GTest::gmock nlohmann_json::nlohmann_json glm::glm
      OPTIONS ${ironkeep_test_code_options}
      HEADERS
        <algorithm> <array> <cmath> <cstdint> <filesystem> <fstream> <functional> <map> <memory> <optional>
        <string> <string_view> <unordered_map> <vector>
        <gmock/gmock.h> <gtest/gtest.h> <nlohmann/json.hpp> <glm/glm.hpp> <glm/gtc/quaternion.hpp>)
  endif()
  target_compile_options(${target} PRIVATE ${ironkeep_test_code_options})
endfunction()

# ironkeep_test(<name> SOURCES ... DEPS ... [COST seconds]): one GoogleTest binary per subsystem, registered
# with CTest. COST, the rough time of one of its cases, makes ctest start those cases first, so that a parallel
# run does not end with one long case on one core while the others wait.
function(ironkeep_test name)
  cmake_parse_arguments(ARG "" "COST" "SOURCES;DEPS" ${ARGN})
  if(NOT ARG_COST)
    set(ARG_COST 0)
  endif()
  add_executable(test_${name} ${ARG_SOURCES})
  target_link_libraries(test_${name} PRIVATE ${ARG_DEPS} GTest::gtest GTest::gmock GTest::gtest_main)
  target_include_directories(test_${name} PRIVATE ${PROJECT_SOURCE_DIR})
  ironkeep_test_build_speed(test_${name})
  gtest_discover_tests(test_${name} DISCOVERY_TIMEOUT 60
                       PROPERTIES ENVIRONMENT "IRONKEEP_ASSETS=${PROJECT_SOURCE_DIR}/assets" COST ${ARG_COST})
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
