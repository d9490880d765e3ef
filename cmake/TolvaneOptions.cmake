# Build settings shared by the project's targets, as interface targets that
# each target links, so that nothing is set globally.

add_library(tolvane_warnings INTERFACE)
add_library(tolvane::warnings ALIAS tolvane_warnings)
if(MSVC)
  target_compile_options(tolvane_warnings INTERFACE /W4 /utf-8 /permissive-)
else()
  target_compile_options(tolvane_warnings INTERFACE -Wall -Wextra -Wpedantic)
endif()

add_library(tolvane_sanitize INTERFACE)
add_library(tolvane::sanitize ALIAS tolvane_sanitize)
if(TOLVANE_SANITIZE)
  target_compile_options(
    tolvane_sanitize INTERFACE -fsanitize=address,undefined
                               -fno-sanitize-recover=all -fno-omit-frame-pointer)
  target_link_options(tolvane_sanitize INTERFACE -fsanitize=address,undefined)
endif()
