# The Windows edition's data files and window icon, as a Linux build's
# generator made them (the generator runs on the build machine; its output
# is the same bytes on every system). MORVANDEL_HOST_BUILD is that build's
# folder, after `cmake --build <it> --target morvandel_assets`.
set(MORVANDEL_HOST_BUILD "" CACHE PATH "A Linux build folder whose generated data the Windows build takes")
if(NOT IS_DIRECTORY "${MORVANDEL_HOST_BUILD}")
  message(FATAL_ERROR "MORVANDEL_HOST_BUILD must name a Linux build folder (got '${MORVANDEL_HOST_BUILD}')")
endif()

set(asset_names img/font.png img/panel.png
  snd/hit_1.wav snd/hit_2.wav snd/hit_3.wav snd/hit_4.wav snd/hit_5.wav
  snd/bomb.wav snd/ground.wav snd/levelup.wav snd/finish.wav snd/bgm.ogg
  generated/window_icon.cpp)
set(asset_outputs)
foreach(name ${asset_names})
  add_custom_command(
    OUTPUT ${CMAKE_BINARY_DIR}/${name}
    COMMAND ${CMAKE_COMMAND} -E copy ${MORVANDEL_HOST_BUILD}/${name} ${CMAKE_BINARY_DIR}/${name}
    DEPENDS ${MORVANDEL_HOST_BUILD}/${name}
    VERBATIM)
  list(APPEND asset_outputs ${CMAKE_BINARY_DIR}/${name})
endforeach()
add_custom_target(morvandel_assets DEPENDS ${asset_outputs})
set(MORVANDEL_ICON_SOURCE ${CMAKE_BINARY_DIR}/generated/window_icon.cpp)
