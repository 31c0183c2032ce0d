# The build stamps that --build-info and the window title show, fixed when the build is configured.
# Outside a git checkout the commit falls back to twelve zeros and the digest is taken over the
# source files found on disk, so the stamps keep their forms.
set(THLM_BUILD_CHANNEL "Release" CACHE STRING "Release channel word of this build")
set(THLM_BUILD_BRANCH "Release" CACHE STRING "Branch stamp of this build")
set(THLM_BUILD_NOTE "" CACHE STRING "Free source note of this build")
set(THLM_SITE_HOST "thrustloom.example" CACHE STRING
  "Host of the maker's web site: update file, download page, tutorials and notices (HTTPS)")
set(THLM_SUPPORT_ADDRESS "support@thrustloom.example" CACHE STRING
  "The maker's support mailbox, reached through a mailto link in the user's mail client")

set(_thlm_commit "000000000000")
set(_thlm_files "")
find_package(Git QUIET)
if(GIT_FOUND AND EXISTS ${PROJECT_SOURCE_DIR}/.git)
  execute_process(COMMAND ${GIT_EXECUTABLE} rev-parse --short=12 HEAD
    WORKING_DIRECTORY ${PROJECT_SOURCE_DIR} OUTPUT_VARIABLE _out RESULT_VARIABLE _rc
    OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
  if(_rc EQUAL 0 AND _out MATCHES "^[0-9a-f]+$")
    string(TOLOWER "${_out}" _thlm_commit)
  endif()
  execute_process(COMMAND ${GIT_EXECUTABLE} ls-files
    WORKING_DIRECTORY ${PROJECT_SOURCE_DIR} OUTPUT_VARIABLE _out RESULT_VARIABLE _rc ERROR_QUIET)
  if(_rc EQUAL 0)
    string(REPLACE "\n" ";" _thlm_files "${_out}")
  endif()
endif()
if(_thlm_files STREQUAL "")
  file(GLOB_RECURSE _thlm_files RELATIVE ${PROJECT_SOURCE_DIR} CONFIGURE_DEPENDS
    ${PROJECT_SOURCE_DIR}/*.cpp ${PROJECT_SOURCE_DIR}/*.h ${PROJECT_SOURCE_DIR}/*.txt
    ${PROJECT_SOURCE_DIR}/*.cmake ${PROJECT_SOURCE_DIR}/*.json)
  list(FILTER _thlm_files EXCLUDE REGEX "^build")
endif()
list(SORT _thlm_files)
set(_thlm_manifest "")
foreach(f IN LISTS _thlm_files)
  if(f AND EXISTS ${PROJECT_SOURCE_DIR}/${f} AND NOT IS_DIRECTORY ${PROJECT_SOURCE_DIR}/${f})
    file(SHA256 ${PROJECT_SOURCE_DIR}/${f} _h)
    string(APPEND _thlm_manifest "${_h}  ${f}\n")
  endif()
endforeach()
string(SHA256 _thlm_digest "${_thlm_manifest}")

set(THLM_STAMP_CHANNEL "${THLM_BUILD_CHANNEL}")
set(THLM_STAMP_BRANCH "${THLM_BUILD_BRANCH}")
set(THLM_STAMP_COMMIT "${_thlm_commit}")
set(THLM_STAMP_TYPE "${CMAKE_BUILD_TYPE}")
set(THLM_STAMP_DIGEST "${_thlm_digest}")
set(THLM_STAMP_NOTE "${THLM_BUILD_NOTE}")
set(THLM_STAMP_SITE_HOST "${THLM_SITE_HOST}")
set(THLM_STAMP_SUPPORT_ADDRESS "${THLM_SUPPORT_ADDRESS}")
configure_file(${PROJECT_SOURCE_DIR}/cmake/build_stamps.h.in
  ${CMAKE_BINARY_DIR}/generated/build_stamps.h @ONLY)
