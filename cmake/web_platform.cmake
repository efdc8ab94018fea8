# The platform parts of the browser build: POSIX files and folders on
# emscripten's file system, OpenAL on Web Audio, node's record of the
# simulator's script; the twins `web` (emscripten's HTML5 events, WebGL) for
# the page, and `headless` without a GL window for the simulator under node.
morvandel_folder_library(morvandel_platform_posix platform/posix STATIC)
target_compile_definitions(morvandel_platform_posix PRIVATE MORVANDEL_DATA_FROM_PROGRAM="${MORVANDEL_DATA_FROM_PROGRAM}")
target_link_libraries(morvandel_platform_posix PUBLIC morvandel_platform_common)
morvandel_folder_library(morvandel_platform_openal platform/openal STATIC)
target_link_libraries(morvandel_platform_openal PUBLIC morvandel_platform_common PRIVATE PkgConfig::OPENAL)
morvandel_folder_library(morvandel_platform_node platform/node STATIC)
target_link_libraries(morvandel_platform_node PUBLIC morvandel_platform_common)

morvandel_folder_library(morvandel_platform_headless platform/headless OBJECT)
target_link_libraries(morvandel_platform_headless PUBLIC morvandel_platform_headers
  PRIVATE morvandel_platform_node morvandel_platform_posix morvandel_platform_common)
morvandel_folder_library(morvandel_platform_web platform/web OBJECT)
target_link_libraries(morvandel_platform_web PUBLIC morvandel_platform_headers
  PRIVATE morvandel_platform_openal morvandel_platform_posix morvandel_platform_common)

