#!/usr/bin/env bash
# Runs every mode option of the program's mode table under one memory limit and tabulates how each
# ended: its exit code and time, the fault signals it met (traced, since the program's own fault
# handler turns a fault near the limit into its memory ending), the scratch it left, the [PASS]
# lines it printed where its memory had run out, lines that other libraries wrote into its output,
# and its last line of standard output and of standard error.
# A developer check, not run by CI: a full sweep takes an hour or more.
#
#   tools/memory-sweep.sh -v 300000            # address-space limit in KiB (ulimit -v)
#   tools/memory-sweep.sh -d 102400 -c 9-11    # data limit in KiB (ulimit -d), pinned to cores 9-11
#   tools/memory-sweep.sh -v 300000 --slice-selftest --fin-outline-selftest   # only these modes
#   tools/memory-sweep.sh -v 120000 --solve --flowfield-transient-mp4   # with the moon-port runs
#   tools/memory-sweep.sh -d 102400 -n 10 -j 2 --ui-capture --studio-capture --studio-selftest \
#     --slice-selftest --new-project-selftest --vehicle-first-selftest --compare-selftest \
#     --fin-outline-selftest                   # the window drivers, ten runs each, tallied
#
# Options: -v KIB or -d KIB (the limit; none: no limit), -c CPUS (taskset list), -t SECONDS (one
# bound for every run, in place of each mode's own, below), -j JOBS (runs at a time, 1 by default),
# -n RUNS (runs of each mode, 1 by default; with more, a tally of how the runs of each mode ended
# follows the table, a wait or a signal flagged), -b PROGRAM (default build/app/thrustloom), -w
# FOLDER (the working folder, default build/, which holds examples/ and validation_cases/), -o
# FOLDER (where the logs and the tables go, default a new temporary folder).
#
# Each run gets a home and XDG folders of its own, the offscreen platform, its outputs in a folder
# of its own, a temporary folder of its own and a working folder of its own: links to every entry
# of the working folder, so that what a run leaves there is its own. The table counts what each
# run left in its temporary folder ("tmp"), in its working folder ("work") and, as scratch names,
# beside its outputs ("out"); a line after the table names whatever the runs wrote into the linked
# folders themselves. A new home for every run also means a font cache built anew, which is where a
# first run meets a limit.
#
# Each mode has a bound that fits it (mode_bound below: room beyond its longest run with no limit
# on three shared cores); exit codes 124 and 137 in the table are the bound, 128+n a signal. The
# bound and the trace sit outside the limit, so that the limit holds the program alone: the traced
# shell sets it and hands over to the program by exec, and neither timeout nor strace is under it.
# The trace is strace's (strace -f, signals SIGSEGV, SIGABRT and SIGBUS only, no system calls);
# without strace the script says so and the signal column reads "untraced".
#
# Three runs take the moon-port motor (tests/app/cli/fixtures/moon_port_knsb.json: the solid
# example with its bore 4 mm off the axis), the one solid input whose burn-back grid is what runs
# out first under a limit, in its memory and in its workers' stacks: --solve#moon, and the launch
# and burn videos --flowfield-transient-mp4#moon-launch and #moon-burn. Each ends in its mode's
# memory form where the grid ran out, never as input refused or as a motor to solve first.
#
# "PASS mem/after": [PASS] lines that themselves say the memory ran out, and [PASS] lines printed
# after the run first said so. "foreign": the first line of standard error that another library or
# runtime wrote (the OpenMP and OpenCL runtimes, Fontconfig, the encoders, the C++ runtime, Qt's
# own warnings, a sanitizer), with the count of such lines. "flowfield capture": the inlet mass
# flow of the result file a Flowfield Studio capture wrote, which tells the engine it pictured.
set -u

here=$(cd "$(dirname "$0")/.." && pwd)
limit_kind=""
limit_kib=""
cpus=""
bound=""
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
    -h) sed -n '/^set -u$/q;2,$p' "$0"; exit 0 ;;
    --*) break ;;
    *) echo "memory-sweep: unknown argument $1" >&2; exit 1 ;;
  esac
done
program=$(cd "$(dirname "$program")" && pwd)/$(basename "$program")
[ -x "$program" ] || { echo "memory-sweep: no program at $program" >&2; exit 1; }
workdir=$(cd "$workdir" && pwd) || { echo "memory-sweep: no working folder $workdir" >&2; exit 1; }
[ -n "$out" ] || out=$(mktemp -d "${TMPDIR:-/tmp}/memory-sweep.XXXXXX")
mkdir -p "$out"
out=$(cd "$out" && pwd)

