#!/usr/bin/env bash
# Runs every mode option of the program's mode table under one memory limit and tabulates how each
# ended: its exit code, its last line of standard output and its last line of standard error.
# A developer check, not run by CI: a full sweep takes an hour or more.
#
#   tools/memory-sweep.sh -v 300000            # address-space limit in KiB (ulimit -v)
#   tools/memory-sweep.sh -d 102400 -c 9-11    # data limit in KiB (ulimit -d), pinned to cores 9-11
#   tools/memory-sweep.sh -v 300000 --slice-selftest --fin-outline-selftest   # only these modes
#   tools/memory-sweep.sh -d 102400 -n 10 -j 2 --ui-capture --studio-capture --studio-selftest \
#     --slice-selftest --new-project-selftest --vehicle-first-selftest --compare-selftest \
#     --fin-outline-selftest                   # the window drivers, ten runs each, tallied
#
# Options: -v KIB or -d KIB (the limit; none: no limit), -c CPUS (taskset list), -t SECONDS (the
# bound of each run, 600 by default), -j JOBS (runs at a time, 1 by default), -n RUNS (runs of each
# mode, 1 by default; with more, a tally of how the runs of each mode ended follows the table, a
# wait or a signal flagged), -b PROGRAM (default build/app/thrustloom), -w FOLDER (the working
# folder, default build/, which holds examples/ and validation_cases/), -o FOLDER (where the logs
# and the table go, default a new temporary folder).
# Each run gets a home and XDG folders of its own, the offscreen platform, and its outputs in a
# folder of its own, and its temporary folder too, whose entries left at the end are counted in the
# table ("scratch left"). Exit codes 124 and 137 in the table are the bound, 128+n a signal. A new
# home for every run also means a font cache built anew, which is where a first run meets a limit.
set -u

here=$(cd "$(dirname "$0")/.." && pwd)
limit_kind=""
limit_kib=""
cpus=""
bound=600
jobs=1
repeat=1
program="$here/build/app/thrustloom"
workdir="$here/build"
out=""
while [ $# -gt 0 ]; do
  case "$1" in
    -v|-d) limit_kind="$1"; limit_kib="$2"; shift 2 ;;
    -c) cpus="$2"; shift 2 ;;
    -t) bound="$2"; shift 2 ;;
    -j) jobs="$2"; shift 2 ;;
    -n) repeat="$2"; shift 2 ;;
    -b) program="$2"; shift 2 ;;
    -w) workdir="$2"; shift 2 ;;
    -o) out="$2"; shift 2 ;;
    -h) sed -n '2,22p' "$0"; exit 0 ;;
    --*) break ;;
    *) echo "memory-sweep: unknown argument $1" >&2; exit 1 ;;
  esac
done
program=$(cd "$(dirname "$program")" && pwd)/$(basename "$program")
[ -x "$program" ] || { echo "memory-sweep: no program at $program" >&2; exit 1; }
[ -n "$out" ] || out=$(mktemp -d "${TMPDIR:-/tmp}/memory-sweep.XXXXXX")
mkdir -p "$out"
out=$(cd "$out" && pwd)

# The modes: those named after the options, else every row of the mode table.
if [ $# -gt 0 ]; then
  modes=("$@")
else
  mapfile -t modes < <(sed -n 's/^ *{"\(--[a-z0-9-]*\)", run.*/\1/p' "$here/app/cli/cli_modes.cpp")
fi
[ ${#modes[@]} -gt 0 ] || { echo "memory-sweep: no modes found in the mode table" >&2; exit 1; }

cat > "$out/hotfire.json" <<'EOF'
{"oxidizer":"NTO","fuel":"Aerozine50","chamberPressurePa":841160.3898,"totalMassFlowKgS":5.2983,
 "mixtureRatio":1.6,"throatAreaM2":0.0102858}
EOF

# One run: its arguments and its standard input as the README and the tests give them. A mode with
# more than one use runs once per use, named mode#use.
runs_of() {
  case "$1" in
    --solve) echo "--solve|--solve examples/reference_case.json|" ;;
    --export-dxf) echo "--export-dxf|--export-dxf @OUT@/engine.dxf|examples/reference_case.json" ;;
    --auto-eps) echo "--auto-eps|--auto-eps|examples/reference_case.json" ;;
    --reduce-test) echo "--reduce-test|--reduce-test|$out/hotfire.json" ;;
    --ui-capture) echo "--ui-capture|--ui-capture @OUT@/pictures|" ;;
    --studio-capture) echo "--studio-capture|--studio-capture @OUT@/pictures|" ;;
    --flowfield-transient-mp4)
      echo "--flowfield-transient-mp4|--flowfield-transient-mp4 --out @OUT@/t.mp4|"
      echo "--flowfield-transient-mp4#launch|--flowfield-transient-mp4 --launch-video --project examples/solid_rocket_knsb.json --out @OUT@/l.mp4|"
      echo "--flowfield-transient-mp4#burn|--flowfield-transient-mp4 --burn-frames 8 --project examples/solid_rocket_knsb.json --out @OUT@/b.mp4|" ;;
    *) echo "$1|$1|" ;;
  esac
}

