# Precompiled headers shared between targets. Parsing the Qt and standard headers is most of the
# time of a typical file here (a twenty-line widget file spends six seconds in <QTableWidget>), so
# each file reuses one of two headers compiled once: the core one (Qt Core and the standard
# library) for the models, the widgets one on top of it for pages, window, self-tests and GUI tests.
# A target reuses a header only when its compile flags match the host's; GCC refuses a header
# whose macros differ (-Winvalid-pch says so) and then reads the headers as text, which is slower
# but still correct.
option(THLM_PCH "Use the shared precompiled headers" ON)

set(THLM_PCH_CORE_HEADERS
  <QByteArray> <QDir> <QFile> <QFileInfo> <QHash> <QJsonArray> <QJsonDocument> <QJsonObject>
  <QJsonValue> <QList> <QLocale> <QSet> <QString> <QStringList> <QtGlobal>
  <algorithm> <array> <cmath> <cstdint> <cstdio> <functional> <limits> <map> <memory> <numbers>
  <optional> <span> <string> <utility> <vector>)
set(THLM_PCH_WIDGETS_HEADERS ${THLM_PCH_CORE_HEADERS}
  <QApplication> <QButtonGroup> <QCheckBox> <QComboBox> <QDialog> <QFormLayout> <QFrame>
  <QGridLayout> <QHBoxLayout> <QHeaderView> <QImage> <QLabel> <QLineEdit> <QListWidget>
  <QMessageBox> <QPainter> <QPushButton> <QScrollArea> <QSpinBox> <QStackedWidget> <QTabWidget>
  <QTableWidget> <QTimer> <QVBoxLayout> <QWidget>)

if(THLM_PCH)
  add_library(thlm_pch_core STATIC ${CMAKE_CURRENT_LIST_DIR}/pch/pch_host.cpp)
  target_link_libraries(thlm_pch_core PRIVATE Qt6::Core)
  target_precompile_headers(thlm_pch_core PRIVATE ${THLM_PCH_CORE_HEADERS})
  add_library(thlm_pch_widgets STATIC ${CMAKE_CURRENT_LIST_DIR}/pch/pch_host.cpp)
  target_link_libraries(thlm_pch_widgets PRIVATE Qt6::Core Qt6::Gui Qt6::Widgets)
  target_precompile_headers(thlm_pch_widgets PRIVATE ${THLM_PCH_WIDGETS_HEADERS})
endif()

# The tests' two headers add GoogleTest to the core and widgets ones; they are compiled with the
# tests' own optimisation (thlm_test_pch_hosts, called from tests/ once GoogleTest is found).
function(thlm_test_pch_hosts)
  if(NOT THLM_PCH)
    return()
  endif()
  add_library(thlm_pch_test_core STATIC ${PROJECT_SOURCE_DIR}/cmake/pch/pch_host.cpp)
  target_link_libraries(thlm_pch_test_core PRIVATE Qt6::Core GTest::gtest GTest::gmock)
  target_precompile_headers(thlm_pch_test_core PRIVATE ${THLM_PCH_CORE_HEADERS} <gtest/gtest.h> <gmock/gmock.h>)
  add_library(thlm_pch_test_widgets STATIC ${PROJECT_SOURCE_DIR}/cmake/pch/pch_host.cpp)
  target_link_libraries(thlm_pch_test_widgets PRIVATE Qt6::Core Qt6::Gui Qt6::Widgets GTest::gtest GTest::gmock)
  target_precompile_headers(thlm_pch_test_widgets PRIVATE ${THLM_PCH_WIDGETS_HEADERS} <gtest/gtest.h> <gmock/gmock.h>)
  foreach(host thlm_pch_test_core thlm_pch_test_widgets)
    target_compile_options(${host} PRIVATE ${THLM_TEST_OPTIMIZATION})
  endforeach()
endfunction()

# thlm_use_pch(<target> CORE|WIDGETS|TEST_CORE|TEST_WIDGETS)
function(thlm_use_pch target flavour)
  if(NOT THLM_PCH)
    return()
  endif()
  if(flavour STREQUAL "WIDGETS")
    target_precompile_headers(${target} REUSE_FROM thlm_pch_widgets)
  elseif(flavour STREQUAL "TEST_WIDGETS")
    target_precompile_headers(${target} REUSE_FROM thlm_pch_test_widgets)
  elseif(flavour STREQUAL "TEST_CORE")
    target_precompile_headers(${target} REUSE_FROM thlm_pch_test_core)
  else()
    target_precompile_headers(${target} REUSE_FROM thlm_pch_core)
  endif()
endfunction()