# The tracer, where it is installed and may trace here.
traced=0
if ! command -v strace >/dev/null 2>&1; then
  echo "memory-sweep: strace is not installed (THLM_DEV_TOOLS=1 bash tools/install-deps.sh installs it):" \
    "fault signals that the program's own handler turns into its memory ending cannot be seen," \
    "and the signal column reads \"untraced\"." >&2
elif ! strace -f -q -e trace=none -o /dev/null true 2>/dev/null; then
  echo "memory-sweep: strace cannot trace here (ptrace refused): the signal column reads \"untraced\"." >&2
else
  traced=1
fi

# The modes: those named after the options, else every row of the mode table.
if [ $# -gt 0 ]; then
  modes=("$@")
else
  mapfile -t modes < <(sed -n 's/^ *{"\(--[a-z0-9-]*\)", run.*/\1/p' "$here/app/cli/cli_modes.cpp")
fi
[ ${#modes[@]} -gt 0 ] || { echo "memory-sweep: no modes found in the mode table" >&2; exit 1; }

# The moon-port motor of the memory tests.
moon="$here/tests/app/cli/fixtures/moon_port_knsb.json"
[ -f "$moon" ] || { echo "memory-sweep: no moon-port fixture at $moon" >&2; exit 1; }

cat > "$out/hotfire.json" <<'EOF'
{"oxidizer":"NTO","fuel":"Aerozine50","chamberPressurePa":841160.3898,"totalMassFlowKgS":5.2983,
 "mixtureRatio":1.6,"throatAreaM2":0.0102858}
EOF

# One run: its arguments and its standard input as the README and the tests give them. A mode with
# more than one use runs once per use, named mode#use.
runs_of() {
  case "$1" in
    --solve)
      echo "--solve|--solve examples/reference_case.json|"
      echo "--solve#moon|--solve $moon|" ;;
    --export-dxf) echo "--export-dxf|--export-dxf @OUT@/engine.dxf|examples/reference_case.json" ;;
    --auto-eps) echo "--auto-eps|--auto-eps|examples/reference_case.json" ;;
    --reduce-test) echo "--reduce-test|--reduce-test|$out/hotfire.json" ;;
    --ui-capture) echo "--ui-capture|--ui-capture @OUT@/pictures|" ;;
    --studio-capture) echo "--studio-capture|--studio-capture @OUT@/pictures|" ;;
    --flowfield-transient-mp4)
      echo "--flowfield-transient-mp4|--flowfield-transient-mp4 --out @OUT@/t.mp4|"
      echo "--flowfield-transient-mp4#launch|--flowfield-transient-mp4 --launch-video --project examples/solid_rocket_knsb.json --out @OUT@/l.mp4|"
      echo "--flowfield-transient-mp4#burn|--flowfield-transient-mp4 --burn-frames 8 --project examples/solid_rocket_knsb.json --out @OUT@/b.mp4|"
      echo "--flowfield-transient-mp4#moon-launch|--flowfield-transient-mp4 --launch-video --project $moon --out @OUT@/l.mp4|"
      echo "--flowfield-transient-mp4#moon-burn|--flowfield-transient-mp4 --burn-frames 8 --project $moon --out @OUT@/b.mp4|" ;;
    *) echo "$1|$1|" ;;
  esac
}

# The bound of a run in seconds: room beyond the longest the mode has taken with no limit on three
# shared cores (the named ones below; every other mode took under two minutes, most a few seconds).
# A run under a limit may take longer than one without, where the limit leaves room for fewer
# worker threads.
mode_bound() {
  if [ -n "$bound" ]; then
    echo "$bound"
    return
  fi
  # The mode itself, without the use (#launch) or the run (@3) its name may carry.
  case "${1%%[#@]*}" in
    --validate-suite) echo 5400 ;;  # 462 s, and 17 minutes on a busy eight-core machine
    --ui-capture) echo 1800 ;;      # 347 to 716 s
    # Up to 268 s (the large-solve ladder), 240 s (the throat study), 127 s (the burn video).
    --flowfield-large-solve-ladder | --flowfield-transient-throat-study | --flowfield-transient-ladder | \
      --flowfield-transient-mp4) echo 1200 ;;
    *) echo 600 ;;
  esac
}

