# One static library per folder of the layout. Sources are the folder's own *.cpp files and those
# of the sub-folders named by SUBDIRS (concerns of one library that call each other); any other
# sub-folder is a library of its own. The link list states the layering.
#
#   thlm_module(<name> [AUTOMOC] [SUBDIRS <folders...>] DEPS <targets...>)
#
# makes the target thlm_<name>. Includes are written from the source root: "project/units.h".
# The sub-folders are remembered, so that tests/ and bench/ gather the same ones.
#
# With THLM_UNITY (the default) a library compiles its sources a batch at a time, each batch one
# translation unit: the headers a folder's files share are read once a batch, not once a file.
# tools/unity_batches.py makes the batches at configure time so that no file sees another's
# file-local names (an anonymous namespace, a static or const at namespace scope, a macro). A file
# edited to add such a name that another of its batch already uses may fail to compile until cmake
# runs again; a clean build (CI) always batches the sources as they are.
find_package(Python3 COMPONENTS Interpreter QUIET)
option(THLM_UNITY "Compile each library's sources in batches of THLM_UNITY_BATCH files" ${Python3_Interpreter_FOUND})
set(THLM_UNITY_BATCH 8 CACHE STRING "Source files per translation unit of a unity build")
if(THLM_UNITY AND NOT Python3_Interpreter_FOUND)
  message(FATAL_ERROR "THLM_UNITY needs Python 3 to make the batches.")
endif()

# Orders <out_var>'s sources for a unity build of <target_name> and marks each with its batch.
function(thlm_unity_batches target_name out_var)
  set(cpp ${ARGN})
  list(FILTER cpp INCLUDE REGEX "\\.cpp$")
  set(rest ${ARGN})
  list(FILTER rest EXCLUDE REGEX "\\.cpp$")
  execute_process(
    COMMAND ${Python3_EXECUTABLE} ${PROJECT_SOURCE_DIR}/tools/unity_batches.py ${THLM_UNITY_BATCH} ${cpp}
    OUTPUT_VARIABLE lines RESULT_VARIABLE rc ERROR_VARIABLE err)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "tools/unity_batches.py failed for ${target_name}: ${err}")
  endif()
  string(REPLACE "\n" ";" lines "${lines}")
  set(ordered)
  foreach(line IN LISTS lines)
    if(line MATCHES "^([0-9]+)\\|(.+)$")
      list(APPEND ordered ${CMAKE_MATCH_2})
      set_source_files_properties(${CMAKE_MATCH_2} PROPERTIES UNITY_GROUP ${target_name}_${CMAKE_MATCH_1})
    endif()
  endforeach()
  set(${out_var} ${ordered} ${rest} PARENT_SCOPE)
endfunction()
function(thlm_module name)
  cmake_parse_arguments(M "AUTOMOC" "" "DEPS;PRIVATE_DEPS;SUBDIRS;EXTRA_SOURCES" ${ARGN})
  set(globs ${CMAKE_CURRENT_SOURCE_DIR})
  foreach(sub IN LISTS M_SUBDIRS)
    list(APPEND globs ${CMAKE_CURRENT_SOURCE_DIR}/${sub})
  endforeach()
  set_property(GLOBAL PROPERTY THLM_SUBDIRS_${name} ${M_SUBDIRS})
  set(srcs)
  set(hdrs)
  foreach(dir IN LISTS globs)
    file(GLOB dir_srcs CONFIGURE_DEPENDS ${dir}/*.cpp)
    file(GLOB dir_hdrs CONFIGURE_DEPENDS ${dir}/*.h)
    list(APPEND srcs ${dir_srcs})
    list(APPEND hdrs ${dir_hdrs})
  endforeach()
  # A page group's MainWindow methods (main_window_*.cpp) compile into the window library above it.
  list(FILTER srcs EXCLUDE REGEX "/pages/[^/]+/main_window_[^/]*\\.cpp$")
  list(APPEND srcs ${M_EXTRA_SOURCES})
  if(THLM_UNITY)
    thlm_unity_batches(thlm_${name} srcs ${srcs})
  endif()
  add_library(thlm_${name} STATIC ${srcs} ${hdrs})
  target_include_directories(thlm_${name} PUBLIC ${PROJECT_SOURCE_DIR})
  # Folders are added lowest layer first, so a library may link only those already made: a link to
  # one above it is a layering fault, reported here rather than left to the final link.
  foreach(dep IN LISTS M_DEPS M_PRIVATE_DEPS)
    if(dep MATCHES "^thlm_" AND NOT TARGET ${dep})
      message(FATAL_ERROR "thlm_${name} links ${dep}, which is not a library below it.")
    endif()
  endforeach()
  target_link_libraries(thlm_${name} PUBLIC ${M_DEPS})
  if(M_PRIVATE_DEPS)
    target_link_libraries(thlm_${name} PRIVATE ${M_PRIVATE_DEPS})
  endif()
  target_compile_options(thlm_${name} PRIVATE -Wall -Wextra)
  # Widget code (the page groups, the window and what sits on it) reuses the widgets header.
  set(flavour CORE)
  if(M_AUTOMOC OR "Qt6::Widgets" IN_LIST M_DEPS OR name MATCHES "^pages_")
    set(flavour WIDGETS)
  endif()
  set_property(GLOBAL PROPERTY THLM_PCH_${name} ${flavour})
  thlm_use_pch(thlm_${name} ${flavour})
  if(M_AUTOMOC)
    set_target_properties(thlm_${name} PROPERTIES AUTOMOC ON)
  endif()
  if(THLM_UNITY)
    set_target_properties(thlm_${name} PROPERTIES UNITY_BUILD ON UNITY_BUILD_MODE GROUP)
  endif()
endfunction()

# One GoogleTest binary per library: every *.cpp of tests/<folder>/ and of the library's own
# sub-folders there (fixtures stay beside them).
#
#   thlm_module_tests(<name> LIBS <targets...> [GUI])
#
# GUI tests get a QApplication on the offscreen platform; the others a QCoreApplication. Every test
# runs with its home, settings and data folders in a fresh temporary directory.
function(thlm_module_tests name)
  cmake_parse_arguments(T "GUI" "" "LIBS" ${ARGN})
  file(GLOB srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  get_property(subdirs GLOBAL PROPERTY THLM_SUBDIRS_${name})
  foreach(sub IN LISTS subdirs)
    file(GLOB sub_srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/${sub}/*.cpp)
    list(APPEND srcs ${sub_srcs})
  endforeach()
  if(NOT srcs OR NOT TARGET thlm_${name})
    return()
  endif()
  if(THLM_UNITY)
    thlm_unity_batches(test_${name} srcs ${srcs})
  endif()
  add_executable(test_${name} ${srcs})
  if(THLM_UNITY)
    set_target_properties(test_${name} PROPERTIES UNITY_BUILD ON UNITY_BUILD_MODE GROUP)
  endif()
  if(T_GUI)
    target_link_libraries(test_${name} PRIVATE thlm_test_main_gui)
  else()
    target_link_libraries(test_${name} PRIVATE thlm_test_main)
  endif()
  target_link_libraries(test_${name} PRIVATE ${T_LIBS} GTest::gtest GTest::gmock)
  target_compile_options(test_${name} PRIVATE ${THLM_TEST_OPTIMIZATION})
  if(T_GUI)
    thlm_use_pch(test_${name} TEST_WIDGETS)
  else()
    thlm_use_pch(test_${name} TEST_CORE)
  endif()
  target_compile_definitions(test_${name} PRIVATE
    THLM_TEST_FIXTURES="${CMAKE_CURRENT_SOURCE_DIR}/fixtures"
    THLM_SOURCE_DIR="${PROJECT_SOURCE_DIR}")
  gtest_discover_tests(test_${name}
    DISCOVERY_MODE PRE_TEST
    DISCOVERY_TIMEOUT 60
    PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen;QT_LOGGING_RULES=*.debug=false")
endfunction()

# A Google Benchmark program from bench/<name>.cpp.
function(thlm_bench name)
  cmake_parse_arguments(B "" "" "LIBS" ${ARGN})
  add_executable(${name} ${CMAKE_CURRENT_SOURCE_DIR}/${name}.cpp)
  target_link_libraries(${name} PRIVATE ${B_LIBS} benchmark::benchmark)
endfunction()
