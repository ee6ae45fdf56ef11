#!/usr/bin/env bash
# Renders every Tango icon and the generated files with two builds of the
# host and compares the pictures pixel for pixel (the PNG files may be
# encoded differently); prints each file that differs and a summary. Exit
# status 1 when anything differs.
#   bench/compare_rows.sh BEFORE_DIR AFTER_DIR [SIZE...]   (64 256 1024 by default)
# Each DIR holds a kivosvg host beside its libraries (a build folder, or a
# copy of one made before a change); each host runs with its own folder's
# libraries first. The pictures are compared by AFTER_DIR's bench/png_same,
# or by the one of the build folder beside this script's folder.
set -euo pipefail
before=${1:?usage: bench/compare_rows.sh BEFORE_DIR AFTER_DIR [SIZE...]}
after=${2:?usage: bench/compare_rows.sh BEFORE_DIR AFTER_DIR [SIZE...]}
shift 2
sizes=("$@")
[ ${#sizes[@]} -gt 0 ] || sizes=(64 256 1024)
for d in "$before" "$after"; do
    [ -x "$d/kivosvg" ] || { echo "no $d/kivosvg" >&2; exit 2; }
done
same="$after/bench/png_same"
[ -x "$same" ] || same="$(dirname "$0")/../build/bench/png_same"
[ -x "$same" ] || { echo "no png_same in $after/bench or build/bench: build first (make build)" >&2; exit 2; }
same=$(realpath "$same")

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
"$(dirname "$0")/generated_files.sh" "$work/gen"

# One line a job: FILE WIDTH HEIGHT MODE.
jobs="$work/jobs"
for size in "${sizes[@]}"; do
    find /usr/share/icons/Tango/scalable -name '*.svg' | sort | sed "s|\$| $size $size fit|"
done > "$jobs"
echo "$work/gen/shapes.svg 500 500 fit" >> "$jobs"
echo "$work/gen/one_square.svg 640 480 exact" >> "$jobs"
echo "$work/gen/grouped.svg 500 500 fit" >> "$jobs"

# compare FILE WIDTH HEIGHT MODE: renders with both hosts; prints the job
# when the pictures or the exit statuses differ.
compare() {
    local file=$1 width=$2 height=$3 mode=$4 tag
    tag=$(echo "$file $width $height $mode" | md5sum | cut -c1-12)
    local a="$work/$tag.before.png" b="$work/$tag.after.png" ra=0 rb=0
    LD_LIBRARY_PATH="$before" "$before/kivosvg" render "$file" -o "$a" -w "$width" -h "$height" --mode "$mode" \
        >/dev/null 2>&1 || ra=$?
    LD_LIBRARY_PATH="$after" "$after/kivosvg" render "$file" -o "$b" -w "$width" -h "$height" --mode "$mode" \
        >/dev/null 2>&1 || rb=$?
    if [ "$ra" != "$rb" ] || { [ "$ra" = 0 ] && ! "$same" "$a" "$b" 2>/dev/null; }; then
        echo "DIFFERS: $file at $width x $height ($mode): exit $ra / $rb"
    fi
    rm -f "$a" "$b"
}
export -f compare
export before after work same

total=$(wc -l < "$jobs")
differ=$(xargs -P "${JOBS:-4}" -L 1 bash -c 'compare "$@"' _ < "$jobs" | tee "$work/differ" | wc -l)
cat "$work/differ"
echo "compared $total renderings: $differ differ"
[ "$differ" -eq 0 ]
