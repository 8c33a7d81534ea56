# Helpers shared by every folder's CMakeLists.txt.

set(FOLIUM_TEST_DIR ${CMAKE_BINARY_DIR}/tests)
set(FOLIUM_PG_DIR ${CMAKE_BINARY_DIR}/pgtest)
set(FOLIUM_PG2_DIR ${CMAKE_BINARY_DIR}/pgtest2)
# The tests' runtime folder (XDG_RUNTIME_DIR): without one, Qt and the sound
# system make one each in the temporary folder and leave it there.
set(FOLIUM_TEST_RUNTIME_DIR ${CMAKE_BINARY_DIR}/test-runtime)
file(MAKE_DIRECTORY ${FOLIUM_TEST_RUNTIME_DIR})
file(CHMOD ${FOLIUM_TEST_RUNTIME_DIR} DIRECTORY_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE)

# One throw-away PostgreSQL cluster serves every database test of a ctest run.
add_test(NAME postgres_start
         COMMAND ${CMAKE_SOURCE_DIR}/scripts/pg-test-server.sh start ${FOLIUM_PG_DIR})
add_test(NAME postgres_stop
         COMMAND ${CMAKE_SOURCE_DIR}/scripts/pg-test-server.sh stop ${FOLIUM_PG_DIR})
set_tests_properties(postgres_start PROPERTIES FIXTURES_SETUP postgres)
set_tests_properties(postgres_stop PROPERTIES FIXTURES_CLEANUP postgres)
# A second one stands for another server (a library restored where it never was);
# it runs only while a test that asks for it (SECOND_SERVER) runs.
add_test(NAME postgres2_start
         COMMAND ${CMAKE_COMMAND} -E env FOLIUM_PG_NO_NETNS=1
                 ${CMAKE_SOURCE_DIR}/scripts/pg-test-server.sh start ${FOLIUM_PG2_DIR})
add_test(NAME postgres2_stop
         COMMAND ${CMAKE_SOURCE_DIR}/scripts/pg-test-server.sh stop ${FOLIUM_PG2_DIR})
set_tests_properties(postgres2_start PROPERTIES FIXTURES_SETUP postgres2)
set_tests_properties(postgres2_stop PROPERTIES FIXTURES_CLEANUP postgres2)

# The Simplified Chinese locale, made for the tests that run in it (the test
# machines may have none): folium_add_chinese_run.
set(FOLIUM_LOCALE_DIR ${CMAKE_BINARY_DIR}/locale)
add_test(NAME chinese_locale_make COMMAND ${CMAKE_SOURCE_DIR}/scripts/make-test-locale.sh ${FOLIUM_LOCALE_DIR})
set_tests_properties(chinese_locale_make PROPERTIES FIXTURES_SETUP chinese_locale TIMEOUT 300)

# Test code. The tests, their support libraries and helper programs
# (folium_test_code) compile at -Og -g1, quick to build and still good in a
# debugger, and share one precompiled header of GoogleTest and the Qt headers
# the tests use most (the target folium_test_pch). GCC takes a precompiled
# header only where the macros it was made with are defined the same way, so
# all test code carries the same Qt and gtest definitions (folium_test_base),
# whichever of those modules it links; a mismatch shows as a -Winvalid-pch
# warning ("not used because ...") and a slower, still correct compile.
# The Qt modules beyond those (and Qt6::Test, whose own definitions name each
# target's folder) link without their definitions: folium_add_test swaps them
# for folium_qt_link_only wrappers.
set(FOLIUM_TEST_QT_MODULES Core Gui Widgets Sql PrintSupport Test)
add_library(folium_test_base INTERFACE)
target_compile_options(folium_test_base INTERFACE
  $<$<AND:$<NOT:$<CONFIG:Debug>>,$<CXX_COMPILER_ID:GNU,Clang>>:-Og;-g1>
  $<TARGET_PROPERTY:GTest::gtest,INTERFACE_COMPILE_OPTIONS>)
