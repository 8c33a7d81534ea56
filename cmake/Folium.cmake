# Helpers shared by every folder's CMakeLists.txt.

set(FOLIUM_TEST_DIR ${CMAKE_BINARY_DIR}/tests)
set(FOLIUM_PG_DIR ${CMAKE_BINARY_DIR}/pgtest)

# One throw-away PostgreSQL cluster serves every database test of a ctest run.
add_test(NAME postgres_start
         COMMAND ${CMAKE_SOURCE_DIR}/scripts/pg-test-server.sh start ${FOLIUM_PG_DIR})
add_test(NAME postgres_stop
         COMMAND ${CMAKE_SOURCE_DIR}/scripts/pg-test-server.sh stop ${FOLIUM_PG_DIR})
set_tests_properties(postgres_start PROPERTIES FIXTURES_SETUP postgres)
set_tests_properties(postgres_stop PROPERTIES FIXTURES_CLEANUP postgres)

# folium_add_test(name SOURCES a.cpp b.cpp LIBS lib1 lib2 [DB] [TIMEOUT s] [SCREEN])
#   DB: the test talks to the databases; it gets the PostgreSQL fixture, whose
#       server's port the test harness reads from $FOLIUM_PG_DIR/port.
#   SCREEN: the test runs on a virtual X screen with a window manager
#       (scripts/with-window-manager.sh) instead of offscreen.
function(folium_add_test name)
  cmake_parse_arguments(T "DB;SCREEN" "TIMEOUT" "SOURCES;LIBS;ENV" ${ARGN})
  add_executable(${name} ${T_SOURCES})
  target_link_libraries(${name} PRIVATE GTest::gtest GTest::gtest_main GTest::gmock ${T_LIBS})
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${FOLIUM_TEST_DIR})
  if(T_SCREEN)
    add_test(NAME ${name} COMMAND ${CMAKE_SOURCE_DIR}/scripts/with-window-manager.sh $<TARGET_FILE:${name}>)
  else()
    add_test(NAME ${name} COMMAND ${name})
  endif()
  if(NOT T_TIMEOUT)
    set(T_TIMEOUT 600)
  endif()
  if(T_SCREEN)
    set(platform "QT_QPA_PLATFORM=xcb")
  else()
    set(platform "QT_QPA_PLATFORM=offscreen")
  endif()
  set(env "${platform}"
          "FOLIUM_SOURCE_DIR=${CMAKE_SOURCE_DIR}"
          "FOLIUM_BIN_DIR=${FOLIUM_BIN_DIR}"
          "FOLIUM_PG_DIR=${FOLIUM_PG_DIR}"
          ${T_ENV})
  set_tests_properties(${name} PROPERTIES ENVIRONMENT "${env}" TIMEOUT ${T_TIMEOUT})
  if(T_DB)
    set_tests_properties(${name} PROPERTIES FIXTURES_REQUIRED postgres)
  endif()
endfunction()

# folium_add_every_window_test(name SOURCES windows.cpp LIBS forms-library [TIMEOUT s])
#   A program's every-window test: each window its list registers
#   (common/forms/testing/window_registry.h) opened on SQLite and PostgreSQL, each
#   command run once. A new window joins by one line in its program's list.
function(folium_add_every_window_test name)
  cmake_parse_arguments(T "" "TIMEOUT" "SOURCES;LIBS" ${ARGN})
  if(NOT T_TIMEOUT)
    set(T_TIMEOUT 1200)
  endif()
  folium_add_test(${name} DB SOURCES ${T_SOURCES} LIBS folium_every_window_main folium_window_testing ${T_LIBS}
                  TIMEOUT ${T_TIMEOUT})
endfunction()

# folium_add_bench(name SOURCES a.cpp LIBS lib1)
function(folium_add_bench name)
  cmake_parse_arguments(B "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${B_SOURCES})
  target_link_libraries(${name} PRIVATE benchmark::benchmark benchmark::benchmark_main ${B_LIBS})
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bench)
endfunction()

# Every target defined in `dir` and the folders below it.
function(folium_targets_below dir out)
  get_property(found DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
  get_property(subdirs DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
  foreach(sub ${subdirs})
    folium_targets_below(${sub} more)
    list(APPEND found ${more})
  endforeach()
  set(${out} ${found} PARENT_SCOPE)
endfunction()

# folium_add_programs_target(): the target `programs` builds what lands in the
# programs' folder (FOLIUM_BIN_DIR) — every program, the shared components and
# the help file — and no tests or benchmarks. Called once, after every folder,
# so each program a folder adds is part of it without being named here.
function(folium_add_programs_target)
  folium_targets_below(${CMAKE_SOURCE_DIR} all)
  set(programs)
  foreach(target ${all})
    get_target_property(type ${target} TYPE)
    if(type STREQUAL "EXECUTABLE")
      get_target_property(dir ${target} RUNTIME_OUTPUT_DIRECTORY)
    elseif(type STREQUAL "SHARED_LIBRARY" OR type STREQUAL "MODULE_LIBRARY")
      get_target_property(dir ${target} LIBRARY_OUTPUT_DIRECTORY)
    else()
      continue()
    endif()
    if(dir STREQUAL FOLIUM_BIN_DIR)
      list(APPEND programs ${target})
    endif()
  endforeach()
  add_custom_target(programs)
  add_dependencies(programs ${programs})
  if(TARGET folium_help)
    add_dependencies(programs folium_help)
  endif()
  message(STATUS "programs: ${programs}")
endfunction()
