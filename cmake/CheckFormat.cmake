# Fails when any C++ source under SOURCE_DIR differs from clang-format's form.
file(
  GLOB_RECURSE sources
  LIST_DIRECTORIES false
  "${SOURCE_DIR}/*.cpp" "${SOURCE_DIR}/*.h")
list(FILTER sources EXCLUDE REGEX "/build/")
list(FILTER sources EXCLUDE REGEX "/\\.")
execute_process(
  COMMAND ${CLANG_FORMAT} --dry-run -Werror --style=file ${sources}
  RESULT_VARIABLE result)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "clang-format: sources above need formatting")
endif()
