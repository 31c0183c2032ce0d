# The command-line modes run as tests, as a script runs them: the offscreen platform, a fresh home
# folder, the build folder as working directory (examples/ and validation_cases/ are copied there).
# Exit 3 is a mode that was unable to exercise what it exists for (SKIPPED); the test says so.
#
# Each row: test name, the arguments, the time limit in seconds. Modes that a GoogleTest already
# runs are not repeated here; those over a minute on two cores are in the README's table of
# command-line checks. Pinned to two cores the last three take 19 s, 25 s and 32 s.
set(THLM_MODE_TESTS
  "nozzle-expansion|--nozzle-expansion-selftest|60"
  "mesh-trust|--flowfield-mesh-trust-selftest|120"
  "ambient-sweep|--flowfield-ambient-sweep-selftest|120"
  "grid-convergence|--flowfield-grid-convergence|120"
  "gci|--flowfield-gci-selftest|120"
  "extreme-preset|--flowfield-extreme-preset-selftest|240"
  "euler|--euler-selftest|240"
  "plume-viscous|--plume-viscous-selftest|240"
)

foreach(row IN LISTS THLM_MODE_TESTS)
  string(REPLACE "|" ";" fields "${row}")
  list(GET fields 0 name)
  list(GET fields 1 arguments)
  list(GET fields 2 limit)
  separate_arguments(arguments)
  add_test(NAME mode.${name}
           COMMAND sh ${CMAKE_CURRENT_SOURCE_DIR}/run_mode.sh $<TARGET_FILE:thrustloom> ${arguments}
           WORKING_DIRECTORY ${CMAKE_BINARY_DIR})
  set_tests_properties(mode.${name} PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen" SKIP_RETURN_CODE 3
                       TIMEOUT ${limit} LABELS mode)
endforeach()
