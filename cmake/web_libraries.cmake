# The libraries of the browser build, under the names the desktop build
# finds them by: zlib, libpng, libogg and libvorbis built from Debian's
# source packages by scripts/web-libs.sh (MORVANDEL_WEB_PREFIXES, its last
# line), OpenGL as emscripten's WebGL, OpenAL as emscripten's Web Audio.
if(NOT MORVANDEL_WEB_PREFIXES)
  message(FATAL_ERROR "MORVANDEL_WEB_PREFIXES: the prefixes scripts/web-libs.sh prints")
endif()

function(morvandel_web_prefix package out)
  foreach(prefix ${MORVANDEL_WEB_PREFIXES})
    get_filename_component(name ${prefix} NAME)
    if(name MATCHES "^${package}-")
      set(${out} ${prefix} PARENT_SCOPE)
      return()
    endif()
  endforeach()
  message(FATAL_ERROR "no ${package} among MORVANDEL_WEB_PREFIXES")
endfunction()

morvandel_web_prefix(zlib ZLIB_PREFIX)
morvandel_web_prefix(libpng1.6 PNG_PREFIX)
morvandel_web_prefix(libogg OGG_PREFIX)
morvandel_web_prefix(libvorbis VORBIS_PREFIX)

add_library(PNG::PNG INTERFACE IMPORTED)
target_include_directories(PNG::PNG INTERFACE ${PNG_PREFIX}/include ${ZLIB_PREFIX}/include)
target_link_libraries(PNG::PNG INTERFACE ${PNG_PREFIX}/lib/libpng16.a ${ZLIB_PREFIX}/lib/libz.a)

add_library(PkgConfig::OGG INTERFACE IMPORTED)
target_include_directories(PkgConfig::OGG INTERFACE ${OGG_PREFIX}/include)
target_link_libraries(PkgConfig::OGG INTERFACE ${OGG_PREFIX}/lib/libogg.a)

add_library(PkgConfig::VORBISFILE INTERFACE IMPORTED)
target_include_directories(PkgConfig::VORBISFILE INTERFACE ${VORBIS_PREFIX}/include)
target_link_libraries(PkgConfig::VORBISFILE INTERFACE ${VORBIS_PREFIX}/lib/libvorbisfile.a
  ${VORBIS_PREFIX}/lib/libvorbis.a PkgConfig::OGG)

# emscripten links WebGL and its OpenAL by itself.
add_library(OpenGL::GL INTERFACE IMPORTED)
add_library(PkgConfig::OPENAL INTERFACE IMPORTED)
# The screenshot's framebuffer calls (never made in a browser) exist in
# emscripten's WebGL 2 library; the page asks for a WebGL 1 context.
add_link_options(-sMAX_WEBGL_VERSION=2)
