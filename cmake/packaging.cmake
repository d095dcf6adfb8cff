# What every package of Quiltera shares; the per-platform generators and their settings live
# in package-windows.cmake (zip, NSIS installer) and package-debian.cmake (.deb).
set(CPACK_PACKAGE_NAME "quiltera")
set(CPACK_PACKAGE_VENDOR "Quiltera")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY
    "Join and unjoin MobileMapper Office maps, edit their layer display properties")
set(CPACK_PACKAGE_HOMEPAGE_URL "https://github.com/quiltera/quiltera")
set(CPACK_RESOURCE_FILE_LICENSE ${PROJECT_SOURCE_DIR}/LICENSE)
set(CPACK_PACKAGE_CHECKSUM SHA256)

if(WIN32)
  include(${CMAKE_CURRENT_LIST_DIR}/package-windows.cmake OPTIONAL)
else()
  include(${CMAKE_CURRENT_LIST_DIR}/package-debian.cmake OPTIONAL)
endif()

include(CPack)
