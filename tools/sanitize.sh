#!/usr/bin/env bash
# Builds the program and its tests with AddressSanitizer and UndefinedBehaviorSanitizer in a build
# folder of its own (build-sanitize, -O1 with line tables), then runs the whole test suite with them.
# A developer tool, not part of CI: the build takes about twice as long as the Release one.
#
#   bash tools/sanitize.sh            # configure, build, run every test
#   bash tools/sanitize.sh -R Flight  # only the tests whose names match (ctest arguments)
#
# THLM_JOBS sets the parallel jobs (default: all cores); THLM_SANITIZE_BUILD the build folder.
# Every report, of a test program or of an executable a test starts, is written to the build
# folder's sanitizer-logs/ (one file per process) and listed at the end; any report fails the run.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)
build=${THLM_SANITIZE_BUILD:-$root/build-sanitize}
jobs=${THLM_JOBS:-$(nproc 2>/dev/null || echo 2)}
export CCACHE_BASEDIR="${CCACHE_BASEDIR:-$(cd .. && pwd)}"
export CCACHE_SLOPPINESS="${CCACHE_SLOPPINESS:-pch_defines,time_macros,include_file_mtime,include_file_ctime}"

# -O1 with line tables only: what the sanitizers' reports need, and far quicker to build and link
# than full debug information.
linker=()
if command -v ld.lld >/dev/null 2>&1; then
  linker=(-DCMAKE_EXE_LINKER_FLAGS=-fuse-ld=lld)
fi
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo "-DCMAKE_CXX_FLAGS_RELWITHDEBINFO=-O1 -g1 -DNDEBUG" \
  "${linker[@]}" -DTHLM_SANITIZE=ON -DTHLM_BUILD_BENCH=OFF >/dev/null
cmake --build "$build" --parallel "$jobs"

logs="$build/sanitizer-logs"
rm -rf "$logs"
mkdir -p "$logs"
# Leaks of the libraries below the program (fonts, GPU drivers, Qt's own caches kept until exit)
# are theirs, not ours: tools/sanitize.supp names them.
#
# intercept_tls_get_addr=0: this sanitizer runtime (GCC 12's) notes the thread-local block glibc
# allocates for a library loaded at run time, such as libjpeg, which Qt's JPEG image plugin loads
# when a PDF embeds a picture. When that block starts 16 bytes into a page, the runtime takes the 16
# bytes before it for a header of glibc 2.19 to 2.24 giving the block's place and size. This glibc
# writes no such header: those bytes are the allocator's own header of the block, so the leak scan
# is handed a range from near address 0 and dies ("Tracer caught signal 11 ... LeakSanitizer has
# encountered a fatal error"). Where the block lands hangs on how many small allocations came
# before it, so unrelated changes bring the failure and take it away. Turning the guess off loses
# nothing: on this glibc it never gave such a block a true size, and the scan reaches the blocks as
# allocations of the dynamic linker, whose pointers it follows as before.
export ASAN_OPTIONS="detect_leaks=1:halt_on_error=1:check_initialization_order=1:intercept_tls_get_addr=0:log_path=$logs/asan"
export LSAN_OPTIONS="suppressions=$root/tools/sanitize.supp:print_suppressions=0"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1:log_path=$logs/ubsan"
status=0
QT_QPA_PLATFORM=offscreen ctest --test-dir "$build" --output-on-failure --parallel "$jobs" --timeout 2700 "$@" ||
  status=$?
# A log that holds nothing but LeakSanitizer's warnings that some threads could not be stopped for
# its scan (a thread of a library still ending as the process exits) is no report: the scan went on
# without them, and a leak it found would follow the warnings in the same log. Such logs are listed,
# and any other line in a log, or a log cut off inside a line, fails the run.
warning='^(==[0-9]+==)?Running thread [0-9]+ was not suspended\. False leaks are possible\.$'
reports=""
warned=""
for log in $(find "$logs" -type f -size +0 | sort); do
  if [ -z "$(tail -c 1 "$log")" ] && ! grep -Evq "$warning" "$log"; then
    warned="$warned $log"
  else
    reports="$reports $log"
  fi
done
for log in $warned; do
  echo "sanitize.sh: $(grep -c . "$log") threads were not stopped for the leak scan of process ${log##*.}, which found no leak ($log)."
done
if [ -n "$reports" ]; then
  echo "sanitize.sh: sanitizer reports:" >&2
  for report in $reports; do
    echo "---- $report" >&2
    head -n 60 "$report" >&2
  done
  status=1
else
  echo "sanitize.sh: no sanitizer reports."
fi
exit "$status"
