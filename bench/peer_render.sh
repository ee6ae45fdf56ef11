#!/usr/bin/env bash
# Renders every Tango icon at SIZE x SIZE with `kivosvg render` and with
# `rsvg-convert`, each as a whole process, in the same run; prints the total
# time and the peak memory of each and the ratio of the totals.
#   bench/peer_render.sh [BUILD_DIR] [SIZE]
set -euo pipefail
build=${1:-build}
size=${2:-256}
icons=/usr/share/icons/Tango/scalable
host="$build/kivosvg"
[ -x "$host" ] || { echo "no $host: build first (make build)" >&2; exit 2; }
command -v rsvg-convert >/dev/null || { echo "rsvg-convert is missing (scripts/install-deps.sh)" >&2; exit 2; }
[ -x /usr/bin/time ] || { echo "/usr/bin/time is missing (scripts/install-deps.sh)" >&2; exit 2; }

mapfile -t files < <(find "$icons" -name '*.svg' | sort)
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT

# run NAME COMMAND...: times every file through the command; {} is the file.
run() {
    local name=$1; shift
    local peak=0 failed=0 start end kib
    start=$(date +%s.%N)
    for f in "${files[@]}"; do
        local args=("${@//\{\}/$f}")
        if ! /usr/bin/time -f %M -o "$out/mem" "${args[@]}" >/dev/null 2>&1; then failed=$((failed + 1)); fi
        kib=$(tail -n 1 "$out/mem")
        [[ $kib =~ ^[0-9]+$ ]] && [ "$kib" -gt "$peak" ] && peak=$kib
    done
    end=$(date +%s.%N)
    total=$(echo "$end - $start" | bc -l)
    printf '%-13s %4d files, %3d failed, total %8.2f s, peak %7d KiB\n' "$name" "${#files[@]}" "$failed" "$total" "$peak"
    eval "${name//-/_}_total=$total"
}

run kivosvg "$host" render {} -o "$out/k.png" -w "$size" -h "$size"
run rsvg-convert rsvg-convert -w "$size" -h "$size" {} -o "$out/r.png"
printf 'ratio kivosvg / rsvg-convert: %.3f\n' "$(echo "$kivosvg_total / $rsvg_convert_total" | bc -l)"
