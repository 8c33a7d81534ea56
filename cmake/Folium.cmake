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

# folium_add_bench(name SOURCES a.cpp LIBS lib1)
function(folium_add_bench name)
  cmake_parse_arguments(B "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${B_SOURCES})
  target_link_libraries(${name} PRIVATE benchmark::benchmark benchmark::benchmark_main ${B_LIBS})
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bench)
endfunction()
