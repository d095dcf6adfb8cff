# quiltera.exe's resources: the icon, drawn at build time from the one SVG of every icon, and
# the version block; the same PNGs go into the window's resources, for the static Qt draws no
# SVG. Needs rsvg-convert (librsvg2-bin) and icotool (icoutils) on the build host.
enable_language(RC)
find_program(QUILTERA_RSVG_CONVERT rsvg-convert REQUIRED)
find_program(QUILTERA_ICOTOOL icotool REQUIRED)

set(svg ${PROJECT_SOURCE_DIR}/app/icons/quiltera.svg)
set(ico ${CMAKE_CURRENT_BINARY_DIR}/quiltera.ico)
# The 256-pixel image stays PNG inside the .ico (as Windows' own icons do); the small ones are
# bitmaps, which every part of Windows reads.
set(small)
set(render)
set(pngs)
foreach(size 16 24 32 48 64 256)
  set(png ${CMAKE_CURRENT_BINARY_DIR}/icons/quiltera-${size}.png)
  list(APPEND pngs ${png})
  if(size EQUAL 256)
    set(large ${png})
  else()
    list(APPEND small ${png})
  endif()
  list(APPEND render COMMAND ${QUILTERA_RSVG_CONVERT} -w ${size} -h ${size} -o ${png} ${svg})
endforeach()
add_custom_command(OUTPUT ${ico} ${pngs}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_CURRENT_BINARY_DIR}/icons
  ${render}
  COMMAND ${QUILTERA_ICOTOOL} -c -o ${ico} ${small} -r ${large}
  DEPENDS ${svg}
  COMMENT "Drawing quiltera.ico from quiltera.svg"
  VERBATIM)

set(QUILTERA_ICO ${ico})
configure_file(${CMAKE_CURRENT_LIST_DIR}/quiltera.rc.in ${CMAKE_CURRENT_BINARY_DIR}/quiltera.rc @ONLY)
set_source_files_properties(${CMAKE_CURRENT_BINARY_DIR}/quiltera.rc PROPERTIES OBJECT_DEPENDS ${ico})
target_sources(quiltera PRIVATE ${CMAKE_CURRENT_BINARY_DIR}/quiltera.rc ${ico})
# ":/icons/quiltera-<size>.png", which AppIcon() takes before the SVG.
qt_add_resources(quiltera_mainwindow raster_icons PREFIX "/icons"
  BASE ${CMAKE_CURRENT_BINARY_DIR}/icons FILES ${pngs})
