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

# qrv_tests(LIBS <targets>...)
# One test program per file in the calling folder:
#   *_test.cpp   plain tests (no X connection; death tests live here)
#   *_xtest.cpp  tests that run against a private Xvfb started by the test main
# Every test case becomes its own CTest entry.
function(qrv_tests)
  cmake_parse_arguments(ARG "" "" "LIBS" ${ARGN})
  file(GLOB plain CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*_test.cpp)
  file(GLOB xtests CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*_xtest.cpp)
  get_filename_component(subsystem ${CMAKE_CURRENT_SOURCE_DIR} NAME)
  foreach(src ${plain} ${xtests})
    get_filename_component(name ${src} NAME_WE)
    set(target ${subsystem}_${name})
    add_executable(${target} ${src})
    target_link_libraries(${target} PRIVATE ${ARG_LIBS} qrv_testsupport)
    if(src IN_LIST xtests)
      target_link_libraries(${target} PRIVATE qrv_xtest_main)
      # Motif and Xt keep memory until exit by design.
      set(env "ASAN_OPTIONS=detect_leaks=0")
    else()
      target_link_libraries(${target} PRIVATE GTest::gtest_main)
      set(env "ASAN_OPTIONS=detect_leaks=1")
    endif()
    gtest_discover_tests(${target}
      WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR}
      PROPERTIES ENVIRONMENT "${env}" TIMEOUT 300
      DISCOVERY_TIMEOUT 60)
  endforeach()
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
