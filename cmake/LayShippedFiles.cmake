# cmake -DMADE=<folder> -DFOLDER=<folder> -DNAMES=<file> -DRECORDS=<folder>
#   -DTAIL=<bytes> -P LayShippedFiles.cmake
#
# Lays each file the build made (MADE/<name>, the names one a line in the
# file NAMES) into FOLDER, the program's folder, where the user may have
# changed the one laid before. RECORDS/<name> holds what the build last
# laid at <name>: its content's digest, taken without the TAIL bytes at its
# end that every making changes. For each name:
#
# - no file of the name stands there, the one there is what the build laid
#   last, or it holds what the new one holds: the new one takes the name;
# - any other file (one the user changed, one a build laid that kept no
#   record, a link, a folder) stays as it is, and the new one goes beside
#   it as "<stem> (nová verzia)<extension>", which the output names, unless
#   the user changed that one too: then both stay, and the output names the
#   made file.
#
# A "(nová verzia)" file the build laid and nobody changed goes once the
# file of its name takes the new one. Every file is written aside and
# renamed over its name in one step (and its name looked at again just
# before), so a build stopped anywhere leaves each file whole.
cmake_minimum_required(VERSION 3.25)

# The digest of the content of the file `path` (none there: empty; a link
# or a folder: "kept", which nothing made equals).
function(content_digest path out)
  if(IS_SYMLINK "${path}" OR IS_DIRECTORY "${path}")
    set(${out} "kept" PARENT_SCOPE)
    return()
  endif()
  if(NOT EXISTS "${path}")
    set(${out} "" PARENT_SCOPE)
    return()
  endif()
  file(SIZE "${path}" size)
  math(EXPR compared "${size} - ${TAIL}")
  if(compared GREATER 0)
    file(READ "${path}" content LIMIT ${compared} HEX)
  else()
    file(READ "${path}" content HEX)
  endif()
  string(SHA256 digest "${size}:${content}")
  set(${out} "${digest}" PARENT_SCOPE)
endfunction()

function(read_record name out)
  set(record "")
  if(EXISTS "${RECORDS}/${name}")
    file(STRINGS "${RECORDS}/${name}" record LIMIT_COUNT 1)
  endif()
  set(${out} "${record}" PARENT_SCOPE)
endfunction()

function(write_record name digest)
  file(WRITE "${RECORDS}/${name}.new" "${digest}\n")
  file(RENAME "${RECORDS}/${name}.new" "${RECORDS}/${name}")
endfunction()

# Lays the made file `made` at `target` when the file there is still the
# one whose digest is `expected` (empty: none there), and records it.
function(lay made target name expected digest)
  get_filename_component(folder "${target}" DIRECTORY)
  set(aside "${folder}/.${name}.laying")
  file(COPY_FILE "${made}" "${aside}" RESULT failed)
  if(failed)
    file(REMOVE "${aside}")
    message(FATAL_ERROR "${target} could not be written (${failed}); the file there is as it was.")
  endif()
  content_digest("${target}" now)
  if(NOT now STREQUAL expected)
    file(REMOVE "${aside}")
    message(NOTICE "${target} changed while the build laid it; it is kept as it is.")
    return()
  endif()
  file(RENAME "${aside}" "${target}" RESULT failed)
  if(failed)
    file(REMOVE "${aside}")
    message(FATAL_ERROR "${target} could not be written (${failed}); the file there is as it was.")
  endif()
  write_record("${name}" "${digest}")
endfunction()

# Removes the "(nová verzia)" file `beside` when it is as the build laid it.
function(drop_beside beside name)
  read_record("${name}" laid)
  content_digest("${beside}" now)
  if(now STREQUAL "" OR NOT now STREQUAL laid)
    return()
  endif()
  file(REMOVE "${beside}" "${RECORDS}/${name}")
endfunction()

file(MAKE_DIRECTORY "${FOLDER}" "${RECORDS}")
file(STRINGS "${NAMES}" names)
foreach(name IN LISTS names)
  set(made "${MADE}/${name}")
  set(target "${FOLDER}/${name}")
  string(REGEX REPLACE "(\\.[^.]*)$" " (nová verzia)\\1" beside_name "${name}")
  if(beside_name STREQUAL name)
    set(beside_name "${name} (nová verzia)")
  endif()
  set(beside "${FOLDER}/${beside_name}")
  content_digest("${made}" digest)
  content_digest("${target}" current)
  read_record("${name}" laid)
  if(current STREQUAL digest)
    if(NOT laid STREQUAL digest)
      write_record("${name}" "${digest}")
    endif()
    drop_beside("${beside}" "${beside_name}")
  elseif(current STREQUAL "" OR current STREQUAL laid)
    lay("${made}" "${target}" "${name}" "${current}" "${digest}")
    drop_beside("${beside}" "${beside_name}")
  else()
    content_digest("${beside}" current_beside)
    read_record("${beside_name}" laid_beside)
    if(current_beside STREQUAL digest)
      continue() # told when it was laid
    elseif(current_beside STREQUAL "" OR current_beside STREQUAL laid_beside)
      lay("${made}" "${beside}" "${beside_name}" "${current_beside}" "${digest}")
      message(NOTICE "${target} was changed after the build laid it and is kept as it is; "
                     "this build's version is beside it: ${beside}")
    else()
      message(NOTICE "${target} and ${beside} were changed after the build laid them and are kept as they are; "
                     "this build's version is ${made}")
    endif()
  endif()
endforeach()
