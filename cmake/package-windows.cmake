# The Windows packages: quiltera-<version>-win64.zip to unpack anywhere, and the installer
# quiltera-<version>-win64-setup.exe, made by NSIS from cmake/windows/NSIS.template.in (what it
# installs and asks is said there). Both carry the two programs, the README, the licence and
# the third-party notices. Read again by cpack for each generator, where it only names the
# installer.
if(NOT DEFINED PROJECT_NAME)
  if(CPACK_GENERATOR STREQUAL "NSIS")
    set(CPACK_PACKAGE_FILE_NAME "${CPACK_PACKAGE_FILE_NAME}-setup")
  endif()
  return()
endif()

# The documents as texts that open with a double click on Windows: .txt with CRLF line ends.
set(windows_docs)
foreach(doc README.md LICENSE THIRD-PARTY.md)
  get_filename_component(name ${doc} NAME_WE)
  file(READ ${PROJECT_SOURCE_DIR}/${doc} text)
  string(REPLACE "\r\n" "\n" text "${text}")
  string(REPLACE "\n" "\r\n" text "${text}")
  file(WRITE ${CMAKE_BINARY_DIR}/windows-docs/${name}.txt "${text}")
  list(APPEND windows_docs ${CMAKE_BINARY_DIR}/windows-docs/${name}.txt)
  set_property(DIRECTORY ${PROJECT_SOURCE_DIR} APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS
               ${PROJECT_SOURCE_DIR}/${doc})
endforeach()
install(FILES ${windows_docs} DESTINATION .)

set(CPACK_GENERATOR ZIP NSIS)
set(CPACK_SYSTEM_NAME win64)
set(CPACK_PACKAGE_FILE_NAME quiltera-${PROJECT_VERSION}-win64)
set(CPACK_PROJECT_CONFIG_FILE ${CMAKE_CURRENT_LIST_FILE})
set(CPACK_STRIP_FILES ON)
set(CPACK_PACKAGE_INSTALL_DIRECTORY Quiltera)
set(CPACK_PACKAGE_INSTALL_REGISTRY_KEY Quiltera)
set(CPACK_RESOURCE_FILE_LICENSE ${CMAKE_BINARY_DIR}/windows-docs/LICENSE.txt)

# Our own installer script instead of CPack's, whose pages show NSIS' pictures and whose PATH
# edit cuts a PATH longer than 1,024 characters.
set(CPACK_MODULE_PATH ${CMAKE_CURRENT_LIST_DIR}/windows)
set(CPACK_NSIS_PACKAGE_NAME Quiltera)
set(CPACK_NSIS_DISPLAY_NAME "Quiltera ${PROJECT_VERSION}")
set(CPACK_NSIS_INSTALL_ROOT "$PROGRAMFILES64")
set(CPACK_NSIS_MUI_ICON ${QUILTERA_ICO})
set(CPACK_NSIS_MUI_UNIICON ${QUILTERA_ICO})
set(CPACK_QUILTERA_NSIS_HEADER ${QUILTERA_NSIS_HEADER})
set(CPACK_QUILTERA_NSIS_SIDE ${QUILTERA_NSIS_SIDE})
set(CPACK_QUILTERA_PATH_TOOL ${CMAKE_BINARY_DIR}/cmake/windows/path-tool/quiltera-path.exe)
