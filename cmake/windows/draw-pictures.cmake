# Draws, from the one SVG of every icon, what Windows shows of Quiltera: quiltera.ico for the
# programs and the installer, and the installer's pictures: MUI's header (150x57, the icon on
# white) and welcome/finish side picture (164x314, the icon on the icon's own blue), as the
# 24-bit bitmaps NSIS reads. Run at build time by windows-resources.cmake.
# Arguments: SVG, OUT (folder), RSVG_CONVERT, ICOTOOL, MAGICK.
function(run)
  execute_process(COMMAND ${ARGN} RESULT_VARIABLE status)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "failed (${status}): ${ARGN}")
  endif()
endfunction()

file(MAKE_DIRECTORY ${OUT})
foreach(size 16 24 32 48 64 128 256)
  run(${RSVG_CONVERT} -w ${size} -h ${size} -o ${OUT}/icon-${size}.png ${SVG})
endforeach()
# The 256-pixel image stays PNG inside the .ico (as Windows' own icons do); the small ones are
# bitmaps, which every part of Windows reads.
run(${ICOTOOL} -c -o ${OUT}/quiltera.ico ${OUT}/icon-16.png ${OUT}/icon-24.png
    ${OUT}/icon-32.png ${OUT}/icon-48.png ${OUT}/icon-64.png -r ${OUT}/icon-256.png)
run(${MAGICK} -size 150x57 xc:white ${OUT}/icon-48.png -gravity east -geometry +6+0
    -composite -type TrueColor BMP3:${OUT}/header.bmp)
run(${MAGICK} -size 164x314 "xc:#2f6f8f" ${OUT}/icon-128.png -gravity north -geometry +0+40
    -composite -type TrueColor BMP3:${OUT}/side.bmp)