target_compile_definitions(folium_test_base INTERFACE
  QT_CORE_LIB QT_GUI_LIB QT_WIDGETS_LIB QT_SQL_LIB QT_PRINTSUPPORT_LIB QT_TESTLIB_LIB)
target_include_directories(folium_test_base SYSTEM INTERFACE
  $<TARGET_PROPERTY:GTest::gtest,INTERFACE_INCLUDE_DIRECTORIES>)
foreach(module ${FOLIUM_TEST_QT_MODULES})
  target_include_directories(folium_test_base SYSTEM INTERFACE
    $<TARGET_PROPERTY:Qt6::${module},INTERFACE_INCLUDE_DIRECTORIES>)
endforeach()
target_link_libraries(folium_test_base INTERFACE Qt6::Core)

file(CONFIGURE OUTPUT ${CMAKE_BINARY_DIR}/folium_test_pch.cpp CONTENT "// The precompiled header of the test code.\n")
add_library(folium_test_pch OBJECT ${CMAKE_BINARY_DIR}/folium_test_pch.cpp)
target_link_libraries(folium_test_pch PRIVATE folium_test_base)
# What most tests include. GCC reads the whole precompiled header into every
# compile that uses it, so it holds only what the tests use: no whole-module
# headers (<QtWidgets> alone makes it several hundred MB), no gmock (no test
# includes it).
target_precompile_headers(folium_test_pch PRIVATE
  <gtest/gtest.h>
  <QByteArray> <QCoreApplication> <QDate> <QDateTime> <QDir> <QFile> <QFileInfo> <QList>
  <QProcess> <QString> <QStringList> <QTemporaryDir> <QVariant>
  <QSqlDatabase> <QSqlError> <QSqlQuery>
  <QApplication> <QCheckBox> <QComboBox> <QDialog> <QGroupBox> <QLabel> <QLineEdit>
  <QListWidget> <QPushButton> <QRadioButton> <QTableWidget> <QWidget>
  <QTest>
  # Readable Qt values in every test's failure messages.
  "${CMAKE_SOURCE_DIR}/common/testing/qt_printers.h")

# folium_test_code(target): `target` is test code (a test's support library
# or helper program): -Og -g1 and the shared precompiled header.
function(folium_test_code target)
  target_link_libraries(${target} PRIVATE folium_test_base)
  target_precompile_headers(${target} REUSE_FROM folium_test_pch)
endfunction()

# folium_qt_link_only(Qt6::Module out): in `out` an interface target that links
# the module and gives its headers, without its compile definitions.
function(folium_qt_link_only lib out)
  string(REPLACE "::" "_" wrapper "folium_link_only_${lib}")
  if(NOT TARGET ${wrapper})
    add_library(${wrapper} INTERFACE)
    target_link_libraries(${wrapper} INTERFACE $<LINK_ONLY:${lib}>)
    target_include_directories(${wrapper} SYSTEM INTERFACE $<TARGET_PROPERTY:${lib},INTERFACE_INCLUDE_DIRECTORIES>)
  endif()
  set(${out} ${wrapper} PARENT_SCOPE)
endfunction()

