# Tests of a cross-built program run under Wine (cmake/wine_runner.sh, the
# toolchain's emulator). Most of them share one Wine prefix, made at build
# time, and one Xvfb and wineserver, started and stopped by the test fixture
# "wine"; tests that need another locale get a session of their own
# (tolvane_wine_session). scripts/run --windows and scripts/screenshot-windows
# use the first prefix, each in turn. Include this once; it does nothing
# without an emulator.

if(NOT CMAKE_CROSSCOMPILING_EMULATOR OR TARGET tolvane_wine_prefix)
  return()
endif()

# Wine's first start in a new prefix takes longer than the five seconds
# that gtest_discover_tests waits; the build makes the prefix instead. Where
# Wine is missing the programs still build, and the tests say what is wrong.
find_program(
  TOLVANE_WINE
  NAMES wine64 wine
  PATHS /usr/lib/wine)
if(NOT TOLVANE_WINE)
  message(WARNING "Wine not found (wine64): the tests cannot run")
endif()

# A Wine session: the prefix in STATE_DIR, made by the build (the target
# tolvane_NAME_prefix), and the fixture NAME, whose tests NAME_start and
# NAME_stop start and stop its Xvfb and wineserver. Every program of the
# session runs in LOCALE (by default C.UTF-8): Wine rewrites the prefix's
# regional settings whenever a program of another locale starts in it.
function(tolvane_wine_session name state_dir)
  cmake_parse_arguments(PARSE_ARGV 2 arg "" "LOCALE" "")
  set(runner "${PROJECT_SOURCE_DIR}/cmake/wine_runner.sh" "${state_dir}")
  set(stamp "${CMAKE_CURRENT_BINARY_DIR}/${name}_prefix.stamp")
  set(make_prefix)
  if(TOLVANE_WINE)
    set(make_prefix COMMAND ${runner} --prefix)
  endif()
  add_custom_command(
    OUTPUT "${stamp}" ${make_prefix}
    COMMAND ${CMAKE_COMMAND} -E touch "${stamp}"
    DEPENDS "${PROJECT_SOURCE_DIR}/cmake/wine_runner.sh"
    COMMENT "Making the Wine prefix ${state_dir}"
    VERBATIM)
  add_custom_target(tolvane_${name}_prefix ALL DEPENDS "${stamp}")
  add_test(NAME ${name}_start COMMAND ${runner} --start)
  add_test(NAME ${name}_stop COMMAND ${runner} --stop)
  set_tests_properties(${name}_start PROPERTIES FIXTURES_SETUP ${name}
                                                TIMEOUT 120)
  set_tests_properties(${name}_stop PROPERTIES FIXTURES_CLEANUP ${name}
                                               TIMEOUT 60)
  if(arg_LOCALE)
    set_tests_properties(${name}_start PROPERTIES ENVIRONMENT
                                                  TOLVANE_WINE_LOCALE=${arg_LOCALE})
  endif()
endfunction()

# The session of the toolchain's emulator, which most tests use.
list(GET CMAKE_CROSSCOMPILING_EMULATOR 1 TOLVANE_WINE_STATE_DIR)
tolvane_wine_session(wine "${TOLVANE_WINE_STATE_DIR}")
