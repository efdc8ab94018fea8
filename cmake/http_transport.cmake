# The league's HTTP transport (platform/http_transport.h), one folder per
# twin: libcurl for the Linux game and the headless tests, WinHTTP for the
# Windows builds, the browser's fetch for the page; the simulator under node
# links the one that never reaches a network. Each is a library the twin
# links, so a program gets the one of its twin.
morvandel_folder_library(morvandel_platform_http_none platform/no_http STATIC)
target_link_libraries(morvandel_platform_http_none PRIVATE morvandel_platform_headers)
if(EMSCRIPTEN)
  morvandel_folder_library(morvandel_platform_http_fetch platform/fetch STATIC)
  target_link_libraries(morvandel_platform_http_fetch PRIVATE morvandel_platform_headers)
  target_link_options(morvandel_platform_http_fetch INTERFACE -sFETCH=1)
  target_link_libraries(morvandel_platform_web PRIVATE morvandel_platform_http_fetch)
  target_link_libraries(morvandel_platform_headless PRIVATE morvandel_platform_http_none)
elseif(MORVANDEL_WINDOWS)
  morvandel_folder_library(morvandel_platform_winhttp platform/winhttp STATIC)
  target_link_libraries(morvandel_platform_winhttp PRIVATE morvandel_platform_headers winhttp Threads::Threads)
  target_link_libraries(morvandel_platform_win32 PRIVATE morvandel_platform_winhttp)
  target_link_libraries(morvandel_platform_headless PRIVATE morvandel_platform_winhttp)
else()
  find_package(CURL REQUIRED)
  morvandel_folder_library(morvandel_platform_curl platform/curl STATIC)
  target_link_libraries(morvandel_platform_curl PRIVATE morvandel_platform_headers CURL::libcurl Threads::Threads)
  target_link_libraries(morvandel_platform_desktop PRIVATE morvandel_platform_curl)
  target_link_libraries(morvandel_platform_headless PRIVATE morvandel_platform_curl)
endif()