# folium_add_test(name SOURCES a.cpp b.cpp LIBS lib1 lib2 [DB] [SECOND_SERVER] [SECOND_HOST] [TIMEOUT s] [SCREEN])
#   The test is test code (folium_test_code); Qt6::Test and the Qt modules
#   beyond FOLIUM_TEST_QT_MODULES in LIBS link through folium_qt_link_only.
#   DB: the test talks to the databases; it gets the PostgreSQL fixture, whose
#       server's port the test harness reads from $FOLIUM_PG_DIR/port.
#   SECOND_SERVER: with DB, a second throw-away server too ($FOLIUM_PG2_DIR/port),
#       another server than the first (db/testing/test_database.h: secondServer).
#   SECOND_HOST: the test cuts the test server's second host's line
#       (db/testing/second_host.h), which every such test shares: ctest runs one of
#       them at a time, so that none spends its time waiting for the line.
#   SCREEN: the test runs on a virtual X screen with a window manager
#       (scripts/with-window-manager.sh) instead of offscreen.
function(folium_add_test name)
  cmake_parse_arguments(T "DB;SECOND_SERVER;SECOND_HOST;SCREEN" "TIMEOUT" "SOURCES;LIBS;ENV" ${ARGN})
  set(libs)
  foreach(lib ${T_LIBS})
    if(lib MATCHES "^Qt6::(.+)$" AND (CMAKE_MATCH_1 STREQUAL "Test" OR NOT CMAKE_MATCH_1 IN_LIST FOLIUM_TEST_QT_MODULES))
      folium_qt_link_only(${lib} lib)
    endif()
    list(APPEND libs ${lib})
  endforeach()
  add_executable(${name} ${T_SOURCES})
  target_link_libraries(${name} PRIVATE GTest::gtest GTest::gtest_main GTest::gmock ${libs})
  folium_test_code(${name})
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
          "FOLIUM_PG2_DIR=${FOLIUM_PG2_DIR}"
          "XDG_RUNTIME_DIR=${FOLIUM_TEST_RUNTIME_DIR}"
          ${T_ENV})
  set_tests_properties(${name} PROPERTIES ENVIRONMENT "${env}" TIMEOUT ${T_TIMEOUT})
  if(T_DB AND T_SECOND_SERVER)
    set_tests_properties(${name} PROPERTIES FIXTURES_REQUIRED "postgres;postgres2")
  elseif(T_DB)
    set_tests_properties(${name} PROPERTIES FIXTURES_REQUIRED postgres)
  endif()
  if(T_SECOND_HOST)
    set_tests_properties(${name} PROPERTIES RESOURCE_LOCK folium_second_host)
  endif()
endfunction()

# folium_add_fuzzer(name SOURCE_DIR dir CORPUS dir SEEDS_TEST test)
#   A libFuzzer harness `name` whose CMake project is in SOURCE_DIR: clang
#   builds it with the address and undefined behaviour checks in a tree of its
#   own (build/fuzz/<name>) when clang++ is there; the test SEEDS_TEST runs it
#   once over each file of CORPUS (skipped when libFuzzer could not be linked).
option(FOLIUM_FUZZERS "Build the libFuzzer harnesses when clang++ is there" ON)
find_program(FOLIUM_CLANGXX NAMES clang++ clang++-14)
function(folium_add_fuzzer name)
  cmake_parse_arguments(F "" "SOURCE_DIR;CORPUS;SEEDS_TEST" "" ${ARGN})
  if(NOT FOLIUM_FUZZERS OR NOT FOLIUM_CLANGXX)
    return()
  endif()
  include(ExternalProject)
  set(fuzz_dir ${CMAKE_BINARY_DIR}/fuzz/${name})
  ExternalProject_Add(${name}
    SOURCE_DIR ${F_SOURCE_DIR}
    BINARY_DIR ${fuzz_dir}
    CMAKE_GENERATOR ${CMAKE_GENERATOR}
    CMAKE_ARGS -DCMAKE_CXX_COMPILER=${FOLIUM_CLANGXX}
               -DCMAKE_CXX_COMPILER_LAUNCHER=${CMAKE_CXX_COMPILER_LAUNCHER}
               -DCMAKE_PREFIX_PATH=${CMAKE_PREFIX_PATH}
               -DCMAKE_COMPILE_WARNING_AS_ERROR=${CMAKE_COMPILE_WARNING_AS_ERROR}
    INSTALL_COMMAND ""
    BUILD_ALWAYS ON)
  add_test(NAME ${F_SEEDS_TEST}
           COMMAND ${CMAKE_SOURCE_DIR}/scripts/run-fuzzer-seeds.sh ${fuzz_dir}/${name} ${F_CORPUS})
  set_tests_properties(${F_SEEDS_TEST} PROPERTIES SKIP_RETURN_CODE 77 TIMEOUT 120)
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

