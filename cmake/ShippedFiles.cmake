# Files the build makes for the program's folder where the user may change
# them afterwards: the report templates, which the designer saves where the
# program finds them. The build never writes over a change of the user's.
#
# vimek_add_shipped_files(<target> FOLDER <folder> SUFFIX <suffix>
#   SOURCES <sources...> COMMAND <command...> [DEPENDS <files or targets...>]
#   [CHANGING_TAIL <bytes>])
#
# Each source <name>.<ext> is made into <name><suffix> in a folder of the
# build's own by COMMAND, in which @SOURCE@ and @MADE@ stand for the source
# and the file to make, again whenever the source or DEPENDS change. The
# target <target>, built by default, then lays the made files into FOLDER
# at every build (LayShippedFiles.cmake): a file the user changed there
# stays as it is, and the new one goes beside it, the build's output naming
# both. The target's property VIMEK_MADE_FOLDER names the folder of the made
# files. CHANGING_TAIL is the count of bytes at the end of a made file that
# every making changes though nothing else did (a template's two dates);
# files are compared without them. Nothing in FOLDER is an output of the
# build, so cleaning the build removes none of the user's files there.
set(VIMEK_LAY_SHIPPED_FILES ${CMAKE_CURRENT_LIST_DIR}/LayShippedFiles.cmake)

function(vimek_add_shipped_files target)
  cmake_parse_arguments(ARG "" "FOLDER;SUFFIX;CHANGING_TAIL" "SOURCES;COMMAND;DEPENDS" ${ARGN})
  if(NOT ARG_CHANGING_TAIL)
    set(ARG_CHANGING_TAIL 0)
  endif()
  set(made_folder ${CMAKE_CURRENT_BINARY_DIR}/${target}-made)
  set(made)
  set(names)
  foreach(source IN LISTS ARG_SOURCES)
    get_filename_component(name ${source} NAME_WE)
    set(file ${made_folder}/${name}${ARG_SUFFIX})
    set(command)
    foreach(word IN LISTS ARG_COMMAND)
      string(REPLACE "@SOURCE@" "${source}" word "${word}")
      string(REPLACE "@MADE@" "${file}" word "${word}")
      list(APPEND command "${word}")
    endforeach()
    add_custom_command(OUTPUT ${file}
      COMMAND ${CMAKE_COMMAND} -E make_directory ${made_folder}
      COMMAND ${command}
      DEPENDS ${source} ${ARG_DEPENDS}
      COMMENT "Making ${name}${ARG_SUFFIX}" VERBATIM)
    list(APPEND made ${file})
    list(APPEND names ${name}${ARG_SUFFIX})
  endforeach()
  # The names laid, one a line; rewritten only when they change.
  set(list_file ${CMAKE_CURRENT_BINARY_DIR}/${target}-names.txt)
  list(JOIN names "\n" lines)
  file(CONFIGURE OUTPUT ${list_file} CONTENT "${lines}\n" @ONLY)
  add_custom_target(${target} ALL
    COMMAND ${CMAKE_COMMAND} -DMADE=${made_folder} -DFOLDER=${ARG_FOLDER} -DNAMES=${list_file}
      -DRECORDS=${CMAKE_CURRENT_BINARY_DIR}/${target}-laid -DTAIL=${ARG_CHANGING_TAIL} -P ${VIMEK_LAY_SHIPPED_FILES}
    DEPENDS ${made}
    COMMENT "Laying the files of ${target} into ${ARG_FOLDER}" VERBATIM)
  # Where the build made them: what the tests read, never FOLDER, which holds
  # what the user saved.
  set_target_properties(${target} PROPERTIES VIMEK_MADE_FOLDER ${made_folder})
endfunction()
