# Checks that every #include keeps to the layers (cmake -DROOT=<tree> -P check_layers.cmake):
#   platform/            includes platform/ only, no Qt
#   camlib/              includes camlib/ and platform/, no Qt
#   measure/ imaging/ users/ capture/ (their top)
#                        include their own folder and platform/, no Qt, no ui/;
#                        capture/ also measure/ (and capture/ui/ measure/ui/)
#   platform/ui/         platform/ and platform/ui/, with Qt
#   <subsystem>/ui/      the above plus Qt, their own ui/, platform/ui/ and the
#                        shell their windows build on (app/, app/ui/), but never
#                        the application object or the main window, which sit above them
#   app/ (its top)       the cores and platform/, no Qt, never app/ui/
#   tools/vx35set/       its own folder, platform/ and the capture core (V4L2
#                        controls), no Qt; its ui/ also platform/ui/ and Qt,
#                        never app/ or a window
# Fails with one line per broken include.
cmake_policy(VERSION 3.25)
if(NOT ROOT)
  message(FATAL_ERROR "usage: cmake -DROOT=<source tree> -P check_layers.cmake")
endif()

set(broken "")
# Files of an allowed folder that a folder may still not include.
set(above_subsystem_windows "app/ui/ocularis_app.h;app/ui/main_frame.h")

function(check_folder folder allowed_folders allow_qt)
  file(GLOB_RECURSE files RELATIVE ${ROOT} ${ROOT}/${folder}/*.h ${ROOT}/${folder}/*.cpp ${ROOT}/${folder}/*.c)
  foreach(file ${files})
    # The Qt layer of a folder is checked on its own.
    if(NOT folder MATCHES "/ui$" AND file MATCHES "^${folder}/ui/")
      continue()
    endif()
    file(STRINGS ${ROOT}/${file} includes REGEX "^[ \t]*#[ \t]*include[ \t]*[<\"]")
    foreach(line ${includes})
      string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*[<\"]([^>\"]*)[>\"].*$" "\\1" target "${line}")
      if(target MATCHES "^(Q[A-Za-z]|qt)" AND line MATCHES "<")
        if(NOT allow_qt)
          list(APPEND broken "${file}: Qt (${target}) in a Qt-free folder")
        endif()
        continue()
      endif()
      if(NOT target MATCHES "/" OR line MATCHES "<")
        continue()  # the same folder, or a system header
      endif()
      set(ok FALSE)
      foreach(allowed ${allowed_folders})
        if(target MATCHES "^${allowed}/[^/]+$")
          set(ok TRUE)
        endif()
      endforeach()
      if(folder MATCHES "^(measure|imaging|users|capture)/ui$" AND target IN_LIST above_subsystem_windows)
        set(ok FALSE)
      endif()
      if(NOT ok)
        list(APPEND broken "${file}: ${target} is outside what ${folder}/ may use")
      endif()
    endforeach()
  endforeach()
  set(broken ${broken} PARENT_SCOPE)
endfunction()

check_folder(platform "platform" FALSE)
check_folder(platform/ui "platform;platform/ui" TRUE)
check_folder(camlib "camlib;camlib/include;platform" FALSE)
foreach(sub measure imaging users)
  check_folder(${sub} "${sub};platform" FALSE)
  check_folder(${sub}/ui "${sub};${sub}/ui;platform;platform/ui;app;app/ui" TRUE)
endforeach()
# The capture window measures on the live picture: capture builds on measure.
check_folder(capture "capture;measure;platform" FALSE)
check_folder(capture/ui "capture;capture/ui;measure;measure/ui;platform;platform/ui;app;app/ui" TRUE)
check_folder(app "app;platform;measure;imaging;users;capture" FALSE)
check_folder(tools/vx35set "tools/vx35set;capture;platform" FALSE)
check_folder(tools/vx35set/ui "tools/vx35set;tools/vx35set/ui;capture;platform;platform/ui" TRUE)

if(broken)
  list(JOIN broken "\n" text)
  message(FATAL_ERROR "includes across the layers:\n${text}")
endif()
message(STATUS "layers kept")
