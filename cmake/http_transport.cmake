# The league's HTTP transport (platform/http_transport.h), one folder per
# twin: libcurl for the Linux game and the headless tests, WinHTTP for the
# Windows builds; the browser, whose own transport is still to come, links
# the one that never reaches a network.
if(EMSCRIPTEN)
  morvandel_library(morvandel_platform_http platform/no_http)
  target_link_libraries(morvandel_platform_http PRIVATE morvandel_platform_headers)
  set(http_twins morvandel_platform_headless morvandel_platform_web)
elseif(MORVANDEL_WINDOWS)
  morvandel_library(morvandel_platform_http platform/winhttp)
  target_link_libraries(morvandel_platform_http PRIVATE morvandel_platform_headers winhttp Threads::Threads)
  set(http_twins morvandel_platform_headless morvandel_platform_win32)
else()
  find_package(CURL REQUIRED)
  morvandel_library(morvandel_platform_http platform/curl)
  target_link_libraries(morvandel_platform_http PRIVATE morvandel_platform_headers CURL::libcurl Threads::Threads)
  set(http_twins morvandel_platform_desktop morvandel_platform_headless)
endif()
set_target_properties(morvandel_platform_http PROPERTIES INTERFACE_INCLUDE_DIRECTORIES "")
foreach(twin ${http_twins})
  target_link_libraries(${twin} PRIVATE morvandel_platform_http)
endforeach()
