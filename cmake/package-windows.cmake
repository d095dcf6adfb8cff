# The Windows packages: quiltera-<version>-win64.zip to unpack anywhere, and the NSIS installer
# quiltera-<version>-win64-setup.exe (Start-menu entry for the window, an uninstaller; all users
# when run by an administrator, else the current user). Both carry the two programs, the README,
# the licence and the third-party notices. Read again by cpack for each generator, where it only
# names the installer.
if(NOT DEFINED PROJECT_NAME)
  if(CPACK_GENERATOR STREQUAL "NSIS")
    set(CPACK_PACKAGE_FILE_NAME "${CPACK_PACKAGE_FILE_NAME}-setup")
  endif()
  return()
endif()

install(FILES ${PROJECT_SOURCE_DIR}/README.md ${PROJECT_SOURCE_DIR}/LICENSE
              ${PROJECT_SOURCE_DIR}/THIRD-PARTY.md
        DESTINATION .)

set(CPACK_GENERATOR ZIP NSIS)
set(CPACK_SYSTEM_NAME win64)
set(CPACK_PACKAGE_FILE_NAME quiltera-${PROJECT_VERSION}-win64)
set(CPACK_PROJECT_CONFIG_FILE ${CMAKE_CURRENT_LIST_FILE})
set(CPACK_STRIP_FILES ON)
set(CPACK_PACKAGE_INSTALL_DIRECTORY Quiltera)
set(CPACK_PACKAGE_INSTALL_REGISTRY_KEY Quiltera)
# The Start-menu entry: bin\quiltera.exe shown as "Quiltera".
set(CPACK_PACKAGE_EXECUTABLES quiltera Quiltera)

set(CPACK_NSIS_PACKAGE_NAME Quiltera)
set(CPACK_NSIS_DISPLAY_NAME "Quiltera ${PROJECT_VERSION}")
set(CPACK_NSIS_INSTALL_ROOT "$PROGRAMFILES64")
set(CPACK_NSIS_INSTALLED_ICON_NAME "bin\\\\quiltera.exe")
set(CPACK_NSIS_MUI_ICON ${CMAKE_BINARY_DIR}/app/quiltera.ico)
set(CPACK_NSIS_MUI_UNIICON ${CMAKE_BINARY_DIR}/app/quiltera.ico)
set(CPACK_NSIS_URL_INFO_ABOUT ${CPACK_PACKAGE_HOMEPAGE_URL})
# A 64-bit installer for 64-bit programs; it also runs where no 32-bit Windows layer is (Wine
# without wine32).
set(CPACK_NSIS_DEFINES "Target amd64-unicode")
set(CPACK_NSIS_ENABLE_UNINSTALL_BEFORE_INSTALL ON)
set(CPACK_NSIS_MODIFY_PATH OFF)
