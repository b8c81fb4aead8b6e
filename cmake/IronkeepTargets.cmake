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

# ironkeep_test(<name> SOURCES ... DEPS ...): one GoogleTest binary per subsystem, registered with CTest.
function(ironkeep_test name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS" ${ARGN})
  add_executable(test_${name} ${ARG_SOURCES})
  target_link_libraries(test_${name} PRIVATE ${ARG_DEPS} GTest::gtest GTest::gmock GTest::gtest_main)
  target_include_directories(test_${name} PRIVATE ${PROJECT_SOURCE_DIR})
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
