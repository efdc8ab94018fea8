# What the browser build makes: the simulator for node (checked against the
# golden traces) and the page's game.
add_subdirectory(tools/sim)
set_target_properties(morvandel-sim PROPERTIES SUFFIX ".js")
# The real file system under node (NODERAWFS): --dir, --keys and the data
# folders are the same paths as for the native simulator.
target_link_options(morvandel-sim PRIVATE -sNODERAWFS=1 -sALLOW_MEMORY_GROWTH=1 -sEXIT_RUNTIME=1
  -sENVIRONMENT=node)

# The page: the game, its data and index.html in site/, a static folder any
# web server can serve. The data are the desktop build's (MORVANDEL_WEB_DATA:
# the folder that holds img/ and snd/), made there by the asset generator.
# The page's icons are the desktop menu's, drawn by the same build.
set(web_icons ${MORVANDEL_WEB_DATA}/dist/icons/hicolor)
if(NOT MORVANDEL_WEB_DATA OR NOT EXISTS ${MORVANDEL_WEB_DATA}/img/font.png OR NOT EXISTS ${web_icons}/32x32/apps/morvandel.png)
  message(FATAL_ERROR "MORVANDEL_WEB_DATA: a desktop build folder with img/, snd/ and dist/icons/ (make build)")
endif()
set(MORVANDEL_SITE ${CMAKE_BINARY_DIR}/site)
add_executable(morvandel ${CMAKE_SOURCE_DIR}/src/app/web/main.cpp)
target_link_libraries(morvandel PRIVATE morvandel_app morvandel_platform_web)
file(GLOB_RECURSE web_data CONFIGURE_DEPENDS ${MORVANDEL_WEB_DATA}/img/* ${MORVANDEL_WEB_DATA}/snd/*)
# The page's files are copied after the link: a change to one links again.
set(web_page ${CMAKE_SOURCE_DIR}/src/app/web)
set(web_page_files ${web_page}/index.html ${web_page}/saves.js ${web_page}/service_worker.js
  ${web_icons}/32x32/apps/morvandel.png ${web_icons}/128x128/apps/morvandel.png)
set_target_properties(morvandel PROPERTIES SUFFIX ".js" RUNTIME_OUTPUT_DIRECTORY ${MORVANDEL_SITE}
  LINK_DEPENDS "${web_data};${web_page_files}")
target_link_options(morvandel PRIVATE -sENVIRONMENT=web -sALLOW_MEMORY_GROWTH=1 -sMIN_WEBGL_VERSION=1
  -lopenal -lidbfs.js -sFORCE_FILESYSTEM=1
  "SHELL:--preload-file ${MORVANDEL_WEB_DATA}/img@/game/img"
  "SHELL:--preload-file ${MORVANDEL_WEB_DATA}/snd@/game/snd")
# The page around the game, its scripts and its icons.
add_custom_command(TARGET morvandel POST_BUILD
  COMMAND ${CMAKE_COMMAND} -E copy ${web_page}/index.html ${web_page}/saves.js ${web_page}/service_worker.js
          ${MORVANDEL_SITE}/
  COMMAND ${CMAKE_COMMAND} -E copy ${web_icons}/32x32/apps/morvandel.png ${MORVANDEL_SITE}/favicon.png
  COMMAND ${CMAKE_COMMAND} -E copy ${web_icons}/128x128/apps/morvandel.png ${MORVANDEL_SITE}/icon-128.png
  VERBATIM)

# The simulator under node reads the same data beside it.
add_custom_target(morvandel_web_sim_data ALL
  COMMAND ${CMAKE_COMMAND} -E copy_directory ${MORVANDEL_WEB_DATA}/img ${CMAKE_BINARY_DIR}/img
  COMMAND ${CMAKE_COMMAND} -E copy_directory ${MORVANDEL_WEB_DATA}/snd ${CMAKE_BINARY_DIR}/snd
  VERBATIM)
add_dependencies(morvandel-sim morvandel_web_sim_data)
