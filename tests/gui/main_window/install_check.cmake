# Installs the build into a scratch prefix and checks that the program, the command-line tool
# and their desktop entry, icon, metadata, man pages and completion land where a desktop and a
# shell look for them (on Windows: the programs and the documents that go into the zip and the
# installer).
# Arguments: BUILD_DIR, PREFIX, FILES (the installed files expected, relative to PREFIX).
file(REMOVE_RECURSE "${PREFIX}")
execute_process(COMMAND "${CMAKE_COMMAND}" --install "${BUILD_DIR}" --prefix "${PREFIX}"
                RESULT_VARIABLE result OUTPUT_QUIET)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "cmake --install failed: ${result}")
endif()
foreach(file IN LISTS FILES)
  if(NOT EXISTS "${PREFIX}/${file}")
    message(FATAL_ERROR "not installed: ${file}")
  endif()
endforeach()
list(FIND FILES share/applications/quiltera.desktop desktop_entry)
if(desktop_entry GREATER -1)
  file(STRINGS "${PREFIX}/share/applications/quiltera.desktop" exec REGEX "^Exec=")
  if(NOT exec STREQUAL "Exec=quiltera")
    message(FATAL_ERROR "the desktop entry doesn't start quiltera: ${exec}")
  endif()
  file(STRINGS "${PREFIX}/share/applications/quiltera.desktop" icon REGEX "^Icon=")
  if(NOT icon STREQUAL "Icon=quiltera")
    message(FATAL_ERROR "the desktop entry doesn't name the installed icon: ${icon}")
  endif()
endif()
