#!/usr/bin/env bash
# vantelDenoise beside scikit-image's non-local means, cycle-spun
# BayesShrink and total variation, on sample photographs at sigma 10, 20
# and 30 in one run: mean PSNR per method and sigma, and the time on one
# 512 x 512 photograph.
#   bench/denoise_peers.sh BUILD [IMAGES [SEEDS]]
set -euo pipefail
build=${1:-build}
images=${2:-}
images=${images:-astronaut,brick,camera,chelsea,coffee,coins,grass,gravel,moon,rocket,motorcycle_left,page,hubble_deep_field,ihc}
seeds=${3:-11}
python=/usr/bin/python3
octave=${OCTAVE:-octave-cli --norc --no-history}
here=$(cd "$(dirname "$0")" && pwd)
folder=$(mktemp -d)
trap 'rm -rf "$folder"' EXIT
"$python" "$here/denoise_peers.py" prepare "$folder" "$images" 10,20,30 "$seeds"
first=$(echo "$seeds" | cut -d, -f1)
"$python" "$here/denoise_peers.py" peers "$folder" "case_camera_20_$first.mat" 2> >(grep -v 'dask\|return func' >&2)
$octave --quiet --eval "addpath('$(cd "$build" && pwd)/toolbox', '$here'); denoise_photographs('$folder', 'case_camera_20_$first.mat');"
echo "git commit $(git -C "$here" rev-parse --short HEAD), $(nproc) cores"
