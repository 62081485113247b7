# What the benchmark scripts share; sourced by them, never run on its own.
#
# bench_start NAME BUILD PROGRAM...: sets `build` (BUILD, default build, as an
#   absolute path), `top` (the checkout), `runs` (RUNS, default 3) and `tmp`
#   (a new folder under TMPDIR or /tmp, removed when the script exits), and
#   fails unless each PROGRAM is in BUILD/bin.
# bench_needs TOOL...: fails unless each TOOL is on the PATH.
# make_suite DIR PROPERTIES OWNERS RECEIPTS KIND...: the CSV files of a
#   generated suite in DIR/csv (seed 1, receipts monthly from 2020-01), the
#   suite laid out in DIR as the demo's, and the record files of each KIND
#   (properties, owners, receipts) imported.
# seconds COMMAND...: runs it and prints its wall time in seconds.
# median: the median of the numbers read, one a line.

bench_fail() {
  echo "$bench_name: $*" >&2
  exit 1
}

bench_start() {
  bench_name=$1
  build=$(cd "${2:-build}" && pwd)
  shift 2
  top=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
  runs=${RUNS:-3}
  [[ "$runs" =~ ^[1-9][0-9]*$ ]] || bench_fail "RUNS must be a positive number"
  local program
  for program; do
    [[ -x "$build/bin/$program" ]] || bench_fail "no $build/bin/$program"
  done
  tmp=$(mktemp -d "${TMPDIR:-/tmp}/$bench_name.XXXXXX")
  trap 'rm -rf "$tmp"' EXIT
}

bench_needs() {
  local tool
  for tool; do
    command -v "$tool" >/dev/null || bench_fail "$tool is needed (scripts/install-deps --bench)"
  done
}

make_suite() {
  local dir=$1 properties=$2 owners=$3 receipts=$4
  shift 4
  mkdir -p "$dir/csv"
  "$build/bin/qavdata" generate --seed 1 --properties "$properties" --owners "$owners" \
    --receipts "$receipts" --start 2020-01 "$dir/csv" >/dev/null
  "$top/scripts/lay-out-suite" "$build" "$dir"
  local kind
  for kind; do
    QAVROOT="$dir/root/" "$build/bin/qavdata" import "$kind" "$dir/csv/$kind.csv" >/dev/null
  done
}

seconds() {
  local start=$EPOCHREALTIME
  "$@"
  local end=$EPOCHREALTIME
  awk -v s="$start" -v e="$end" 'BEGIN { printf "%.3f\n", e - s }'
}

median() { sort -g | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }
