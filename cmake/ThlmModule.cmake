# One static library per folder of the layout. Sources are the folder's own *.cpp files and those
# of the sub-folders named by SUBDIRS (concerns of one library that call each other); any other
# sub-folder is a library of its own. The link list states the layering.
#
#   thlm_module(<name> [AUTOMOC] [SUBDIRS <folders...>] DEPS <targets...>)
#
# makes the target thlm_<name>. Includes are written from the source root: "project/units.h".
# The sub-folders are remembered, so that tests/ and bench/ gather the same ones.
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
  add_executable(test_${name} ${srcs})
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
