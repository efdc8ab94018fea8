# The platform implementations of the browser build: `web` (emscripten's
# HTML5 events, WebGL and OpenAL on Web Audio) for the page, and `headless`
# without its GL window for the simulator under node. The common code is the
# desktop's less its SDL window, its choice of drawing and its
# /proc/self/exe.
morvandel_library(morvandel_platform_common platform/common)
get_target_property(common_sources morvandel_platform_common SOURCES)
list(FILTER common_sources EXCLUDE REGEX "/(gl_window|draw_choice|executable_folder|saves_changed)\\.cpp$")
set_property(TARGET morvandel_platform_common PROPERTY SOURCES ${common_sources})
target_compile_definitions(morvandel_platform_common PRIVATE MORVANDEL_DATA_FROM_PROGRAM="${MORVANDEL_DATA_FROM_PROGRAM}")
target_link_libraries(morvandel_platform_common PUBLIC morvandel_platform_headers PRIVATE morvandel_platform)

morvandel_library(morvandel_platform_headless platform/headless)
get_target_property(headless_sources morvandel_platform_headless SOURCES)
list(FILTER headless_sources EXCLUDE REGEX "/offscreen_window\\.cpp$")
set_property(TARGET morvandel_platform_headless PROPERTY SOURCES ${headless_sources}
  ${CMAKE_SOURCE_DIR}/src/platform/headless/node/no_window.cpp
  ${CMAKE_SOURCE_DIR}/src/platform/headless/node/executable_folder.cpp
  ${CMAKE_SOURCE_DIR}/src/platform/common/saves_changed.cpp)
target_link_libraries(morvandel_platform_headless PRIVATE morvandel_platform_common morvandel_platform_headers)

# The desktop's OpenAL streams play on emscripten's OpenAL as they are; the
# page decides its way of drawing as the desktop does (the simulator under
# node always draws with shaders).
morvandel_library(morvandel_platform_web platform/web)
target_sources(morvandel_platform_web PRIVATE ${CMAKE_SOURCE_DIR}/src/platform/desktop/audio_openal.cpp
  ${CMAKE_SOURCE_DIR}/src/platform/common/draw_choice.cpp)
target_link_libraries(morvandel_platform_web PRIVATE morvandel_platform_common morvandel_platform_headers)

set_target_properties(morvandel_platform_web morvandel_platform_headless PROPERTIES INTERFACE_INCLUDE_DIRECTORIES "")

add_library(morvandel_platform INTERFACE)
target_link_libraries(morvandel_platform INTERFACE morvandel_platform_headers
  "$<IF:$<STREQUAL:$<TARGET_PROPERTY:MORVANDEL_PLATFORM>,headless>,morvandel_platform_headless,morvandel_platform_web>")
