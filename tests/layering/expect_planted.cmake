# Runs the layer check on the planted tree: it must fail and name each
# planted break (Qt in a core folder, platform reaching up, a Qt layer
# reaching into the application, the settings tool reaching into a window,
# the shell reaching into a subsystem's window, two files in a circle).
execute_process(COMMAND ${CMAKE_COMMAND} -DROOT=${PLANTED} -P ${CHECK}
  RESULT_VARIABLE result ERROR_VARIABLE output OUTPUT_VARIABLE out)
string(APPEND output "${out}")
if(result EQUAL 0)
  message(FATAL_ERROR "the layer check passed a tree that breaks the layers")
endif()
foreach(expected "measure/planted_qt.cpp: Qt" "platform/planted_up.h: imaging/raster_image.h"
                 "imaging/ui/planted_app.cpp: app/application.h"
                 "tools/vx35set/ui/planted_window.cpp: capture/ui/capture_view.h"
                 "shell/ui/planted_window.cpp: measure/ui/measurement_document.h"
                 "users/planted_circle_a: in a circle" "arrows: 4, running up: 4")
  string(FIND "${output}" "${expected}" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "the layer check did not name '${expected}':\n${output}")
  endif()
endforeach()
