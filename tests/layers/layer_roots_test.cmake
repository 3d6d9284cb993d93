# The layers' include roots keep each layer to the layers below it, and the include check keeps
# every include inside its root:
# - against each layer's root, a header of every folder of that layer and of those below is
#   reachable and one of every folder above is not (__has_include, one compile per root);
# - a tiny file including a lobby header fails to compile against the state's root;
# - the include check refuses an include that climbs with "..", one from a folder's own
#   subfolder and an absolute one, and passes one named from the source root or a bare name.
#   cmake -DCXX=<compiler> -DROOTS=<build>/layer_roots -DTABLE=<build>/layer_table.cmake
#         -DSOURCE_DIR=<source root> -DWORK=<scratch folder> -P layer_roots_test.cmake
cmake_minimum_required(VERSION 3.20)
include(${TABLE})
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK})
set(failed)

function(compile out_ok out_text file root)
  execute_process(COMMAND ${CXX} -std=c++20 -fsyntax-only -I${root} ${file}
    RESULT_VARIABLE status OUTPUT_VARIABLE text ERROR_VARIABLE text)
  if(status EQUAL 0)
    set(${out_ok} TRUE PARENT_SCOPE)
  else()
    set(${out_ok} FALSE PARENT_SCOPE)
  endif()
  set(${out_text} "${text}" PARENT_SCOPE)
endfunction()

# One header of each folder stands for it.
foreach(layer ${THOLA_LAYERS})
  foreach(folder ${THOLA_FOLDERS_${layer}})
    file(GLOB headers ${SOURCE_DIR}/${folder}/*.h)
    list(SORT headers)
    list(GET headers 0 first)
    file(RELATIVE_PATH name ${SOURCE_DIR} ${first})
    set(header_${layer} ${header_${layer}} ${name})
  endforeach()
endforeach()

set(below)
foreach(layer ${THOLA_LAYERS})
  list(APPEND below ${layer})
  set(probe "")
  foreach(other ${THOLA_LAYERS})
    if(other IN_LIST below)
      set(want 1)
      set(why "is below or in it: it must be reachable")
    else()
      set(want 0)
      set(why "is above it: it must not be reachable")
    endif()
    foreach(name ${header_${other}})
      string(APPEND probe "#if __has_include(\"${name}\") != ${want}\n#error \"${layer}: ${name} (${other}) ${why}\"\n#endif\n")
    endforeach()
  endforeach()
  file(WRITE ${WORK}/probe_${layer}.cpp "${probe}")
  compile(ok text ${WORK}/probe_${layer}.cpp ${ROOTS}/${layer})
  if(NOT ok)
    list(APPEND failed "the root of ${layer}:\n${text}")
  endif()
endforeach()

# A real include pointing up stops the compile.
list(GET header_lobby 0 lobby_header)
file(WRITE ${WORK}/upward.cpp "#include \"${lobby_header}\"\nint main() { return 0; }\n")
compile(ok text ${WORK}/upward.cpp ${ROOTS}/state)
if(ok OR NOT text MATCHES "No such file")
  list(APPEND failed "${lobby_header} compiled against the state's root:\n${text}")
endif()

# The include check.
function(check out_ok)
  file(WRITE ${WORK}/list.txt "${WORK}/probe.cpp\n")
  execute_process(COMMAND ${CMAKE_COMMAND} -DFILES=${WORK}/list.txt -DSOURCE_DIR=${WORK}
    -P ${SOURCE_DIR}/tools/check_includes.cmake RESULT_VARIABLE status OUTPUT_QUIET ERROR_QUIET)
  if(status EQUAL 0)
    set(${out_ok} TRUE PARENT_SCOPE)
  else()
    set(${out_ok} FALSE PARENT_SCOPE)
  endif()
endfunction()
foreach(include "../lobby/dashboard.h" "state/../lobby/dashboard.h" "ui/card_cell.h" "/work/lobby/dashboard.h" "state/gs.h" "wallet.h")
  file(WRITE ${WORK}/probe.cpp "#include <vector>\n  #  include \"${include}\"  // a comment\n")
  check(ok)
  if(include MATCHES "^(state/gs.h|wallet.h)$")
    set(want TRUE)
  else()
    set(want FALSE)
  endif()
  if(NOT ok STREQUAL want)
    list(APPEND failed "the include check took \"${include}\" as ${ok}")
  endif()
endforeach()

if(failed)
  string(REPLACE ";" "\n" text "${failed}")
  message(FATAL_ERROR "${text}")
endif()
message(STATUS "every root holds its own layer and those below, nothing above; the include check refuses what would reach past them")
