# The Debian package: `cpack -G DEB` in a release build makes quiltera_3.0-1_amd64.deb with what
# `cmake --install` installs (both programs, desktop entry, icon, AppStream metadata, man pages,
# completion) and the package's own documents, which only the package gets.
set(CPACK_GENERATOR DEB)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)  # name_version-release_arch.deb
set(CPACK_DEBIAN_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_DEBIAN_PACKAGE_RELEASE 1)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "Quiltera developers <quiltera@users.noreply.github.com>")
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
    "Quiltera edits the map directories of MobileMapper Office (map.ini,
basemap.ini, export.cfg and the .lay layer files) byte for byte. It joins
several source maps into the main map directory, so that MobileMapper Office
sends them to the GPS receiver together, and unjoins them again; it edits the
display properties of a map's layers and reverses the order of pasted lines.
Every run that writes keeps a backup set of what it replaced, from which the
files can be restored.
.
This package holds the window (quiltera) and the command-line tool
(quiltera-cli).")
# Library dependencies as dpkg-shlibdeps finds them in the programs, never listed by hand.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# What the window loads at run time, which the linker never sees: the SVG icon engine and image
# plugin that draw its icon (the X platform plugin comes with libqt6gui6). On a Wayland
# desktop it runs natively with Qt's Wayland plugin, else through XWayland.
if(QUILTERA_GUI)
  set(CPACK_DEBIAN_PACKAGE_DEPENDS "libqt6svg6 (>= ${Qt6_VERSION_MAJOR}.${Qt6_VERSION_MINOR})")
  set(CPACK_DEBIAN_PACKAGE_RECOMMENDS qt6-wayland)
endif()
set(CPACK_STRIP_FILES ON)
# The archive's modes must not depend on the umask of whoever built it.
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
    OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)

# The package's own documents: a component that `cmake --install` leaves out and the package
# adds to everything else.
set(QUILTERA_RELEASE_DATE "Mon, 21 Dec 2026 00:00:00 +0000")
set(debian_doc ${CMAKE_BINARY_DIR}/debian-doc)
configure_file(${CMAKE_CURRENT_LIST_DIR}/debian/changelog.in ${debian_doc}/changelog.Debian @ONLY)
find_program(QUILTERA_GZIP gzip)
if(QUILTERA_GZIP)
  execute_process(COMMAND ${QUILTERA_GZIP} -9 -n -f ${debian_doc}/changelog.Debian
                  COMMAND_ERROR_IS_FATAL ANY)
endif()
include(GNUInstallDirs)
install(FILES ${CMAKE_CURRENT_LIST_DIR}/debian/copyright ${debian_doc}/changelog.Debian.gz
        DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/${CPACK_PACKAGE_NAME}
        COMPONENT debian EXCLUDE_FROM_ALL)
install(FILES ${CMAKE_CURRENT_LIST_DIR}/debian/lintian-overrides
        DESTINATION ${CMAKE_INSTALL_DATADIR}/lintian/overrides RENAME ${CPACK_PACKAGE_NAME}
        COMPONENT debian EXCLUDE_FROM_ALL)
set(CPACK_INSTALL_CMAKE_PROJECTS "${CMAKE_BINARY_DIR};${PROJECT_NAME};ALL;/"
                                 "${CMAKE_BINARY_DIR};${PROJECT_NAME};debian;/")
