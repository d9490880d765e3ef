# Installs the build into a scratch DESTDIR and checks the desktop
# integration: every file in place, the icons at their sizes, the documents
# a Debian package carries, and the desktop entry and AppStream metadata
# valid where their validators are installed.
#   cmake -DBUILD_DIR=... -DSTAGE_DIR=... -DVERSION=1.0.0 -DDATE=YYYY-MM-DD
#         -DLICENSE=.../LICENSE -P check_install.cmake
cmake_minimum_required(VERSION 3.25)

file(REMOVE_RECURSE "${STAGE_DIR}")
execute_process(
  COMMAND ${CMAKE_COMMAND} -E env DESTDIR=${STAGE_DIR} ${CMAKE_COMMAND}
          --install ${BUILD_DIR} --prefix /usr
  OUTPUT_QUIET
  RESULT_VARIABLE result)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "cmake --install failed")
endif()

set(root "${STAGE_DIR}/usr")
set(desktop "${root}/share/applications/org.tolvane.Tolvane.desktop")
set(metainfo "${root}/share/metainfo/org.tolvane.Tolvane.metainfo.xml")
set(manual "${root}/share/man/man1/tolvane.1.gz")
set(copyright "${root}/share/doc/tolvane/copyright")
set(changelog "${root}/share/doc/tolvane/changelog.gz")
foreach(file "${root}/bin/tolvane" "${desktop}" "${metainfo}" "${manual}"
             "${copyright}" "${changelog}")
  if(NOT EXISTS "${file}")
    message(FATAL_ERROR "not installed: ${file}")
  endif()
endforeach()
execute_process(COMMAND test -x "${root}/bin/tolvane" RESULT_VARIABLE result)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "bin/tolvane is not executable")
endif()

foreach(size 16 24 32 48 64 128 256)
  set(icon
      "${root}/share/icons/hicolor/${size}x${size}/apps/org.tolvane.Tolvane.png")
  if(NOT EXISTS "${icon}")
    message(FATAL_ERROR "not installed: ${icon}")
  endif()
  # PNG: the signature, then IHDR with width and height as 32-bit numbers.
  file(READ "${icon}" header LIMIT 24 HEX)
  string(SUBSTRING "${header}" 0 16 signature)
  string(SUBSTRING "${header}" 32 16 dimensions)
  math(EXPR hex_size "${size}" OUTPUT_FORMAT HEXADECIMAL)
  string(REPLACE "0x" "" hex_size "${hex_size}")
  string(LENGTH "${hex_size}" digits)
  math(EXPR padding "8 - ${digits}")
  string(REPEAT "0" ${padding} zeros)
  set(expected "${zeros}${hex_size}${zeros}${hex_size}")
  if(NOT signature STREQUAL "89504e470d0a1a0a" OR NOT dimensions STREQUAL
                                                   expected)
    message(FATAL_ERROR "${icon} is not a ${size} x ${size} PNG")
  endif()
endforeach()

file(STRINGS "${desktop}" lines)
foreach(wanted "Exec=tolvane" "Icon=org.tolvane.Tolvane")
  if(NOT wanted IN_LIST lines)
    message(FATAL_ERROR "org.tolvane.Tolvane.desktop lacks ${wanted}")
  endif()
endforeach()

# The version and the licence reach every document that names them.
file(READ "${metainfo}" text)
if(NOT text MATCHES "<release version=\"${VERSION}\" date=\"${DATE}\"")
  message(FATAL_ERROR "the metainfo has no release ${VERSION} of ${DATE}")
endif()
if(NOT text MATCHES "<project_license>MIT</project_license>")
  message(FATAL_ERROR "the metainfo names no MIT licence")
endif()
file(READ "${copyright}" text)
file(READ "${LICENSE}" license)
string(REGEX MATCH "Permission is hereby granted[^\n]*" first_line
             "${license}")
foreach(wanted "Format: https://www.debian.org/doc/packaging-manuals/"
        "License: MIT" " ${first_line}")
  string(FIND "${text}" "${wanted}" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "copyright lacks \"${wanted}\"")
  endif()
endforeach()
# gzip -n: no name or time in the header (flags byte 0, time 0).
foreach(compressed "${manual}" "${changelog}")
  file(READ "${compressed}" header LIMIT 8 HEX)
  if(NOT header STREQUAL "1f8b080000000000")
    message(FATAL_ERROR "${compressed} is not gzip without name and time")
  endif()
endforeach()
execute_process(COMMAND gzip -dc "${changelog}" OUTPUT_VARIABLE text)
if(NOT text MATCHES "^tolvane \\(${VERSION}\\) ")
  message(FATAL_ERROR "the changelog does not begin with ${VERSION}")
endif()

set(validated 0)
find_program(DESKTOP_FILE_VALIDATE desktop-file-validate)
if(DESKTOP_FILE_VALIDATE)
  execute_process(COMMAND ${DESKTOP_FILE_VALIDATE} "${desktop}"
                  RESULT_VARIABLE result)
  if(NOT result EQUAL 0)
    message(FATAL_ERROR "desktop-file-validate found faults")
  endif()
  math(EXPR validated "${validated} + 1")
endif()
find_program(APPSTREAMCLI appstreamcli)
if(APPSTREAMCLI)
  # The script lets through a missing home page alone (AppStream 1.0).
  set(validate "${CMAKE_CURRENT_LIST_DIR}/../../packaging/validate_metainfo.sh")
  execute_process(COMMAND sh ${validate} "${metainfo}" RESULT_VARIABLE result)
  if(NOT result EQUAL 0)
    message(FATAL_ERROR "appstreamcli validate found faults")
  endif()
  # The installed tree as a software centre sees it: metadata, desktop
  # entry and icon found together.
  execute_process(COMMAND sh ${validate} --tree "${STAGE_DIR}"
                  RESULT_VARIABLE result)
  if(NOT result EQUAL 0)
    message(FATAL_ERROR "appstreamcli validate-tree found faults")
  endif()
  math(EXPR validated "${validated} + 1")
endif()
file(REMOVE_RECURSE "${STAGE_DIR}")
if(validated EQUAL 0)
  message("SKIPPED: neither desktop-file-validate nor appstreamcli is installed")
endif()
