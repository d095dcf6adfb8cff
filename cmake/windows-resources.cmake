# What Windows shows of Quiltera, drawn at build time from the one SVG of every icon
# (windows/draw-pictures.cmake): the icon, in both programs and the installer, and the
# installer's header and side pictures. quiltera_windows_resources() gives a program the icon
# and the version block.
# Needs rsvg-convert (librsvg2-bin), icotool (icoutils) and ImageMagick's convert on the build
# host.
enable_language(RC)
find_program(QUILTERA_RSVG_CONVERT rsvg-convert REQUIRED)
find_program(QUILTERA_ICOTOOL icotool REQUIRED)
find_program(QUILTERA_MAGICK NAMES magick convert REQUIRED)

set(svg ${PROJECT_SOURCE_DIR}/gui/main_window/icons/quiltera.svg)
set(pictures ${PROJECT_BINARY_DIR}/windows-pictures)
set(QUILTERA_ICO ${pictures}/quiltera.ico)
set(QUILTERA_NSIS_HEADER ${pictures}/header.bmp)
set(QUILTERA_NSIS_SIDE ${pictures}/side.bmp)

# The icon's sizes as PNGs too, for the window's own resources: the static Qt draws no SVG.
set(QUILTERA_ICON_PNGS)
foreach(size 16 24 32 48 64 256)
  list(APPEND QUILTERA_ICON_PNGS ${pictures}/icon-${size}.png)
endforeach()
set(QUILTERA_WINDOWS_PICTURES ${pictures})

add_custom_command(OUTPUT ${QUILTERA_ICO} ${QUILTERA_NSIS_HEADER} ${QUILTERA_NSIS_SIDE}
                          ${QUILTERA_ICON_PNGS}
  COMMAND ${CMAKE_COMMAND} -DSVG=${svg} -DOUT=${pictures} -DRSVG_CONVERT=${QUILTERA_RSVG_CONVERT}
          -DICOTOOL=${QUILTERA_ICOTOOL} -DMAGICK=${QUILTERA_MAGICK}
          -P ${CMAKE_CURRENT_LIST_DIR}/windows/draw-pictures.cmake
  DEPENDS ${svg} ${CMAKE_CURRENT_LIST_DIR}/windows/draw-pictures.cmake
  COMMENT "Drawing the icon and the installer's pictures from quiltera.svg"
  VERBATIM)
add_custom_target(quiltera_windows_pictures
  DEPENDS ${QUILTERA_ICO} ${QUILTERA_NSIS_HEADER} ${QUILTERA_NSIS_SIDE})

# quiltera_windows_resources(TARGET DESCRIPTION): TARGET's .exe gets the icon and a version
# block naming it TARGET.exe with DESCRIPTION (what Explorer's file properties show).
function(quiltera_windows_resources target description)
  set(QUILTERA_PROGRAM ${target})
  set(QUILTERA_DESCRIPTION ${description})
  set(rc ${CMAKE_CURRENT_BINARY_DIR}/${target}.rc)
  configure_file(${PROJECT_SOURCE_DIR}/cmake/windows/program.rc.in ${rc} @ONLY)
  set_source_files_properties(${rc} PROPERTIES OBJECT_DEPENDS ${QUILTERA_ICO})
  target_sources(${target} PRIVATE ${rc})
  add_dependencies(${target} quiltera_windows_pictures)
endfunction()
