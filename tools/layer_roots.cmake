# The include roots of the layers (see CMakeLists.txt): ${THOLA_ROOTS}/<layer> holds links to
# the folders of that layer and of every layer below it. A top folder is linked whole unless a
# layer above owns one of its subfolders (cards/ui above cards): then its own files are linked
# one by one, so the subfolder is not there. Made again at every configure; a new header of
# such a folder makes the build configure again (CONFIGURE_DEPENDS).
#
# thola_includes_checked is the build's first step: every include of the layers' sources must
# name its file from the source root (tools/check_includes.cmake).

function(thola_make_layer_roots)
  set(below)
  set(all_folders)
  foreach(layer ${THOLA_LAYERS})
    list(APPEND all_folders ${THOLA_FOLDERS_${layer}})
  endforeach()
  file(REMOVE_RECURSE ${THOLA_ROOTS})
  foreach(layer ${THOLA_LAYERS})
    list(APPEND below ${THOLA_FOLDERS_${layer}})
    set(hidden ${all_folders})
    list(REMOVE_ITEM hidden ${below})
    set(root ${THOLA_ROOTS}/${layer})
    file(MAKE_DIRECTORY ${root})
    set(tops)
    foreach(folder ${below})
      string(REGEX REPLACE "/.*" "" top ${folder})
      list(APPEND tops ${top})
    endforeach()
    list(REMOVE_DUPLICATES tops)
    foreach(top ${tops})
      set(split FALSE)
      foreach(h ${hidden})
        if(h MATCHES "^${top}/")
          set(split TRUE)
        endif()
      endforeach()
      if(NOT split)
        file(CREATE_LINK ${CMAKE_SOURCE_DIR}/${top} ${root}/${top} SYMBOLIC)
        continue()
      endif()
      foreach(folder ${below})
        if(folder STREQUAL top OR folder MATCHES "^${top}/")
          file(MAKE_DIRECTORY ${root}/${folder})
          file(GLOB files LIST_DIRECTORIES false CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/${folder}/*)
          foreach(f ${files})
            get_filename_component(name ${f} NAME)
            file(CREATE_LINK ${f} ${root}/${folder}/${name} SYMBOLIC)
          endforeach()
        endif()
      endforeach()
    endforeach()
  endforeach()

  # The table for the test of the roots (tests/layers/layer_roots_test.cmake).
  set(table "set(THOLA_LAYERS ${THOLA_LAYERS})\n")
  foreach(layer ${THOLA_LAYERS})
    string(APPEND table "set(THOLA_FOLDERS_${layer} ${THOLA_FOLDERS_${layer}})\n")
  endforeach()
  file(WRITE ${THOLA_ROOTS}/../layer_table.cmake "${table}")

  # Every source and header of the layers, checked before anything compiles.
  set(sources)
  foreach(folder ${all_folders})
    file(GLOB found CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/${folder}/*.h ${CMAKE_SOURCE_DIR}/${folder}/*.cpp)
    list(APPEND sources ${found})
  endforeach()
  set(list_file ${CMAKE_BINARY_DIR}/layer_files.txt)
  string(REPLACE ";" "\n" lines "${sources}")
  # Rewritten only when the list changes, so an unchanged configure checks nothing again.
  file(WRITE ${list_file}.new "${lines}\n")
  configure_file(${list_file}.new ${list_file} COPYONLY)
  add_custom_command(
    OUTPUT ${CMAKE_BINARY_DIR}/layer_files.checked
    COMMAND ${CMAKE_COMMAND} -DFILES=${list_file} -DSOURCE_DIR=${CMAKE_SOURCE_DIR}
      -P ${CMAKE_SOURCE_DIR}/tools/check_includes.cmake
    COMMAND ${CMAKE_COMMAND} -E touch ${CMAKE_BINARY_DIR}/layer_files.checked
    DEPENDS ${sources} ${list_file} ${CMAKE_SOURCE_DIR}/tools/check_includes.cmake
    COMMENT "Checking that every include names its file from the source root")
  add_custom_target(thola_includes_checked DEPENDS ${CMAKE_BINARY_DIR}/layer_files.checked)
endfunction()