# folium_enable_automoc(): moc for the targets that need it. Called once, after
# every folder. A target gets AUTOMOC when one of its sources, or the header of
# the same name beside a source (foo.h for foo.cpp, as AUTOMOC itself looks),
# says Q_OBJECT, Q_GADGET or Q_NAMESPACE; the others skip the moc step and its
# wait for their dependencies. So a new target, or a new source listed in a
# target, gets moc without a word in its CMakeLists.txt. Configure again
# (cmake -S . -B build) after writing Q_OBJECT into a class of a target that had
# none: the scan runs when CMake configures. A target may also set AUTOMOC ON
# itself.
function(folium_enable_automoc)
  folium_targets_below(${CMAKE_SOURCE_DIR} all)
  set(with_moc)
  foreach(target ${all})
    get_target_property(type ${target} TYPE)
    if(NOT type MATCHES "^(EXECUTABLE|STATIC_LIBRARY|SHARED_LIBRARY|MODULE_LIBRARY|OBJECT_LIBRARY)$")
      continue()
    endif()
    get_target_property(automoc ${target} AUTOMOC)
    if(automoc)
      list(APPEND with_moc ${target})
      continue()
    endif()
    get_target_property(dir ${target} SOURCE_DIR)
    get_target_property(sources ${target} SOURCES)
    set(files)
    foreach(source ${sources})
      if(source MATCHES "\\$<")
        continue()
      endif()
      cmake_path(ABSOLUTE_PATH source BASE_DIRECTORY ${dir} NORMALIZE OUTPUT_VARIABLE path)
      list(APPEND files ${path})
      if(path MATCHES "\\.(cpp|cc|cxx)$")
        cmake_path(REPLACE_EXTENSION path LAST_ONLY .h OUTPUT_VARIABLE header)
        list(APPEND files ${header})
      endif()
    endforeach()
    foreach(file ${files})
      if(EXISTS ${file})
        file(STRINGS ${file} hits REGEX "Q_OBJECT|Q_GADGET|Q_NAMESPACE" LIMIT_COUNT 1)
        if(hits)
          set_target_properties(${target} PROPERTIES AUTOMOC ON)
          list(APPEND with_moc ${target})
          break()
        endif()
      endif()
    endforeach()
  endforeach()
  message(STATUS "moc: ${with_moc}")
endfunction()

# folium_add_chinese_run(name)
#   The test `name` (folium_add_test, in the same folder) run a second time as
#   `name`_zh_CN, in the Simplified Chinese locale the programs set for themselves,
#   where the client library and the other libraries the programs use speak Chinese.
#   The locale is made for the run where the machine has none ($FOLIUM_LOCALE_DIR,
#   given to both runs: a test may start a server in it).
function(folium_add_chinese_run name)
  get_test_property(${name} ENVIRONMENT env)
  get_test_property(${name} TIMEOUT timeout)
  get_test_property(${name} FIXTURES_REQUIRED fixtures)
  get_test_property(${name} RESOURCE_LOCK locks)
  if(NOT fixtures)
    set(fixtures)
  endif()
  list(APPEND fixtures chinese_locale)
  set_tests_properties(${name} PROPERTIES ENVIRONMENT "${env};FOLIUM_LOCALE_DIR=${FOLIUM_LOCALE_DIR}"
                                          FIXTURES_REQUIRED "${fixtures}")
  add_test(NAME ${name}_zh_CN COMMAND ${name})
  set_tests_properties(${name}_zh_CN PROPERTIES
    ENVIRONMENT "${env};FOLIUM_LOCALE_DIR=${FOLIUM_LOCALE_DIR};LOCPATH=${FOLIUM_LOCALE_DIR};LC_ALL=zh_CN.UTF-8;LANGUAGE="
    TIMEOUT ${timeout}
    FIXTURES_REQUIRED "${fixtures}")
  if(locks)
    set_tests_properties(${name}_zh_CN PROPERTIES RESOURCE_LOCK "${locks}")
  endif()
endfunction()
