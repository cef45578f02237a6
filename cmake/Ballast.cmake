# Helpers shared by every module's CMakeLists.txt.
#
#   ballast_module(NAME engine_core [DEPS ...] [PUBLIC_LIBS ...])
#     A static library from every .cpp in the current folder (an interface
#     library when there is none). Includes are rooted at the source tree:
#     #include "engine/core/Vector3.h".
#   ballast_test(NAME test_engine_core DEPS ... [TSAN] [ENVIRONMENT K=V ...])
#     A GoogleTest executable from every .cpp in the folder, registered with CTest.
#     TSAN labels its tests "tsan"; list the target in tests/tsan-targets.txt so
#     scripts/test also runs it under ThreadSanitizer.
#   ballast_bench(NAME bench_ecs DEPS ...)
#     A Google Benchmark executable from every .cpp in the folder.

# The sanitizer build keeps Debug's -O0: its tests run in seconds, while -O1 made the
# tree compile about one and a half times as long, which counts on a two-core machine.
set(BALLAST_WARNINGS -Wall -Wextra -Wpedantic)
if(BALLAST_WERROR)
  list(APPEND BALLAST_WARNINGS -Werror)
endif()

function(ballast_apply_common target)
  target_compile_options(${target} PRIVATE ${BALLAST_WARNINGS})
  if(BALLAST_SANITIZE)
    target_compile_options(${target} PRIVATE -fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
    target_link_options(${target} PUBLIC -fsanitize=address,undefined)
  endif()
  if(BALLAST_FUZZ)
    # Coverage for libFuzzer everywhere; only the fuzz targets link its main().
    target_compile_options(${target} PRIVATE -fsanitize=fuzzer-no-link)
  endif()
  if(BALLAST_TSAN)
    target_compile_options(${target} PRIVATE -fsanitize=thread -fno-omit-frame-pointer)
    target_link_options(${target} PUBLIC -fsanitize=thread)
  endif()
endfunction()

function(ballast_module)
  cmake_parse_arguments(M "" "NAME" "DEPS;PUBLIC_LIBS;PRIVATE_LIBS" ${ARGN})
  file(GLOB _sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  if(_sources)
    add_library(${M_NAME} STATIC ${_sources})
    target_include_directories(${M_NAME} PUBLIC ${PROJECT_SOURCE_DIR})
    target_link_libraries(${M_NAME} PUBLIC ${M_DEPS} ${M_PUBLIC_LIBS} PRIVATE ${M_PRIVATE_LIBS})
    ballast_apply_common(${M_NAME})
  else()
    add_library(${M_NAME} INTERFACE)
    target_include_directories(${M_NAME} INTERFACE ${PROJECT_SOURCE_DIR})
    target_link_libraries(${M_NAME} INTERFACE ${M_DEPS} ${M_PUBLIC_LIBS})
  endif()
endfunction()

function(ballast_test)
  cmake_parse_arguments(T "TSAN" "NAME" "DEPS;ENVIRONMENT" ${ARGN})
  file(GLOB _sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  add_executable(${T_NAME} ${_sources})
  target_link_libraries(${T_NAME} PRIVATE ${T_DEPS} GTest::gtest GTest::gmock GTest::gtest_main)
  target_include_directories(${T_NAME} PRIVATE ${PROJECT_SOURCE_DIR})
  # BALLAST_VIRTUAL_DISPLAY runs a command on an X server of its own (tests/support/virtual-display).
  target_compile_definitions(${T_NAME} PRIVATE BALLAST_SOURCE_DIR="${PROJECT_SOURCE_DIR}"
    BALLAST_VIRTUAL_DISPLAY="${PROJECT_SOURCE_DIR}/tests/support/virtual-display")
  ballast_apply_common(${T_NAME})
  set(_labels unit)
  if(T_TSAN)
    set(_labels tsan)
  endif()
  gtest_discover_tests(${T_NAME} DISCOVERY_MODE PRE_TEST
    PROPERTIES ENVIRONMENT "BALLAST_SOURCE_DIR=${PROJECT_SOURCE_DIR};BALLAST_ASSETS_DIR=${PROJECT_SOURCE_DIR}/assets;${T_ENVIRONMENT}" LABELS "${_labels}")
endfunction()

function(ballast_bench)
  cmake_parse_arguments(B "" "NAME" "DEPS" ${ARGN})
  file(GLOB _sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  add_executable(${B_NAME} ${_sources})
  target_link_libraries(${B_NAME} PRIVATE ${B_DEPS} benchmark::benchmark benchmark::benchmark_main)
  target_include_directories(${B_NAME} PRIVATE ${PROJECT_SOURCE_DIR})
  ballast_apply_common(${B_NAME})
endfunction()

# Writes ${CMAKE_BINARY_DIR}/targets.txt: one line per target defined in `dirs`,
# "name<TAB>source folder<TAB>deps" (its directly linked targets). tools/deps/check_includes.py
# reads it to hold every include to the declared dependencies.
function(ballast_write_targets)
  set(_lines "")
  set(_all "")
  foreach(dir IN LISTS ARGN)
    get_property(_targets DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
    list(APPEND _all ${_targets})
  endforeach()
  foreach(t IN LISTS _all)
    get_target_property(_src ${t} SOURCE_DIR)
    get_target_property(_type ${t} TYPE)
    set(_links "")
    if(NOT _type STREQUAL "INTERFACE_LIBRARY")
      get_target_property(_direct ${t} LINK_LIBRARIES)
      if(_direct)
        list(APPEND _links ${_direct})
      endif()
    endif()
    get_target_property(_iface ${t} INTERFACE_LINK_LIBRARIES)
    if(_iface)
      list(APPEND _links ${_iface})
    endif()
    set(_deps "")
    foreach(l IN LISTS _links)
      string(REGEX REPLACE "^\\$<LINK_ONLY:(.*)>$" "\\1" l "${l}")
      if(l IN_LIST _all AND NOT l IN_LIST _deps)
        list(APPEND _deps ${l})
      endif()
    endforeach()
    string(APPEND _lines "${t}\t${_src}\t${_deps}\n")
  endforeach()
  file(WRITE ${CMAKE_BINARY_DIR}/targets.txt "${_lines}")
endfunction()
