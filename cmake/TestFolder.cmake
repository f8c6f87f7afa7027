# Makes or removes the folder of a test run's temporary files (every CTest
# entry's TMPDIR, vimek_test_folder in Vimek.cmake):
#   cmake -DFOLDER=<folder> -DACTION=make|remove -P TestFolder.cmake
# make: removes what a run that never reached its end left (its own removal
# did not run: ctest stopped with Ctrl+C), then makes the folder anew, open
# to every account as the system's temporary folder is (mode 1777: the tests'
# helpers run as other accounts too, each making folders of its own there,
# which no other account may remove or rename).
# remove: removes it with whatever a killed test process left in it: files
# of other accounts, folders a test made read-only or immutable, and
# images still on a loop device.
# Both leave the machine's loop devices as the run found them: make lists
# them (in <folder>.loop-devices), remove removes those made since that are
# free again (LoopDevices.py), as does make after a run that never reached
# its end.

# Takes the images of the folder off their loop devices: a test killed
# while its stick was mounted leaves the device attached (detached once
# whatever still holds it lets go of it).
function(release_loop_devices folder)
  find_program(losetup losetup PATHS /usr/sbin /sbin)
  if(NOT losetup)
    return()
  endif()
  execute_process(COMMAND ${losetup} --list --noheadings --raw --output NAME,BACK-FILE
    OUTPUT_VARIABLE devices ERROR_QUIET RESULT_VARIABLE listed)
  if(NOT listed EQUAL 0)
    return()
  endif()
  # The kernel names an image by its real path.
  file(REAL_PATH ${folder} folder)
  string(REPLACE "\n" ";" devices "${devices}")
  foreach(device IN LISTS devices)
    # The raw list writes a blank in a path as \x20.
    string(REPLACE "\\x20" " " device "${device}")
    if(NOT device MATCHES "^([^ ]+) (.+)$")
      continue()
    endif()
    set(name ${CMAKE_MATCH_1})
    set(image ${CMAKE_MATCH_2})
    string(FIND "${image}" "${folder}/" at)
    if(at EQUAL 0)
      execute_process(COMMAND ${losetup} -d ${name} RESULT_VARIABLE detached ERROR_VARIABLE why)
      if(NOT detached EQUAL 0)
        message(WARNING "${image} stays on its loop device ${name}: ${why}")
      endif()
    endif()
  endforeach()
endfunction()

# Removes the folder; within it, never across into another file system.
function(remove_folder folder)
  if(NOT EXISTS ${folder} AND NOT IS_SYMLINK ${folder})
    return()
  endif()
  release_loop_devices(${folder})
  # A folder a test made read-only to its own account, or immutable, would
  # stop the removal (chmod and chattr follow no link).
  execute_process(COMMAND chmod -R u+rwX ${folder} OUTPUT_QUIET ERROR_QUIET)
  execute_process(COMMAND rm -rf --one-file-system -- ${folder} ERROR_QUIET)
  if(EXISTS ${folder})
    execute_process(COMMAND chattr -R -i -a ${folder} OUTPUT_QUIET ERROR_QUIET)
    execute_process(COMMAND rm -rf --one-file-system -- ${folder} ERROR_VARIABLE why)
  endif()
  if(EXISTS ${folder})
    message(FATAL_ERROR "The tests' temporary folder ${folder} could not be removed: ${why}")
  endif()
endfunction()

# record: lists the machine's loop devices in the record; remove: removes
# those the kernel made since (for the run's sticks, when every one was
# taken) that are free again, and drops the record.
function(loop_devices action record)
  find_program(python3 python3)
  if(NOT python3)
    return()
  endif()
  execute_process(COMMAND ${python3} ${CMAKE_CURRENT_LIST_DIR}/LoopDevices.py ${action} ${record}
    RESULT_VARIABLE done ERROR_VARIABLE why)
  if(NOT done EQUAL 0 OR why)
    message(WARNING "The run's loop devices (${action}): ${why}")
  endif()
  if(action STREQUAL "remove")
    file(REMOVE ${record})
  endif()
endfunction()

if(NOT FOLDER OR NOT ACTION MATCHES "^(make|remove)$")
  message(FATAL_ERROR "usage: cmake -DFOLDER=<folder> -DACTION=make|remove -P TestFolder.cmake")
endif()
remove_folder(${FOLDER})
loop_devices(remove ${FOLDER}.loop-devices)
if(ACTION STREQUAL "make")
  loop_devices(record ${FOLDER}.loop-devices)
  file(MAKE_DIRECTORY ${FOLDER})
  execute_process(COMMAND chmod 1777 ${FOLDER} RESULT_VARIABLE opened)
  if(NOT opened EQUAL 0)
    message(FATAL_ERROR "The tests' temporary folder ${FOLDER} could not be opened to every account")
  endif()
endif()
