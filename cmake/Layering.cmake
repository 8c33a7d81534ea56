# The layering check: at configure time every target of the project is written
# with its folder, its kind and what it links (targets.tsv); the test
# `layering_check` (scripts/check-layering.py) reads it with the sources and
# fails on a broken rule:
#   - no target under readers/ or circulation/ links one under cataloguing/;
#   - no engine library links Qt Widgets. A library is an engine unless it lives
#     in a forms folder or a program's folder, or is declared with
#     folium_window_library() (the few common libraries that show windows);
#   - an #include without a folder names a file beside the includer; every
#     other include names its file from the repository root.

# folium_window_library(target ...): these libraries show windows (they may link Qt Widgets).
function(folium_window_library)
  foreach(t ${ARGN})
    set_property(TARGET ${t} PROPERTY FOLIUM_WINDOWS ON)
  endforeach()
endfunction()

function(_folium_links_of target out)
  set(links)
  foreach(prop LINK_LIBRARIES INTERFACE_LINK_LIBRARIES)
    get_target_property(l ${target} ${prop})
    if(l)
      list(APPEND links ${l})
    endif()
  endforeach()
  set(${out} ${links} PARENT_SCOPE)
endfunction()

# Called once, after every folder.
function(folium_write_target_graph)
  folium_targets_below(${CMAKE_SOURCE_DIR} all)
  set(lines)
  set(seen)
  set(queue ${all})
  while(queue)
    list(POP_FRONT queue t)
    if(t IN_LIST seen OR NOT TARGET ${t})
      continue()
    endif()
    list(APPEND seen ${t})
    get_target_property(type ${t} TYPE)
    get_target_property(imported ${t} IMPORTED)
    set(dir "-")
    set(windows "")
    set(program "")
    if(NOT imported)
      get_target_property(dir ${t} SOURCE_DIR)
      file(RELATIVE_PATH dir ${CMAKE_SOURCE_DIR} ${dir})
      get_target_property(windows ${t} FOLIUM_WINDOWS)
      if(type STREQUAL "EXECUTABLE")
        get_target_property(out ${t} RUNTIME_OUTPUT_DIRECTORY)
      else()
        get_target_property(out ${t} LIBRARY_OUTPUT_DIRECTORY)
      endif()
      if(out STREQUAL FOLIUM_BIN_DIR AND type MATCHES "^(EXECUTABLE|SHARED_LIBRARY|MODULE_LIBRARY)$")
        set(program "program")
      endif()
    endif()
    _folium_links_of(${t} links)
    set(clean)
    foreach(l ${links})
      string(REGEX REPLACE "^\\$<LINK_ONLY:(.*)>$" "\\1" l "${l}")
      string(REGEX REPLACE "^::@\\([^)]*\\);?" "" l "${l}")
      if(l AND NOT l MATCHES "^\\$<" AND TARGET ${l})
        list(APPEND clean ${l})
        list(APPEND queue ${l})
      endif()
    endforeach()
    list(REMOVE_DUPLICATES clean)
    string(REPLACE ";" "," clean "${clean}")
    if(NOT windows)
      set(windows "")
    else()
      set(windows "windows")
    endif()
    string(APPEND lines "${t}\t${type}\t${dir}\t${windows}\t${program}\t${clean}\n")
  endwhile()
  file(WRITE ${CMAKE_BINARY_DIR}/layering/targets.tsv "${lines}")
  find_package(Python3 COMPONENTS Interpreter)
  if(Python3_FOUND)
    add_test(NAME layering_check
             COMMAND ${Python3_EXECUTABLE} ${CMAKE_SOURCE_DIR}/scripts/check-layering.py
                     ${CMAKE_SOURCE_DIR} ${CMAKE_BINARY_DIR}/layering/targets.tsv)
    add_test(NAME layering_check_rules
             COMMAND ${Python3_EXECUTABLE} ${CMAKE_SOURCE_DIR}/scripts/tests/check_layering_test.py)
    add_test(NAME build_script_configure
             COMMAND ${Python3_EXECUTABLE} ${CMAKE_SOURCE_DIR}/scripts/tests/build_script_test.py)
    add_test(NAME run_script_librarian
             COMMAND ${Python3_EXECUTABLE} ${CMAKE_SOURCE_DIR}/scripts/tests/run_script_test.py)
  endif()
endfunction()
