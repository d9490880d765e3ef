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

# Makes every test that gtest_discover_tests finds for the programs built in
# `directory` (a directory already added) require the fixture. Those tests
# are only known when ctest reads the directory, so this adds a script that
# ctest runs there right after the discovery.
function(tolvane_tests_need_wine directory)
  get_property(
    targets
    DIRECTORY "${directory}"
    PROPERTY BUILDSYSTEM_TARGETS)
  get_property(
    binary_dir
    DIRECTORY "${directory}"
    PROPERTY BINARY_DIR)
  set(script "${binary_dir}/wine_fixture.cmake")
  set(content "# Made by TolvaneWine.cmake.\n")
  foreach(target IN LISTS targets)
    get_target_property(type ${target} TYPE)
    if(type STREQUAL "EXECUTABLE")
      string(APPEND content "if(DEFINED ${target}_TESTS)\n"
             "  set_tests_properties(\${${target}_TESTS} PROPERTIES "
             "FIXTURES_REQUIRED wine)\n" "endif()\n")
    endif()
  endforeach()
  file(WRITE "${script}" "${content}")
  set_property(
    DIRECTORY "${directory}"
    APPEND
    PROPERTY TEST_INCLUDE_FILES "${script}")
endfunction()
