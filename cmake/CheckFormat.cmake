# Fails when any C++ source of the project differs from clang-format's form.
cmake_minimum_required(VERSION 3.25)

# Only the project's own folders: build trees hold Wine prefixes whose drive
# links lead to the whole file system.
set(sources "${SOURCE_DIR}/main.cpp")
foreach(folder core ui tests fuzz bench)
  file(
    GLOB_RECURSE found
    LIST_DIRECTORIES false
    "${SOURCE_DIR}/${folder}/*.cpp" "${SOURCE_DIR}/${folder}/*.h")
  list(APPEND sources ${found})
endforeach()
execute_process(
  COMMAND ${CLANG_FORMAT} --dry-run -Werror --style=file ${sources}
  RESULT_VARIABLE result)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "clang-format: sources above need formatting")
endif()
