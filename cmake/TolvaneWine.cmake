# Tests of a cross-built program run under Wine (cmake/wine_runner.sh, the
# toolchain's emulator). All of them share one Wine prefix, made at build
# time, and one Xvfb and wineserver, started and stopped by the test fixture
# "wine". scripts/run --windows and scripts/screenshot-windows use the same
# prefix, each in turn. Include this once; it does nothing without an
# emulator.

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
set(TOLVANE_WINE_PREFIX_STAMP "${CMAKE_CURRENT_BINARY_DIR}/wine_prefix.stamp")
if(TOLVANE_WINE)
  add_custom_command(
    OUTPUT "${TOLVANE_WINE_PREFIX_STAMP}"
    COMMAND ${CMAKE_CROSSCOMPILING_EMULATOR} --prefix
    COMMAND ${CMAKE_COMMAND} -E touch "${TOLVANE_WINE_PREFIX_STAMP}"
    DEPENDS "${PROJECT_SOURCE_DIR}/cmake/wine_runner.sh"
    COMMENT "Making the Wine prefix for the tests"
    VERBATIM)
else()
  message(WARNING "Wine not found (wine64): the tests cannot run")
  add_custom_command(OUTPUT "${TOLVANE_WINE_PREFIX_STAMP}"
                     COMMAND ${CMAKE_COMMAND} -E touch
                             "${TOLVANE_WINE_PREFIX_STAMP}")
endif()
add_custom_target(tolvane_wine_prefix ALL
                  DEPENDS "${TOLVANE_WINE_PREFIX_STAMP}")

add_test(NAME wine_start COMMAND ${CMAKE_CROSSCOMPILING_EMULATOR} --start)
add_test(NAME wine_stop COMMAND ${CMAKE_CROSSCOMPILING_EMULATOR} --stop)
set_tests_properties(wine_start PROPERTIES FIXTURES_SETUP wine TIMEOUT 120)
set_tests_properties(wine_stop PROPERTIES FIXTURES_CLEANUP wine TIMEOUT 60)
