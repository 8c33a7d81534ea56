# The write check: every SQL update and delete of the program (not its tests) is
# the shared compare's own or stands in scripts/write_statements.txt with the kind
# of write it is and why; `write_check` (scripts/check-writes.py) fails on a
# statement not listed and on an entry naming no statement.
find_package(Python3 COMPONENTS Interpreter)
if(Python3_FOUND)
  add_test(NAME write_check
           COMMAND ${Python3_EXECUTABLE} ${CMAKE_SOURCE_DIR}/scripts/check-writes.py ${CMAKE_SOURCE_DIR})
  add_test(NAME write_check_rules
           COMMAND ${Python3_EXECUTABLE} ${CMAKE_SOURCE_DIR}/scripts/tests/check_writes_test.py)
endif()
