#!/usr/bin/env bash
# Times `kivosvg render` against `rsvg-convert`, each as a whole process, in
# the same run, and prints the ratios with the peak memory of each:
#   1. every Tango icon at SIZE x SIZE (the total of each tool, the median of
#      RUNS rounds, each round the two tools one after the other);
#   2. generated files of 100,000 shapes at 500 x 500, each beside a bare
#      libxml2 parse of it (`xmllint --noout`): one of loose shapes, and one
#      in groups of 100 with group transforms and classes; with LARGE=1 also
#      the peak memory on the grouped file's 1,000,000-shape sibling;
#   3. 100,000 rects on one 1 x 1 square at 640 x 480;
#   4. the 50 largest Tango icons at 1024 x 1024, one by one: their total
#      and the files with the highest ratios.
# Single files are run RUNS times (3 unless set) and their median is shown.
#   [LARGE=1] bench/peer_render.sh [BUILD_DIR] [SIZE]
set -euo pipefail
build=${1:-build}
size=${2:-256}
runs=${RUNS:-3}
icons=/usr/share/icons/Tango/scalable
host="$build/kivosvg"
[ -x "$host" ] || { echo "no $host: build first (make build)" >&2; exit 2; }
command -v rsvg-convert >/dev/null || { echo "rsvg-convert is missing (scripts/install-deps.sh)" >&2; exit 2; }
command -v xmllint >/dev/null || { echo "xmllint is missing (libxml2-utils; scripts/install-deps.sh)" >&2; exit 2; }
[ -x /usr/bin/time ] || { echo "/usr/bin/time is missing (scripts/install-deps.sh)" >&2; exit 2; }

out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
"$(dirname "$0")/generated_files.sh" "$out/gen" ${LARGE:+large}

now() { date +%s%N; }
seconds() { echo "scale=3; $1 / 1000000000" | bc -l; }

# use KIND FILE WIDTH HEIGHT [OPTION...]: sets cmd to the tool's command line
# (without a subshell, so that the loops time the tools and little else).
use() {
    local kind=$1 file=$2 width=$3 height=$4
    shift 4
    case $kind in
        kivosvg) cmd=("$host" render "$file" -o "$out/k.png" -w "$width" -h "$height" "$@") ;;
        rsvg) cmd=(rsvg-convert -w "$width" -h "$height" "$file" -o "$out/r.png") ;;
    esac
}

# peak KIND FILE WIDTH HEIGHT [OPTION...]: sets kib to the peak memory of one run.
peak() {
    use "$@"
    /usr/bin/time -f %M -o "$out/mem" "${cmd[@]}" >/dev/null 2>&1 || true
    kib=$(tail -n 1 "$out/mem")
}

# median KIND FILE WIDTH HEIGHT [OPTION...]: sets ns to the median wall time of RUNS runs.
median() {
    local times=() start i
    use "$@"
    for ((i = 0; i < runs; ++i)); do
        start=$(now)
        "${cmd[@]}" >/dev/null 2>&1 || true
        times+=($(($(now) - start)))
    done
    ns=$(printf '%s\n' "${times[@]}" | sort -n | sed -n "$(((runs + 1) / 2))p")
}

echo "== Tango icons at $size x $size (whole set, median of $runs rounds; time without, peak with /usr/bin/time)"
mapfile -t files < <(find "$icons" -name '*.svg' | sort)
# set_time KIND: sets elapsed to the time of one pass over the whole set, and
# failed to the files that failed in it.
set_time() {
    local start f
    failed=0
    start=$(now)
    for f in "${files[@]}"; do
        use "$1" "$f" "$size" "$size"
        "${cmd[@]}" >/dev/null 2>&1 || failed=$((failed + 1))
    done
    elapsed=$(($(now) - start))
}
declare -A rounds fails
for ((i = 0; i < runs; ++i)); do
    for kind in kivosvg rsvg; do
        set_time "$kind"
        rounds[$kind]+="$elapsed "
        fails[$kind]=$failed
    done
done
for kind in kivosvg rsvg; do
    total=$(printf '%s\n' ${rounds[$kind]} | sort -n | sed -n "$(((runs + 1) / 2))p")
    top=0
    for f in "${files[@]}"; do
        peak "$kind" "$f" "$size" "$size"
        [[ $kib =~ ^[0-9]+$ ]] && [ "$kib" -gt "$top" ] && top=$kib
    done
    printf '%-8s %4d files, %3d failed, total %8.2f s, peak %7d KiB\n' "$kind" "${#files[@]}" "${fails[$kind]}" \
        "$(seconds "$total")" "$top"
    eval "tango_$kind=$total"
