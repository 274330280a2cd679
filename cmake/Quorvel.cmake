# Helpers shared by every subsystem folder.

# qrv_library(<target> [DEPS <targets>...] [EXTRA_SOURCES <files>...])
# A static library of every .c and .cpp file in the calling folder.  The
# project root is the include root, so headers are included as
# "foundation/StringC.h".
function(qrv_library target)
  cmake_parse_arguments(ARG "" "" "DEPS;EXTRA_SOURCES" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS
       ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.c)
  add_library(${target} STATIC ${sources} ${ARG_EXTRA_SOURCES})
  target_include_directories(${target} PUBLIC ${PROJECT_SOURCE_DIR}
                                              ${PROJECT_BINARY_DIR})
  if(ARG_DEPS)
    target_link_libraries(${target} PUBLIC ${ARG_DEPS})
  endif()
endfunction()

# qrv_tests(LIBS <targets>... [LABELS <labels>...])
# Two test programs per folder of tests, each built from every matching file
# in the folder (a new file joins at the next build, no edit needed):
#   <folder>_tests   every *_test.cpp: plain tests, no X connection (death
#                    tests live here), leaks reported
#   <folder>_xtests  every *_xtest.cpp: tests against a private Xvfb started
#                    by the test main; Motif and Xt keep memory until exit by
#                    design, so leaks are not reported
# One program per folder keeps the links few; CTest runs every case as a
# process of its own.  A program run whole runs its cases in one process
# where they can share it (tests/support/CaseProcesses.h), and each case
# finds the environment as the program started with it.  The
# files of one program share one namespace: a file keeps its fixtures and
# helpers in an anonymous namespace, and test names are unique per folder.
# A folder adds what one of its files needs to the program by target name.
# LABELS are given to every test of the folder (ctest -L selects by them).
function(qrv_tests)
  cmake_parse_arguments(ARG "" "" "LIBS;LABELS" ${ARGN})
  file(GLOB plain CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*_test.cpp)
  file(GLOB xtests CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*_xtest.cpp)
  get_filename_component(folder ${CMAKE_CURRENT_SOURCE_DIR} NAME)
  if(plain)
    qrv_test_program(${folder}_tests "${plain}" qrv_test_main
                     "ASAN_OPTIONS=detect_leaks=1" "${ARG_LABELS}" ${ARG_LIBS})
  endif()
  if(xtests)
    qrv_test_program(${folder}_xtests "${xtests}" qrv_xtest_main
                     "ASAN_OPTIONS=detect_leaks=0" "${ARG_LABELS}" ${ARG_LIBS})
  endif()
endfunction()

# qrv_test_program(<target> <sources> <main> <environment> <labels> <libs>...)
function(qrv_test_program target sources main env labels)
  add_executable(${target} ${sources})
  target_link_libraries(${target} PRIVATE ${ARGN} qrv_testsupport qrv_testpaths ${main})
  set(properties ENVIRONMENT "${env}" TIMEOUT 300)
  if(labels)
    list(APPEND properties LABELS "${labels}")
  endif()
  gtest_discover_tests(${target}
    WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR}
    PROPERTIES ${properties}
    DISCOVERY_TIMEOUT 60)
endfunction()

# qrv_check_headless(<targets>...)
# Fails the configuration when a target reaches Motif or the X Toolkit
# through any of the libraries it links, directly or not.
function(qrv_check_headless)
  foreach(target ${ARGN})
    set(seen "")
    set(queue ${target})
    while(queue)
      list(POP_FRONT queue item)
      if(item IN_LIST seen)
        continue()
      endif()
      list(APPEND seen ${item})
      if(item MATCHES "(^|/)lib(Xm|Xt)[.]|^X11::Xt$|^X11::Xmu$|^qrv_shell$|^qrv_toolkit$")
        message(FATAL_ERROR "${target} must not link ${item}: it is a headless layer")
      endif()
      if(TARGET ${item} AND NOT item MATCHES "::")
        get_target_property(deps ${item} LINK_LIBRARIES)
        if(deps)
          list(APPEND queue ${deps})
        endif()
      endif()
    endwhile()
  endforeach()
endfunction()
