# The layer check must pass a clean tree and name each kind of stray include.
# Run by ctest with -DCHECK_SCRIPT=<check_layers.cmake> -DWORK_DIR=<scratch>.
function(run_check tree expect_ok expected_text)
  execute_process(COMMAND ${CMAKE_COMMAND} -DSOURCE_DIR=${tree} -P ${CHECK_SCRIPT}
                  RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(expect_ok AND NOT rc EQUAL 0)
    message(FATAL_ERROR "a clean tree was rejected:\n${err}")
  endif()
  if(NOT expect_ok)
    if(rc EQUAL 0)
      message(FATAL_ERROR "${tree}: a stray include was not caught")
    endif()
    string(FIND "${err}" "${expected_text}" at)
    if(at EQUAL -1)
      message(FATAL_ERROR "${tree}: the report does not name '${expected_text}':\n${err}")
    endif()
  endif()
endfunction()

file(REMOVE_RECURSE ${WORK_DIR})
set(clean ${WORK_DIR}/clean)
file(WRITE ${clean}/platform/physics/world.cpp "#include <btBulletDynamicsCommon.h>\n#include \"platform/core/world.h\"\n")
file(WRITE ${clean}/combat/salud.cpp "#include <vector>\n#include <glm/glm.hpp>\n#include <fmt/format.h>\n#include \"platform/engine.h\"\n")
run_check(${clean} TRUE "")

set(up ${WORK_DIR}/engine-calls-game)
file(WRITE ${up}/platform/core/world.cpp "#include \"combat/salud_entidad.h\"\n")
run_check(${up} FALSE "src/platform/core/world.cpp: the engine includes game code: combat/salud_entidad.h")

set(lib ${WORK_DIR}/game-calls-library)
file(WRITE ${lib}/heroes/disparo.cpp "#include <SDL2/SDL.h>\n")
run_check(${lib} FALSE "src/heroes/disparo.cpp: only the engine may include library headers: <SDL2/SDL.h>")

set(app ${WORK_DIR}/app-calls-library)
file(WRITE ${app}/app/runner.cpp "  #  include <btBulletDynamicsCommon.h>\n")
run_check(${app} FALSE "src/app/runner.cpp: only the engine may include library headers: <btBulletDynamicsCommon.h>")
file(REMOVE_RECURSE ${WORK_DIR})
