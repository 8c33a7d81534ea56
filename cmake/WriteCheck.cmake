# The write check: every SQL update and delete of the program (not its tests) is
# the shared compare's own or stands in scripts/write_statements.txt with the kind
# of write it is and why; `write_check` (scripts/check-writes.py) fails on a
# statement not listed and on an entry naming no statement. The shared compare
# itself refuses at run to compare nothing (common/db/guard/row_as_read.h); the check
# stays for the paths no test reaches.
#
# The tables whose rows name another's, by which the check judges an insert, are the
# references of the table descriptions: `write_check_references` (run before the
# check) has the build's own program (common/db/testing/schema_references.cpp) write
# them into build/write_check/references.tsv, which the check reads.
#
# Every build of the tests has `write_check`: without a Python 3 interpreter it is
# there all the same and reported skipped (with the reason), never left out.
set(FOLIUM_WRITE_CHECK_REFERENCES ${CMAKE_BINARY_DIR}/write_check/references.tsv)
file(MAKE_DIRECTORY ${CMAKE_BINARY_DIR}/write_check)
add_test(NAME write_check_references
         COMMAND $<TARGET_FILE:schema_references> ${FOLIUM_WRITE_CHECK_REFERENCES})
set_tests_properties(write_check_references PROPERTIES FIXTURES_SETUP write_check_references)
find_package(Python3 COMPONENTS Interpreter)
if(Python3_FOUND)
  add_test(NAME write_check
           COMMAND ${Python3_EXECUTABLE} ${CMAKE_SOURCE_DIR}/scripts/check-writes.py ${CMAKE_SOURCE_DIR}
                   --references ${FOLIUM_WRITE_CHECK_REFERENCES})
  set_tests_properties(write_check PROPERTIES FIXTURES_REQUIRED write_check_references)
  add_test(NAME write_check_rules
           COMMAND ${Python3_EXECUTABLE} ${CMAKE_SOURCE_DIR}/scripts/tests/check_writes_test.py)
else()
  message(WARNING "No Python 3 interpreter: write_check and write_check_rules are reported skipped")
  foreach(name write_check write_check_rules)
    add_test(NAME ${name}
             COMMAND ${CMAKE_COMMAND} -E echo "${name} skipped: no Python 3 interpreter was found when the build was configured")
    set_tests_properties(${name} PROPERTIES SKIP_REGULAR_EXPRESSION "${name} skipped: ")
  endforeach()
endif()