run_one() {
  local name="$1" args="$2" input="$3"
  local tag=${name//[^A-Za-z0-9#-]/_}
  tag=${tag#--}
  local home="$out/$tag.home"
  rm -rf "$home"
  mkdir -p "$home/config" "$home/cache" "$home/data" "$home/runtime" "$home/out" "$home/tmp"
  chmod 700 "$home/runtime"
  args=${args//@OUT@/$home/out}
  local limit="true"
  [ -n "$limit_kind" ] && limit="ulimit $limit_kind $limit_kib"
  local pin=""
  [ -n "$cpus" ] && pin="taskset -c $cpus"
  local stdin_file=/dev/null
  if [ -n "$input" ]; then
    stdin_file="$input"
    [ "${input#/}" = "$input" ] && stdin_file="$workdir/$input"
  fi
  (
    cd "$workdir" || exit 1
    export HOME="$home" XDG_CONFIG_HOME="$home/config" XDG_CACHE_HOME="$home/cache" \
      XDG_DATA_HOME="$home/data" XDG_RUNTIME_DIR="$home/runtime" TMPDIR="$home/tmp" \
      QT_QPA_PLATFORM=offscreen
    # The bound outside the limit, so that the limit holds the program alone.
    # shellcheck disable=SC2086
    timeout -k 10 "$bound" bash -c "$limit && exec $pin \"\$0\" \"\$@\"" "$program" $args \
      <"$stdin_file" >"$out/$tag.out" 2>"$out/$tag.err"
    echo $? >"$out/$tag.rc"
  )
  local last_out last_err
  last_out=$(grep -v '^[[:space:]]*$' "$out/$tag.out" | tail -n 1 | cut -c1-160)
  last_err=$(grep -v '^[[:space:]]*$' "$out/$tag.err" | tail -n 1 | cut -c1-160)
  # Paths in the run's own home read alike from run to run.
  last_out=${last_out//$home/<home>}
  last_err=${last_err//$home/<home>}
  local left
  left=$(find "$home/tmp" -mindepth 1 -maxdepth 1 | wc -l)
  printf '%s\t%s\t%s\t%s\t%s\t%s\n' "$name" "${limit_kind:-none} ${limit_kib}" "$(cat "$out/$tag.rc")" "$left" \
    "$last_out" "$last_err" >"$out/$tag.row"
  rm -rf "$home"
}

list="$out/runs.txt"
: >"$list"
for mode in "${modes[@]}"; do
  if [ "$repeat" -le 1 ]; then
    runs_of "$mode" >>"$list"
  else
    # Each run of a mode named mode@k, so that each has a home and logs of its own.
    for k in $(seq "$repeat"); do
      runs_of "$mode" | sed "s/^\([^|]*\)|/\1@$k|/" >>"$list"
    done
  fi
done

export -f run_one
export out workdir program bound limit_kind limit_kib cpus
count=0
while IFS='|' read -r name args input; do
  run_one "$name" "$args" "$input" &
  count=$((count + 1))
  if [ "$count" -ge "$jobs" ]; then
    wait -n
    count=$((count - 1))
  fi
done <"$list"
wait

{
  printf 'mode\tlimit\texit\tscratch left\tlast line of standard output\tlast line of standard error\n'
  while IFS='|' read -r name _ _; do
    tag=${name//[^A-Za-z0-9#-]/_}
    tag=${tag#--}
    cat "$out/$tag.row"
  done <"$list"
} >"$out/table.tsv"
column -t -s $'\t' "$out/table.tsv" 2>/dev/null || cat "$out/table.tsv"
if [ "$repeat" -gt 1 ]; then
  echo
  printf '%5s  %-30s %5s  %s\n' runs mode exit "last line (of standard output, else of standard error)"
  # Tabs with nothing between them are an empty field to awk, where read would run them together.
  tail -n +2 "$out/table.tsv" |
    awk -F'\t' '{ sub(/@[0-9]+$/, "", $1); print $1 "\t" $3 "\t" ($5 != "" ? $5 : "(standard error) " $6) }' |
    sort | uniq -c | while read -r count rest; do
    IFS=$'\t' read -r mode code last <<<"$rest"
    flag=
    if [ "$code" -eq 124 ] || [ "$code" -eq 137 ]; then flag="  <- WAITED"; elif [ "$code" -ge 128 ]; then flag="  <- CRASHED"; fi
    printf '%5s  %-30s %5s  %s%s\n' "$count" "$mode" "$code" "${last:0:110}" "$flag"
  done
fi
echo "logs and table: $out" >&2
