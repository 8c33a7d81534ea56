# The list-reading check: a window reads what it shows when it opens through
# common/widgets/list_reading.h, and a window refused when that read fails is opened
# by ui::execRead or ui::showRead; `list_reading_check` (scripts/check-list-reading.py)
# fails on an opening read outside that piece, on such a window shown by its own
# exec() or show(), and on an allowance naming no such read.
#
# Every build of the tests has it: without a Python 3 interpreter it is there all the
# same and reported skipped (with the reason), never left out.
find_package(Python3 COMPONENTS Interpreter)
if(Python3_FOUND)
  add_test(NAME list_reading_check
           COMMAND ${Python3_EXECUTABLE} ${CMAKE_SOURCE_DIR}/scripts/check-list-reading.py ${CMAKE_SOURCE_DIR})
  add_test(NAME list_reading_check_rules
           COMMAND ${Python3_EXECUTABLE} ${CMAKE_SOURCE_DIR}/scripts/tests/check_list_reading_test.py)
else()
  message(WARNING "No Python 3 interpreter: list_reading_check and list_reading_check_rules are reported skipped")
  foreach(name list_reading_check list_reading_check_rules)
    add_test(NAME ${name}
             COMMAND ${CMAKE_COMMAND} -E echo "${name} skipped: no Python 3 interpreter was found when the build was configured")
    set_tests_properties(${name} PROPERTIES SKIP_REGULAR_EXPRESSION "${name} skipped: ")
  endforeach()
endif()
