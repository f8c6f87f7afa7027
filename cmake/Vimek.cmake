# Shared build conventions of every Vimek library and test executable.

# The prelude of a library's or a test's sources, precompiled once per
# target: the Qt and C++ library headers that nearly every source includes
# anyway, which were half of what each compile read. clang only: the system
# compiler's precompiled headers load eagerly, and eight compiles side by
# side spent longer faulting in their pages than parsing the headers.
# A source compiles as itself all the same: scripts/check-own-includes
# finds the sources that do not include the whole prelude on their own and
# compiles those without it.
function(vimek_target_prelude target)
  if(NOT CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
    return()
  endif()
  target_precompile_headers(${target} PRIVATE ${ARGN})
  # Without the header's time stamp in it, a prelude made again in the same
  # place is the same file, and ccache takes the compiles that use it from
  # its cache (a build folder made anew).
  target_compile_options(${target} PRIVATE -Xclang -fno-pch-timestamp)
  set_property(GLOBAL APPEND PROPERTY VIMEK_PRELUDE_TARGETS ${target})
  get_property(deferred GLOBAL PROPERTY VIMEK_PRELUDE_DEFERRED)
  if(NOT deferred)
    set_property(GLOBAL PROPERTY VIMEK_PRELUDE_DEFERRED ON)
    cmake_language(DEFER DIRECTORY ${CMAKE_SOURCE_DIR} CALL vimek_prelude_off_where_defined)
  endif()
endfunction()

# A prelude is made with its target's definitions: a source given
# definitions or options of its own (set_source_files_properties, also in a
# deferred call) would get them after the prelude's headers were read with
# others, so it is compiled without the prelude. Runs once the whole project
# has been read, after every other deferred call.
function(vimek_prelude_off_where_defined)
  cmake_language(DEFER DIRECTORY ${CMAKE_SOURCE_DIR} GET_CALL_IDS pending)
  if(pending)
    cmake_language(DEFER DIRECTORY ${CMAKE_SOURCE_DIR} CALL vimek_prelude_off_where_defined)
    return()
  endif()
  get_property(targets GLOBAL PROPERTY VIMEK_PRELUDE_TARGETS)
  foreach(target IN LISTS targets)
    get_target_property(folder ${target} SOURCE_DIR)
    get_target_property(sources ${target} SOURCES)
    foreach(source IN LISTS sources)
      if(source MATCHES "^\\$<")
        continue()
      endif()
      cmake_path(ABSOLUTE_PATH source BASE_DIRECTORY ${folder})
      foreach(property COMPILE_DEFINITIONS COMPILE_OPTIONS COMPILE_FLAGS)
        get_source_file_property(own ${source} TARGET_DIRECTORY ${target} ${property})
        if(NOT own STREQUAL "NOTFOUND" AND NOT own STREQUAL "")
          set_source_files_properties(${source} TARGET_DIRECTORY ${target} PROPERTIES SKIP_PRECOMPILE_HEADERS ON)
          break()
        endif()
      endforeach()
    endforeach()
  endforeach()
endfunction()
# moc reads every header a header includes, for its macros, and CMake hands
# it every include folder of the target and the compiler's own: for each
# header it read Qt's headers and the whole C++ library, which took nine
# tenths of its time and a sixth of a cold build's CPU time. moc needs none
# of them (Q_OBJECT, signals and properties are its own words; the
# compiler's predefined macros reach it through moc_predefs.h), and what it
# writes is the same byte for byte. Every target of the project that runs
# moc runs it through a wrapper that keeps the folders of the source and
# build trees only.
function(vimek_moc_own_includes)
  get_target_property(VIMEK_MOC Qt6::moc LOCATION)
  set(VIMEK_SOURCE ${CMAKE_SOURCE_DIR})
  set(VIMEK_BINARY ${CMAKE_BINARY_DIR})
  set(wrapper ${CMAKE_BINARY_DIR}/moc-own-includes)
  configure_file(${PROJECT_SOURCE_DIR}/cmake/moc-own-includes.in ${wrapper} @ONLY
    FILE_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
  set(folders ${CMAKE_SOURCE_DIR})
  while(folders)
    list(POP_FRONT folders folder)
    get_directory_property(targets DIRECTORY ${folder} BUILDSYSTEM_TARGETS)
    foreach(target IN LISTS targets)
      get_target_property(automoc ${target} AUTOMOC)
      if(automoc)
        set_target_properties(${target} PROPERTIES AUTOMOC_EXECUTABLE ${wrapper})
      endif()
    endforeach()
    get_directory_property(subfolders DIRECTORY ${folder} SUBDIRECTORIES)
    list(APPEND folders ${subfolders})
  endwhile()
endfunction()
set(VIMEK_PRELUDE <QtCore/qstring.h>)
set(VIMEK_TEST_PRELUDE ${VIMEK_PRELUDE} <gtest/gtest.h>)

# Sets the project's compile options on a target: warnings, and no implicit
# conversion between byte strings and text (every such conversion names its
# code page).
function(vimek_target_defaults target)
  target_compile_definitions(${target} PRIVATE
    QT_NO_CAST_FROM_ASCII QT_NO_CAST_TO_ASCII QT_NO_CAST_FROM_BYTEARRAY
    QT_NO_URL_CAST_FROM_STRING QT_USE_QSTRINGBUILDER)
  # Case tables and print definitions are aggregates that leave their trailing
  # members at their defaults on purpose.
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wno-unused-parameter -Wno-missing-field-initializers)
  # A list made from one braced number, QVariantList({2}), is one value to
  # GCC and two empty values to clang (QVariantList{2} is one to both); clang
  # warns of it as braces around a scalar.
  if(CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
    target_compile_options(${target} PRIVATE -Werror=braced-scalar-init)
  endif()
  target_include_directories(${target} PUBLIC ${PROJECT_SOURCE_DIR})
endfunction()

# Test code is compiled without optimisation and with line tables only (-g1:
# functions and lines for a backtrace, no local variables): it compiles
# faster and its objects are a third the size, and the code under test keeps
# the libraries' optimised build with all its debug information. A program
# whose binary debug file is made keeps all of it (vimek_add_rdbg).
function(vimek_test_defaults target)
  target_compile_options(${target} PRIVATE -O0 -g1)
endfunction()

# Qt Test without the compile definitions that its own target adds: those
# carry absolute source and build paths, which would give every checkout its
# own compiled objects in the compiler cache.
function(vimek_add_qttest)
  add_library(vimek_qttest INTERFACE)
  target_include_directories(vimek_qttest INTERFACE $<TARGET_PROPERTY:Qt6::Test,INTERFACE_INCLUDE_DIRECTORIES>)
  target_link_libraries(vimek_qttest INTERFACE $<TARGET_FILE:Qt6::Test> Qt6::Core)
  target_compile_definitions(vimek_qttest INTERFACE QT_TESTLIB_LIB)
endfunction()

# vimek_add_library(<name> [GUI] DEPS <targets...>)
# A static library of every .cpp/.h (and .qrc) file in the calling folder.
# Without GUI the library may link QtCore only (data side); with GUI it gets
# QtGui and QtWidgets as well.
function(vimek_add_library name)
  cmake_parse_arguments(ARG "GUI" "" "DEPS;SOURCES" ${ARGN})
  if(ARG_SOURCES)
    set(sources ${ARG_SOURCES})
  else()
    file(GLOB sources CONFIGURE_DEPENDS
      ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.h
      ${CMAKE_CURRENT_SOURCE_DIR}/*.qrc)
  endif()
  add_library(${name} STATIC ${sources})
  vimek_target_defaults(${name})
  vimek_target_prelude(${name} ${VIMEK_PRELUDE})
  target_link_libraries(${name} PUBLIC Qt6::Core ${ARG_DEPS})
  if(ARG_GUI)
    target_link_libraries(${name} PUBLIC Qt6::Gui Qt6::Widgets)
  endif()
endfunction()

# vimek_add_test_entry(<entry> TIMEOUT <seconds> COMMAND <command...> [ENVIRONMENT <NAME=value...>] [AGAIN])
# One CTest entry that runs a test executable, in the environment every such
# entry runs in: the test locale, the offscreen platform, the source and build
# folders, the run's temporary folder and, under VIMEK_SANITIZE, the
# sanitizers' settings. A variable that ENVIRONMENT names takes its value
# there instead; the others are added. TIMEOUT, a whole number of seconds, is
# required: an entry without a limit of its own would run on ctest's default.
# The entries allowed the longest start first on a run without the times of
# an earlier one (ctest keeps those in Testing/Temporary). The names of the
# environment's variables go to test-environment in the build folder, the
# sanitizers' with their settings, which an entry may add to but not take
# away, where scripts/check-test-entries finds an entry that runs a program
# of the build without them. Every test of a test program runs in exactly one
# entry (the check names one that runs in none or in two), but for an entry
# marked AGAIN (label "again"), which runs tests of an entry of their own once
# more in another setting.
function(vimek_add_test_entry entry)
  cmake_parse_arguments(ARG "AGAIN" "TIMEOUT" "COMMAND;ENVIRONMENT" ${ARGN})
  vimek_require_limit(${entry} "${ARG_TIMEOUT}")
  vimek_test_environment(environment)
  set(written)
  foreach(setting IN LISTS environment)
    if(NOT setting MATCHES "^[A-Z]+SAN_OPTIONS=")
      string(REGEX REPLACE "=.*" "" setting "${setting}")
    endif()
    list(APPEND written "${setting}")
  endforeach()
  list(JOIN written "\n" written)
  file(CONFIGURE OUTPUT ${CMAKE_BINARY_DIR}/test-environment CONTENT "${written}\n")
  foreach(setting ${ARG_ENVIRONMENT})
    string(REGEX REPLACE "=.*" "" variable "${setting}")
    list(FILTER environment EXCLUDE REGEX "^${variable}=")
    list(APPEND environment "${setting}")
  endforeach()
  add_test(NAME ${entry} COMMAND ${ARG_COMMAND})
  set_tests_properties(${entry} PROPERTIES TIMEOUT ${ARG_TIMEOUT} COST ${ARG_TIMEOUT} ENVIRONMENT "${environment}")
  if(ARG_AGAIN)
    set_property(TEST ${entry} APPEND PROPERTY LABELS again)
  endif()
  vimek_in_test_folder(${entry})
endfunction()

# vimek_add_script_entry(<entry> TIMEOUT <seconds> COMMAND <command...> [ENVIRONMENT <NAME=value...>])
# One CTest entry that runs a script of the repository (no program of the
# build: the test locale and the sanitizers' settings are none of its
# business), with a limit of its own and its temporary files in the run's
# folder.
function(vimek_add_script_entry entry)
  cmake_parse_arguments(ARG "" "TIMEOUT" "COMMAND;ENVIRONMENT" ${ARGN})
  vimek_require_limit(${entry} "${ARG_TIMEOUT}")
  vimek_test_folder(folder)
  list(PREPEND ARG_ENVIRONMENT "TMPDIR=${folder}")
  add_test(NAME ${entry} COMMAND ${ARG_COMMAND})
  set_tests_properties(${entry} PROPERTIES TIMEOUT ${ARG_TIMEOUT} COST ${ARG_TIMEOUT}
    ENVIRONMENT "${ARG_ENVIRONMENT}")
  vimek_in_test_folder(${entry})
endfunction()

# Stops the configure at an entry whose limit is missing, 0 or no whole
# number of seconds: ctest would run it on its own default, or take a word
# for 0.
function(vimek_require_limit entry limit)
  if(NOT limit MATCHES "^[0-9]+$" OR limit EQUAL 0)
    message(FATAL_ERROR "CTest entry ${entry}: TIMEOUT must be a whole number of seconds above 0, not "
      "\"${limit}\" (a limit of its own, which a run's times are judged by)")
  endif()
endfunction()

# The folder of a run's temporary files: every entry's TMPDIR, so that what
# a test process leaves there (a helper killed on purpose, or ended at once
# as the program ends, runs no destructor) goes with the folder. One entry
# makes it before the others start and another removes it after the last
# (a CTest fixture, which ctest adds to a run of only some entries too).
function(vimek_test_folder result)
  set(${result} ${PROJECT_BINARY_DIR}/test-tmp PARENT_SCOPE)
endfunction()

# The entry runs within the run's folder (vimek_test_folder); the first such
# entry registers the two that make and remove it.
function(vimek_in_test_folder entry)
  get_property(registered GLOBAL PROPERTY VIMEK_TEST_FOLDER_ENTRIES)
  if(NOT registered)
    set_property(GLOBAL PROPERTY VIMEK_TEST_FOLDER_ENTRIES ON)
    vimek_test_folder(folder)
    set(script ${CMAKE_CURRENT_FUNCTION_LIST_DIR}/TestFolder.cmake)
    add_test(NAME test_folder_made COMMAND ${CMAKE_COMMAND} -DFOLDER=${folder} -DACTION=make -P ${script})
    add_test(NAME test_folder_removed COMMAND ${CMAKE_COMMAND} -DFOLDER=${folder} -DACTION=remove -P ${script})
    set_tests_properties(test_folder_made PROPERTIES TIMEOUT 300 FIXTURES_SETUP vimek_test_folder)
    set_tests_properties(test_folder_removed PROPERTIES TIMEOUT 300 FIXTURES_CLEANUP vimek_test_folder)
  endif()
  set_property(TEST ${entry} APPEND PROPERTY FIXTURES_REQUIRED vimek_test_folder)
endfunction()

# The environment of every entry that runs a test executable (vimek_add_test_entry).
function(vimek_test_environment result)
  # LC_ALL as well: a locale of the caller's shell must not win over it.
  # The caches of the programs the tests start in the run's folder, not in
  # the user's home: LibreOffice's settings client makes its flag file,
  # dconf/user, in the cache folder where no runtime folder is named.
  vimek_test_folder(folder)
  set(environment "QT_QPA_PLATFORM=offscreen;LANG=${VIMEK_TEST_LOCALE};LC_ALL=${VIMEK_TEST_LOCALE};VIMEK_SOURCE_DIR=${PROJECT_SOURCE_DIR};VIMEK_BINARY_DIR=${PROJECT_BINARY_DIR};TMPDIR=${folder};XDG_CACHE_HOME=${folder}/cache")
  if(VIMEK_SANITIZE)
    # The database client keeps some allocations for the life of the process.
    set(supp ${PROJECT_SOURCE_DIR}/tests/sanitizer)
    # intercept_tls_get_addr=0: the runtime's record of each thread's dynamic
    # thread-local blocks guesses an old C library's block header from the 16
    # bytes before any block that starts 16 bytes into a page; under the
    # address check those bytes are the check's own chunk header, so it
    # records a bogus range and the leak check at exit faults scanning it
    # ("Tracer caught signal 11"), after every test has passed. Without the
    # record the leak check still takes those blocks as roots: the dynamic
    # linker allocates them, and use_ld_allocations (on by default) counts
    # all its allocations as reachable.
    list(APPEND environment "LSAN_OPTIONS=suppressions=${supp}/lsan.supp:print_suppressions=0"
      "UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1:suppressions=${supp}/ubsan.supp"
      # handle_segv=0: the crash tests fault on purpose
      "ASAN_OPTIONS=detect_stack_use_after_return=0:handle_segv=0:intercept_tls_get_addr=0")
  endif()
  set(${result} "${environment}" PARENT_SCOPE)
endfunction()

# The build's GoogleTest programs, one path a line, in test-programs in the
# build folder, where scripts/check-test-entries finds the tests of each that
# run in no entry or in two. Written once the whole project has been read.
function(vimek_write_test_programs)
  get_property(programs GLOBAL PROPERTY VIMEK_TEST_PROGRAMS)
  list(TRANSFORM programs REPLACE ".+" "$<TARGET_FILE:\\0>")
  list(JOIN programs "\n" programs)
  file(GENERATE OUTPUT ${CMAKE_BINARY_DIR}/test-programs CONTENT "${programs}\n")
endfunction()

# vimek_test_sources_elsewhere(<folders...>)
# Folders below tests/ whose sources this configuration does not compile on
# purpose: the scripts' planted trees, which their tests build or read on
# their own, and the tests only another configuration builds.
function(vimek_test_sources_elsewhere)
  foreach(folder IN LISTS ARGN)
    cmake_path(ABSOLUTE_PATH folder BASE_DIRECTORY ${CMAKE_CURRENT_SOURCE_DIR} NORMALIZE)
    set_property(GLOBAL APPEND PROPERTY VIMEK_TEST_SOURCES_ELSEWHERE ${folder})
  endforeach()
endfunction()

# Stops the configure at each C++ source below tests/ that no target of the
# build compiles (a test written in a new subfolder, which no CMakeLists.txt
# adds, would run nowhere, and the run would be green), and at each test of
# a source that only a target other than a test program compiles: a library
# (the support library takes every source of its folder) gives a program only
# the objects it uses, so a test there runs in none, and an executable that
# vimek_add_test did not make has no entries. A disabled test is a helper that
# the tests start, and runs in no entry anyway. The fixtures of other
# languages are built by commands of their own. The folder is listed anew at
# each build (CONFIGURE_DEPENDS), so a source added to a built tree
# configures it again. Runs once the whole project has been read.
function(vimek_check_test_sources)
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS LIST_DIRECTORIES false
    ${CMAKE_SOURCE_DIR}/tests/*.cpp ${CMAKE_SOURCE_DIR}/tests/*.cc ${CMAKE_SOURCE_DIR}/tests/*.cxx)
  get_property(elsewhere GLOBAL PROPERTY VIMEK_TEST_SOURCES_ELSEWHERE)
  vimek_compiled_sources(compiled)
  get_property(programs GLOBAL PROPERTY VIMEK_TEST_PROGRAMS)
  vimek_sources_of(in_programs ${programs})
  set(unbuilt)
  set(unrun)
  foreach(source IN LISTS sources)
    set(aside OFF)
    foreach(folder IN LISTS elsewhere)
      cmake_path(IS_PREFIX folder ${source} NORMALIZE aside)
      if(aside)
        break()
      endif()
    endforeach()
    if(aside OR source IN_LIST in_programs)
      continue()
    endif()
    cmake_path(RELATIVE_PATH source BASE_DIRECTORY ${CMAKE_SOURCE_DIR} OUTPUT_VARIABLE shown)
    if(NOT source IN_LIST compiled)
      string(APPEND unbuilt "\n  ${shown}")
      continue()
    endif()
    vimek_enabled_tests(${source} tests)
    if(tests)
      list(JOIN tests ", " tests)
      string(APPEND unrun "\n  ${shown}: ${tests}")
    endif()
  endforeach()
  if(unbuilt)
    message(FATAL_ERROR "These test sources are compiled into no program, so their tests would run nowhere:"
      "${unbuilt}\nA folder of tests needs a CMakeLists.txt of its own (vimek_add_test), added by its parent "
      "folder's (add_subdirectory); a folder built elsewhere is named by vimek_test_sources_elsewhere.")
  endif()
  if(unrun)
    message(FATAL_ERROR "These tests are in sources that no test program compiles, so no entry runs them:"
      "${unrun}\nA test goes in a folder of tests, whose program vimek_add_test makes and gives its entries: a "
      "library gives a program only the objects it uses, and another executable runs in no entry.")
  endif()
endfunction()

# The tests a source defines that are not disabled, as "Suite.Name" (a name
# pasted by a macro keeps its ##).
function(vimek_enabled_tests source result)
  file(READ ${source} text)
  set(space "[ \t\r\n]*")
  set(word "[A-Za-z0-9_#]+")
  set(macro "\n[ \t]*(TEST|TEST_F|TEST_P|TYPED_TEST|TYPED_TEST_P)[ \t]*\\(")
  string(REGEX MATCHALL "${macro}${space}${word}${space},${space}${word}" found "\n${text}")
  set(tests)
  foreach(test IN LISTS found)
    string(REGEX REPLACE "^[^(]*\\(" "" test "${test}")
    string(REGEX REPLACE "[ \t\r\n]" "" test "${test}")
    string(REPLACE "," "." test "${test}")
    if(NOT test MATCHES "(^|\\.)DISABLED_")
      list(APPEND tests ${test})
    endif()
  endforeach()
  set(${result} ${tests} PARENT_SCOPE)
endfunction()

# The absolute paths of the sources the targets compile.
function(vimek_sources_of result)
  set(found)
  foreach(target IN LISTS ARGN)
    get_target_property(sources ${target} SOURCES)
    if(NOT sources)
      continue()
    endif()
    get_target_property(target_folder ${target} SOURCE_DIR)
    foreach(source IN LISTS sources)
      if(NOT source MATCHES "^\\$<")
        cmake_path(ABSOLUTE_PATH source BASE_DIRECTORY ${target_folder} NORMALIZE)
        list(APPEND found ${source})
      endif()
    endforeach()
  endforeach()
  set(${result} ${found} PARENT_SCOPE)
endfunction()

# The absolute paths of every source that a target of the build compiles
# (one the build leaves out, EXCLUDE_FROM_ALL, compiles none).
function(vimek_compiled_sources result)
  set(built)
  set(folders ${CMAKE_SOURCE_DIR})
  while(folders)
    list(POP_FRONT folders folder)
    get_directory_property(targets DIRECTORY ${folder} BUILDSYSTEM_TARGETS)
    foreach(target IN LISTS targets)
      get_target_property(left_out ${target} EXCLUDE_FROM_ALL)
      if(NOT left_out)
        list(APPEND built ${target})
      endif()
    endforeach()
    get_directory_property(subfolders DIRECTORY ${folder} SUBDIRECTORIES)
    list(APPEND folders ${subfolders})
  endwhile()
  vimek_sources_of(compiled ${built})
  set(${result} ${compiled} PARENT_SCOPE)
endfunction()

# vimek_add_test(<name> [TIMEOUT <seconds>] [SHARDS <n>] DEPS <targets...>)
# One GoogleTest executable of every .cpp in the calling folder, registered
# with CTest. GUI tests run on the offscreen platform. TIMEOUT is each CTest
# entry's limit (600 s by default). A long executable runs as SHARDS entries,
# <name>/1 .. <name>/<n>, each a GoogleTest shard of its tests, so that
# `ctest -j` runs them side by side.
function(vimek_add_test name)
  cmake_parse_arguments(ARG "" "TIMEOUT;SHARDS" "DEPS;SOURCES" ${ARGN})
  if(ARG_SOURCES)
    set(sources ${ARG_SOURCES})
  else()
    file(GLOB sources CONFIGURE_DEPENDS
      ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.h
      ${CMAKE_CURRENT_SOURCE_DIR}/*.qrc)
  endif()
  add_executable(${name} ${sources})
  get_property(programs GLOBAL PROPERTY VIMEK_TEST_PROGRAMS)
  if(NOT programs)
    cmake_language(DEFER DIRECTORY ${CMAKE_SOURCE_DIR} CALL vimek_write_test_programs)
    cmake_language(DEFER DIRECTORY ${CMAKE_SOURCE_DIR} CALL vimek_check_test_sources)
  endif()
  set_property(GLOBAL APPEND PROPERTY VIMEK_TEST_PROGRAMS ${name})
  vimek_target_defaults(${name})
  target_link_libraries(${name} PRIVATE ${ARG_DEPS} GTest::gtest GTest::gmock vimek_qttest)
  vimek_test_defaults(${name})
  vimek_target_prelude(${name} ${VIMEK_TEST_PRELUDE})
  if(VIMEK_LLD)
    target_link_options(${name} PRIVATE -fuse-ld=lld)
  endif()
  if(NOT ARG_TIMEOUT)
    set(ARG_TIMEOUT 600)
  endif()
  if(NOT ARG_SHARDS OR ARG_SHARDS LESS 2)
    vimek_add_test_entry(${name} TIMEOUT ${ARG_TIMEOUT} COMMAND ${name})
    return()
  endif()
  foreach(shard RANGE 1 ${ARG_SHARDS})
    math(EXPR index "${shard} - 1")
    vimek_add_test_entry(${name}/${shard} TIMEOUT ${ARG_TIMEOUT} COMMAND ${name}
      ENVIRONMENT GTEST_TOTAL_SHARDS=${ARG_SHARDS} GTEST_SHARD_INDEX=${index})
  endforeach()
endfunction()