done
printf 'ratio kivosvg / rsvg-convert: %.3f (target at most 0.35)\n' "$(echo "$tango_kivosvg / $tango_rsvg" | bc -l)"

# generated FILE TITLE TARGETS: the bare parse, then each tool, at 500 x 500.
generated() {
    local file=$1 parse kind
    echo
    echo "== $2 ($(du -h "$file" | cut -f1)) at 500 x 500, median of $runs"
    parse=$(for ((i = 0; i < runs; ++i)); do s=$(now); xmllint --noout "$file"; echo $(($(now) - s)); done | sort -n | sed -n "$(((runs + 1) / 2))p")
    /usr/bin/time -f %M -o "$out/mem" xmllint --noout "$file"
    printf '%-8s %8.2f s, peak %7d KiB\n' xmllint "$(seconds "$parse")" "$(tail -n 1 "$out/mem")"
    for kind in kivosvg rsvg; do
        median "$kind" "$file" 500 500
        peak "$kind" "$file" 500 500
        printf '%-8s %8.2f s, peak %7d KiB, %.2fx the bare parse\n' "$kind" "$(seconds "$ns")" "$kib" \
            "$(echo "$ns / $parse" | bc -l)"
    done
    echo "($3)"
}
generated "$out/gen/shapes.svg" "100,000 shapes" "targets for kivosvg: at most 3.5x the bare parse, at most 150 MB peak"
generated "$out/gen/grouped.svg" "100,000 shapes in groups of 100, with group transforms and classes" \
    "targets for kivosvg: at most 5.0x the bare parse, at most 200 MB peak"

if [ -n "${LARGE:-}" ]; then
    file="$out/gen/grouped_1m.svg"
    echo
    echo "== The grouped file's 1,000,000-shape sibling ($(du -h "$file" | cut -f1)) at 500 x 500, one run each"
    /usr/bin/time -f '%e %M' -o "$out/mem" xmllint --noout "$file"
    read -r secs kib < <(tail -n 1 "$out/mem")
    printf '%-8s %8.2f s, peak %8d KiB\n' xmllint "$secs" "$kib"
    for kind in kivosvg rsvg; do
        use "$kind" "$file" 500 500
        /usr/bin/time -f '%e %M' -o "$out/mem" "${cmd[@]}" >/dev/null 2>&1 || true
        read -r secs kib < <(tail -n 1 "$out/mem")
        printf '%-8s %8.2f s, peak %8d KiB\n' "$kind" "$secs" "$kib"
    done
    echo "(target for kivosvg: at most 2 GB peak)"
fi

echo
echo "== 100,000 rects on one 1 x 1 square at 640 x 480, median of $runs"
for kind in kivosvg rsvg; do
    median "$kind" "$out/gen/one_square.svg" 640 480 --mode exact
    peak "$kind" "$out/gen/one_square.svg" 640 480 --mode exact
    printf '%-8s %8.2f s, peak %7d KiB\n' "$kind" "$(seconds "$ns")" "$kib"
done
echo "(target for kivosvg: under 3 s)"

echo
echo "== The 50 largest Tango icons at 1024 x 1024, median of $runs each"
mapfile -t largest < <(find "$icons" -name '*.svg' -printf '%s %p\n' | sort -rn | head -n 50 | cut -d' ' -f2-)
sum_k=0 sum_r=0
ratios=()
for f in "${largest[@]}"; do
    median kivosvg "$f" 1024 1024
    k=$ns
    median rsvg "$f" 1024 1024
    r=$ns
    sum_k=$((sum_k + k))
    sum_r=$((sum_r + r))
    ratios+=("$(echo "$k / $r" | bc -l) ${f#"$icons"/} $k $r")
done
echo "the highest ratios:"
printf '%s\n' "${ratios[@]}" | sort -rn | head -n 5 | while read -r ratio name k r; do
    printf '  %-46s kivosvg %6.3f s, rsvg-convert %6.3f s, ratio %.2f\n' "$name" "$(seconds "$k")" "$(seconds "$r")" \
        "$ratio"
done
printf 'total of %d: kivosvg %.2f s, rsvg-convert %.2f s, ratio %.3f (target at most 0.30)\n' "${#largest[@]}" \
    "$(seconds "$sum_k")" "$(seconds "$sum_r")" "$(echo "$sum_k / $sum_r" | bc -l)"
