# The header-only Debian packages some libraries use (nlohmann-json3-dev, libdtl-dev) live in
# /usr/include. A cross build must not search /usr/include itself (the host's C headers would
# shadow the target's), so it gets a folder of links to just these.
include_guard(GLOBAL)

# quiltera_header_only(TARGET LIB): TARGET includes the header-only library LIB (nlohmann or
# dtl) privately.
function(quiltera_header_only target lib)
  if(CMAKE_CROSSCOMPILING)
    set(dir ${PROJECT_BINARY_DIR}/header-only)
    file(MAKE_DIRECTORY ${dir})
    if(NOT EXISTS ${dir}/${lib})
      file(CREATE_LINK /usr/include/${lib} ${dir}/${lib} SYMBOLIC)
    endif()
    target_include_directories(${target} SYSTEM PRIVATE ${dir})
  elseif(lib STREQUAL "nlohmann")
    find_package(nlohmann_json 3 REQUIRED)
    target_link_libraries(${target} PRIVATE nlohmann_json::nlohmann_json)
  endif()
endfunction()
