# The statement-path check: every statement of the programs goes through
# db::Database, where a session the server ended is opened anew, the library is
# held to the program's and a failure is worded in Chinese; `statement_path_check`
# (scripts/check-statement-path.py) fails on a statement sent around it (a query
# made on the driver's connection, a query's own exec(), the client libraries'
# own statements) outside the path's own files and its allowances.
# `cpp_text_rules` tests the reading of C++ text it shares with the write and
# list-reading checks (scripts/cpp_text.py).
#
# Every build of the tests has it: without a Python 3 interpreter it is there all the
# same and reported skipped (with the reason), never left out.
find_package(Python3 COMPONENTS Interpreter)
if(Python3_FOUND)
  add_test(NAME statement_path_check
           COMMAND ${Python3_EXECUTABLE} ${CMAKE_SOURCE_DIR}/scripts/check-statement-path.py ${CMAKE_SOURCE_DIR})
  add_test(NAME statement_path_check_rules
           COMMAND ${Python3_EXECUTABLE} ${CMAKE_SOURCE_DIR}/scripts/tests/check_statement_path_test.py)
  add_test(NAME cpp_text_rules
           COMMAND ${Python3_EXECUTABLE} ${CMAKE_SOURCE_DIR}/scripts/tests/cpp_text_test.py)
else()
  message(WARNING "No Python 3 interpreter: statement_path_check, statement_path_check_rules and cpp_text_rules are reported skipped")
  foreach(name statement_path_check statement_path_check_rules cpp_text_rules)
    add_test(NAME ${name}
             COMMAND ${CMAKE_COMMAND} -E echo "${name} skipped: no Python 3 interpreter was found when the build was configured")
    set_tests_properties(${name} PROPERTIES SKIP_REGULAR_EXPRESSION "${name} skipped: ")
  endforeach()
endif()
