#!/usr/bin/env bash
# Runs every window driver mode several times under a memory limit, as a script would, and counts
# how each run ended (exit code and last line). Each run has a home and XDG folders of its own, new
# and empty, so that a first run's font cache is built again every time. A run that ends on a signal
# (a crash, exit 128 and above) or that does not end within the bound (exit 124, a wait) is flagged.
# A developer's check, not run by CI.
#
#   tools/window_drivers_under_limit.sh [-n runs] [-l ulimit-option] [-k KiB|unlimited] [-c cores] [-j jobs]
#                                       [-b build-folder] [-m mode]...
#     -n   runs of each mode (10)
#     -l   the ulimit option: -d for private data, -v for the address space (-d)
#     -k   the limit in KiB, or "unlimited" (102400)
#     -c   the cores to pin each run to, as taskset -c takes them ("9-11"); none by default
#     -j   runs at a time (2)
#     -b   the build folder to run from (build/ beside this script), where the examples are copied;
#          the binary is its app/thrustloom
#     -m   a mode to run instead of the eight drivers (repeatable)
set -euo pipefail
build="$(dirname "$0")/../build"

runs=10
option=-d
limit=102400
cores=
jobs=2
modes=()
while getopts "n:l:k:c:j:b:m:" flag; do
  case "$flag" in
    n) runs=$OPTARG ;;
    l) option=$OPTARG ;;
    k) limit=$OPTARG ;;
    c) cores=$OPTARG ;;
    j) jobs=$OPTARG ;;
    b) build=$OPTARG ;;
    m) modes+=("$OPTARG") ;;
    *) exit 2 ;;
  esac
done
cd "$build"
if [ ${#modes[@]} -eq 0 ]; then
  modes=(--ui-capture --studio-capture --studio-selftest --slice-selftest --new-project-selftest
         --vehicle-first-selftest --compare-selftest --fin-outline-selftest)
fi

scratch=$(mktemp -d "${TMPDIR:-/tmp}/window_drivers.XXXXXX")
trap 'rm -rf "$scratch"' EXIT

# One run: prints "<mode>|<exit code>|<last line of standard output, else of standard error>".
run_one() {
  local mode=$1 home
  home=$(mktemp -d "$scratch/home.XXXXXX")
  local args=("$mode")
  case "$mode" in --ui-capture|--studio-capture) args+=("$home/pictures") ;; esac
  local pin=()
  [ -n "$cores" ] && pin=(taskset -c "$cores")
  local code=0
  (
    export HOME=$home XDG_CACHE_HOME=$home/.cache XDG_CONFIG_HOME=$home/.config XDG_DATA_HOME=$home/.local/share \
           XDG_STATE_HOME=$home/.local/state XDG_RUNTIME_DIR=$home QT_QPA_PLATFORM=offscreen
    [ "$limit" = unlimited ] || ulimit "$option" "$limit"
    exec "${pin[@]}" timeout 600 ./app/thrustloom "${args[@]}" >"$home/out" 2>"$home/err"
  ) || code=$?
  local last
  last=$(tail -n 1 "$home/out")
  [ -n "$last" ] || last="(standard error) $(tail -n 1 "$home/err")"
  # The capture folders name the run's own home: the same ending reads the same.
  last=${last//$home/<home>}
  echo "$mode|$code|$last"
  rm -rf "$home"
}
export -f run_one
export scratch option limit cores

echo "limit: ulimit $option $limit; pinned: ${cores:-no}; $runs runs of each mode"
for mode in "${modes[@]}"; do
  for _ in $(seq "$runs"); do echo "$mode"; done
done | xargs -P "$jobs" -I{} bash -c 'run_one "$@"' _ {} >"$scratch/endings"

printf '%-26s %5s %5s  %s\n' mode runs exit "last line"
sort "$scratch/endings" | uniq -c | while read -r count rest; do
  IFS='|' read -r mode code last <<<"$rest"
  flag=
  if [ "$code" -eq 124 ]; then flag="  <- WAITED"; elif [ "$code" -ge 128 ]; then flag="  <- CRASHED"; fi
  printf '%-26s %5s %5s  %s%s\n' "$mode" "$count" "$code" "${last:0:110}" "$flag"
done