# What a run's output says where memory ran out, in the program's words and the C++ runtime's.
memory_words='ran out|out of memory|more memory|bad_alloc|could not allocate'
# Lines of standard error that are not the program's: its libraries and runtimes speaking.
foreign_words='^(OMP: |libgomp|Fontconfig|pocl|\[?(lib)?x26[45]|\[(h264|hevc|libx26[45]|mp4|mov)|terminate called|QThread|QPainter|QImage|QPixmap|QLockFile|Could not remove our own lock file|qt\.|Qt |QStandardPaths|MESA|libEGL|==[0-9]+==|AddressSanitizer|UndefinedBehaviorSanitizer|[^ ]*runtime error:)'

run_one() {
  local name="$1" args="$2" input="$3"
  local tag=${name//[^A-Za-z0-9#@-]/_}
  tag=${tag#--}
  local home="$out/$tag.home"
  rm -rf "$home"
  mkdir -p "$home/config" "$home/cache" "$home/data" "$home/runtime" "$home/out" "$home/tmp" "$home/work"
  chmod 700 "$home/runtime"
  # The working folder's entries as links: a run reads examples/ and validation_cases/ through them,
  # and whatever else appears in its working folder is its own.
  local entry
  for entry in "$workdir"/* "$workdir"/.[!.]*; do
    [ -e "$entry" ] || [ -L "$entry" ] || continue
    ln -s "$entry" "$home/work/"
  done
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
  local trace=()
  [ "$traced" = 1 ] && trace=(strace -f -q -e trace=none -e "signal=SIGSEGV,SIGABRT,SIGBUS" -o "$out/$tag.trace")
  local run_bound
  run_bound=$(mode_bound "$name")
  local started ended
  started=$(date +%s)
  (
    cd "$home/work" || exit 1
    export HOME="$home" XDG_CONFIG_HOME="$home/config" XDG_CACHE_HOME="$home/cache" \
      XDG_DATA_HOME="$home/data" XDG_RUNTIME_DIR="$home/runtime" TMPDIR="$home/tmp" \
      QT_QPA_PLATFORM=offscreen
    # The bound and the tracer outside the limit: the traced shell sets it and execs the program.
    # shellcheck disable=SC2086
    timeout -k 10 "$run_bound" "${trace[@]}" bash -c "$limit && exec $pin \"\$0\" \"\$@\"" "$program" $args \
      <"$stdin_file" >"$out/$tag.out" 2>"$out/$tag.err"
    echo $? >"$out/$tag.rc"
  ) 2>"$out/$tag.shell"
  ended=$(date +%s)
  local last_out last_err
  last_out=$(grep -v '^[[:space:]]*$' "$out/$tag.out" | tail -n 1 | cut -c1-160)
  # Less the offscreen platform's notes on window calls it leaves out, which say nothing of the run.
  last_err=$(grep -v -e '^[[:space:]]*$' -e '^This plugin does not support ' "$out/$tag.err" | tail -n 1 | cut -c1-160)
  # Paths in the run's own home read alike from run to run.
  last_out=${last_out//$home/<home>}
  last_err=${last_err//$home/<home>}
  local signals="untraced"
  if [ "$traced" = 1 ]; then
    signals=$(grep -oE -- '--- SIG(SEGV|ABRT|BUS) ' "$out/$tag.trace" 2>/dev/null | sort | uniq -c |
      awk '{ printf "%s%s x%s", (NR > 1 ? ", " : ""), $3, $1 }')
    [ -n "$signals" ] || signals="none"
  fi
  local left_tmp left_work left_out
  left_tmp=$(find "$home/tmp" -mindepth 1 -maxdepth 1 | wc -l)
  left_work=$(find "$home/work" -mindepth 1 -maxdepth 1 ! -type l | wc -l)
  left_out=$(find "$home/out" -name '*.thlm-*' | wc -l)
  find "$home/tmp" "$home/work" -mindepth 1 -maxdepth 1 ! -type l >"$out/$tag.left" 2>/dev/null
  find "$home/out" -name '*.thlm-*' >>"$out/$tag.left" 2>/dev/null
  local pass_memory pass_after
  pass_memory=$(grep -F '[PASS]' "$out/$tag.out" | grep -ciE "$memory_words")
  pass_after=$(awk -v words="$memory_words" 'tolower($0) ~ words { seen = 1 } seen && /\[PASS\]/ { n++ } END { print n + 0 }' \
    "$out/$tag.out")
  local foreign_count foreign_first
  foreign_count=$(grep -cE "$foreign_words" "$out/$tag.err")
  foreign_first=$(grep -m 1 -E "$foreign_words" "$out/$tag.err")
  foreign_first=${foreign_first//$home/<home>}
  local foreign="none"
  [ "$foreign_count" -gt 0 ] && foreign="$foreign_count: ${foreign_first:0:80}"
  # The engine a Flowfield Studio capture wrote its pictures for, read from its result file: the
  # default engine's inlet takes about 4.9 kg/s, where a motor's left over from an earlier step
  # takes a few hundred grams.
  local flowfield="-"
  local capture
  capture=$(find "$home/out" -name flowfield_capture_result.json 2>/dev/null | head -n 1)
  if [ -n "$capture" ]; then
    flowfield="inlet $(grep -oE '"inlet_mass_flow_kg_s": *[-0-9.eE+]+' "$capture" | grep -oE '[-0-9.eE+]+$') kg/s"
  elif [ -n "$(find "$home/out" -name 'flowfield_*' 2>/dev/null | head -n 1)" ]; then
    flowfield="pictures, no result file"
  fi
  printf '%s\t%s\t%s\t%s\t%s\t%s\t%s\t%s\t%s\t%s\t%s\t%s\t%s\t%s\n' "$name" "${limit_kind:-none} ${limit_kib}" \
    "$(cat "$out/$tag.rc")" "$((ended - started))/$run_bound" "$signals" "$left_tmp" "$left_work" "$left_out" \
    "$pass_memory/$pass_after" "$foreign" "$last_out" "$last_err" "$flowfield" "$tag" >"$out/$tag.row"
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

# What the runs write into the linked folders of the working folder is seen against this stamp.
stamp="$out/started"
: >"$stamp"
export -f run_one mode_bound
export out workdir program bound limit_kind limit_kib cpus traced memory_words foreign_words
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

header=(mode limit exit "s/bound" signals tmp work out "PASS mem/after" foreign "last line of standard output"
  "last line of standard error" "flowfield capture")
{
  (IFS=$'\t'; echo "${header[*]}")
  while IFS='|' read -r name _ _; do
    tag=${name//[^A-Za-z0-9#@-]/_}
    tag=${tag#--}
    cut -f1-13 "$out/$tag.row"
  done <"$list"
} >"$out/table.tsv"
# The same table in Markdown, for a note: pipes in the texts escaped, empty cells left empty.
awk -F'\t' '{
  line = "|"
  for (i = 1; i <= NF; i++) { cell = $i; gsub(/\|/, "\\|", cell); line = line " " cell " |" }
  print line
  if (NR == 1) { rule = "|"; for (i = 1; i <= NF; i++) rule = rule " --- |"; print rule }
}' "$out/table.tsv" >"$out/table.md"
column -t -s $'\t' "$out/table.tsv" 2>/dev/null || cat "$out/table.tsv"
# Whatever the runs wrote into the working folder's own folders, through the links.
written=$(find "$workdir/examples" "$workdir/validation_cases" -newer "$stamp" 2>/dev/null)
if [ -n "$written" ]; then
  echo
  echo "written into the working folder's own folders during the sweep:"
  echo "$written"
fi
if [ "$repeat" -gt 1 ]; then
  echo
  printf '%5s  %-34s %5s  %s\n' runs mode exit "last line (of standard output, else of standard error)"
  # Tabs with nothing between them are an empty field to awk, where read would run them together.
  tail -n +2 "$out/table.tsv" |
    awk -F'\t' '{ sub(/@[0-9]+$/, "", $1); print $1 "\t" $3 "\t" $5 "\t" ($11 != "" ? $11 : "(standard error) " $12) }' |
    sort | uniq -c | while read -r count rest; do
    IFS=$'\t' read -r mode code signals last <<<"$rest"
    flag=
    if [ "$code" -eq 124 ] || [ "$code" -eq 137 ]; then
      flag="  <- WAITED"
    elif [ "$code" -ge 128 ]; then
      flag="  <- CRASHED"
    elif [ "$signals" != none ] && [ "$signals" != untraced ]; then
      flag="  <- $signals"
    fi
    printf '%5s  %-34s %5s  %s%s\n' "$count" "$mode" "$code" "${last:0:110}" "$flag"
  done
fi
echo "logs and tables (table.tsv, table.md): $out" >&2
