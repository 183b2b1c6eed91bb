# Installs the built game into an empty prefix and runs the installed binary
# headless on a scene that exists only in the installed assets, so the run
# proves the assets are found beside the binary and not in the source tree.
# Inputs: BUILD_DIR, WORK_DIR.
file(REMOVE_RECURSE "${WORK_DIR}")
set(prefix "${WORK_DIR}/prefix")
execute_process(COMMAND "${CMAKE_COMMAND}" --install "${BUILD_DIR}" --prefix "${prefix}"
                RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "cmake --install failed (${rc}):\n${out}\n${err}")
endif()
foreach(installed bin/savia share/savia/assets/project.json share/savia/assets/scenes/Zona1.json
                  share/applications/savia.desktop share/icons/hicolor/scalable/apps/savia.svg)
  if(NOT EXISTS "${prefix}/${installed}")
    message(FATAL_ERROR "the install lacks ${installed}")
  endif()
endforeach()
file(READ "${prefix}/share/applications/savia.desktop" entry)
if(NOT entry MATCHES "Exec=savia" OR NOT entry MATCHES "Icon=savia")
  message(FATAL_ERROR "the desktop entry does not start the game with its icon:\n${entry}")
endif()

file(COPY_FILE "${prefix}/share/savia/assets/scenes/Demo.json" "${prefix}/share/savia/assets/scenes/SoloInstalada.json")
file(MAKE_DIRECTORY "${WORK_DIR}/elsewhere")
execute_process(COMMAND "${prefix}/bin/savia" --headless --scene SoloInstalada --frames 5 --prefs-dir "${WORK_DIR}/prefs"
                WORKING_DIRECTORY "${WORK_DIR}/elsewhere"
                RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "the installed game failed (${rc}):\n${out}\n${err}")
endif()
file(REMOVE_RECURSE "${WORK_DIR}")
