#!/bin/bash
# The room rule of the library: core, then fast_transform, then wavelets,
# then solvers, then the host layer mex; a room includes only its own
# headers and those of rooms below it. Also: no host header below mex; no
# member of Vantel defined outside wavelets/ but the two solver methods in
# solvers/; no thread limit defined, or written as a literal, outside the
# thread policy (core/thread_policy.h).
# Prints every breach and fails when there is one.
# Usage: check-layers.sh [root]   (default: the checkout this script is in)
root=$(cd "${1:-$(dirname "$0")/../..}" && pwd)
cd "$root" || exit 2
rank_of() {
    case "$1" in
        core/*) echo 0 ;;
        fast_transform/*) echo 1 ;;
        wavelets/*) echo 2 ;;
        solvers/*) echo 3 ;;
        mex/*) echo 4 ;;
        *) echo 9 ;;
    esac
}
failures=0
breach() {
    echo "$1"
    failures=$((failures + 1))
}
sources=$(find core fast_transform wavelets solvers mex -type f \( -name '*.h' -o -name '*.cpp' -o -name '*.cc' \) | sort)
for file in $sources; do
    from=$(rank_of "$file")
    dir=$(dirname "$file")
    while IFS=: read -r line target; do
        # Relative to the including file, or to the root (the host layer's
        # form).
        if [ -e "$dir/$target" ]; then
            resolved=$(realpath -m --relative-to=. "$dir/$target")
        else
            resolved=$(realpath -m --relative-to=. "$target")
        fi
        # Neither: a header of the host or of the build (help texts).
        [ -e "$resolved" ] || continue
        to=$(rank_of "$resolved")
        if [ "$to" -gt "$from" ]; then
            breach "$file:$line: includes \"$target\" ($resolved), a room above its own"
        fi
    done < <(grep -n '^[[:space:]]*#[[:space:]]*include[[:space:]]*"' "$file" | sed 's/^\([0-9]*\):.*"\([^"]*\)".*/\1:\2/')
done
# Host headers: MEX, the matrix library and Octave's own, only in mex/.
while read -r hit; do
    breach "$hit: a host header below mex/"
done < <(grep -nE '^[[:space:]]*#[[:space:]]*include[[:space:]]*[<"](mex\.h|matrix\.h|octave/)' \
             core/* fast_transform/* wavelets/* solvers/*)
# Members of Vantel: defined in wavelets/, but the two solvers in solvers/.
while read -r hit; do
    case "$hit" in
        solvers/*Vantel::analysisThresholding\(*|solvers/*Vantel::analysisInversion\(*) ;;
        *) breach "$hit: a member of Vantel defined outside wavelets/" ;;
    esac
done < <(grep -nE '^[A-Za-z].*(^|[^:A-Za-z_])Vantel::~?[A-Za-z_]+[[:space:]]*\(' \
             $(find core fast_transform solvers mex -type f) | grep -vE '^[^:]*:[0-9]+:[[:space:]]*//')
# Thread limits: defined in core/thread_policy.h alone, never a literal in
# a sharing of work.
policy=core/thread_policy.h
while read -r hit; do
    case "$hit" in
        "$policy":*) ;;
        *) breach "$hit: a thread limit outside $policy" ;;
    esac
done < <(grep -nE '(PARALLEL_[A-Z_]*|[A-Z_]*PARTS_PER_THREAD|[A-Z_]*PER_WORKER|MAX_THREADS|THREAD_COUNT_[A-Z_]*)[[:space:]]*=[^=]|"VANTEL_NUM_THREADS"|sharedParts\([^;]*,[[:space:]]*[0-9]|[0-9][[:space:]]*\*[[:space:]]*(workers|threads)\b' \
             $(find core fast_transform wavelets solvers mex -type f))
if [ "$failures" -gt 0 ]; then
    echo "$failures breach(es) of the room rule"
    exit 1
fi
echo "room rule kept"
