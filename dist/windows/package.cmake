# Makes the Windows packages from a finished build (cmake -P, run by the
# windows_packages target): the portable zip and the installer, both from
# one staged folder.
#   BUILD      the Windows build folder
#   SOURCE     this folder (dist/windows)
#   VERSION    the game's version
#   FILES      the staged files, relative to the stage (','-separated)
#   ICO        the icon file
cmake_minimum_required(VERSION 3.25)
string(REPLACE "," ";" FILES "${FILES}")
set(name morvandel-${VERSION}-windows-x64)
set(stage ${BUILD}/package/${name})
file(REMOVE_RECURSE ${BUILD}/package)
file(MAKE_DIRECTORY ${stage}/img ${stage}/snd)

set(PROJECT_VERSION ${VERSION})
# Windows line ends in the two texts, for every Notepad.
configure_file(${SOURCE}/README.txt.in ${stage}/README.txt @ONLY NEWLINE_STYLE CRLF)
file(READ ${SOURCE}/../copyright licence)
string(REPLACE "\r\n" "\n" licence "${licence}")
string(REPLACE "\n" "\r\n" licence "${licence}")
file(WRITE ${stage}/LICENSE.txt "${licence}")
set(installed_bytes 0)
foreach(file ${FILES})
  if(NOT file MATCHES "^(README|LICENSE)\\.txt$")
    configure_file(${BUILD}/${file} ${stage}/${file} COPYONLY)
  endif()
  file(SIZE ${stage}/${file} bytes)
  math(EXPR installed_bytes "${installed_bytes} + ${bytes}")
endforeach()

# The same bytes from the same build: one time stamp for every entry.
set(zip ${BUILD}/${name}.zip)
file(REMOVE ${zip})
file(GLOB_RECURSE staged RELATIVE ${BUILD}/package ${stage}/*)
list(SORT staged)
execute_process(COMMAND touch -d "2026-12-18 12:00:00" ${stage} ${stage}/img ${stage}/snd WORKING_DIRECTORY ${BUILD}/package)
foreach(entry ${staged})
  execute_process(COMMAND touch -d "2026-12-18 12:00:00" ${entry} WORKING_DIRECTORY ${BUILD}/package)
endforeach()
execute_process(COMMAND env TZ=UTC zip -X -q -9 ${zip} ${staged} WORKING_DIRECTORY ${BUILD}/package
  RESULT_VARIABLE zipped)
if(NOT zipped EQUAL 0)
  message(FATAL_ERROR "zip failed")
endif()

# The installer's file list and its removals, from the same list.
set(adds "")
set(removals "")
foreach(file ${FILES})
  string(REPLACE "/" "\\" windows_file "${file}")
  get_filename_component(folder "${file}" DIRECTORY)
  string(REPLACE "/" "\\" windows_folder "${folder}")
  string(APPEND adds "SetOutPath \"$INSTDIR\\${windows_folder}\"\nFile \"${stage}/${file}\"\n")
  string(APPEND removals "Delete \"$INSTDIR\\${windows_file}\"\n")
endforeach()
string(APPEND adds "SetOutPath \"$INSTDIR\"\n")
set(MORVANDEL_NSIS_FILES ${BUILD}/package/files.nsh)
set(MORVANDEL_NSIS_REMOVALS ${BUILD}/package/removals.nsh)
file(WRITE ${MORVANDEL_NSIS_FILES} "${adds}")
file(WRITE ${MORVANDEL_NSIS_REMOVALS} "${removals}")
math(EXPR MORVANDEL_INSTALLED_KB "(${installed_bytes} + 1023) / 1024")
set(MORVANDEL_ICO ${ICO})
set(MORVANDEL_SETUP ${BUILD}/morvandel-${VERSION}-setup.exe)
configure_file(${SOURCE}/installer.nsi.in ${BUILD}/package/installer.nsi @ONLY)
execute_process(COMMAND makensis -V2 -INPUTCHARSET UTF8 ${BUILD}/package/installer.nsi RESULT_VARIABLE made)
if(NOT made EQUAL 0)
  message(FATAL_ERROR "makensis failed")
endif()
