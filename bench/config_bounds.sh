#!/usr/bin/env bash
# The analysis of one full-size generated chamber on one core with each configuration key at
# the bound the configuration reader accepts, against the default configuration's time.
#   bench/config_bounds.sh [BUILD_DIR] [CORE] [KEY=VALUE ...]
# Without KEY=VALUE pairs every bound of the table below is run. Prints per case the time, the
# peak memory, the ratio to the default time and the exit status; a case beyond ten times the
# default time is marked "SLOW".
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${1:-$root/build}"
core="${2:-0}"
shift $(($# < 2 ? $# : 2))

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
"$build/tools/chambergen/vexor-chambergen" --out "$work" >/dev/null
image="$work/gen_A1_1.tif"

# The largest accepted value of each key (the droplet-relative radii at the generated chamber's
# 126 um droplets at 6.75 um per pixel, 18.67 pixels: 256 pixels are 13.71 diameters).
bounds=(
  m_chip_gaussian_sigma=256
  m_boundary_erosion_drop_nb=13.7
  m_artefact_dilatation_drop_nb=13.7
  m_erode_before_segmentation=true,m_maxima_detection_erosion_size=65536
  m_segmentation_sigma=256
  m_segmentation_radius=127
  m_segmentation_preprocessing_enabled=true,m_segmentation_preprocessing_sigma=256
  m_segmentation_preprocessing_enabled=true,m_segmentation_preprocessing_smoothing_enabled=true,m_segmentation_preprocessing_smoothing_sigma=256
  m_pretreatment_gaussian_sigma=128
  m_number_of_kmeans_iterations_for_background_thresholding=12
  m_number_of_kmeans_iterations_for_background_thresholding=48,m_kmeans_down_sampling=4
  m_number_of_kmeans_iterations_for_background_thresholding=100,m_kmeans_down_sampling=9
  m_number_of_kmeans_iterations_for_background_thresholding=100,m_kmeans_down_sampling=64
  m_coalescences_removal_radius=64
  m_internal_regularity_radius_percentage=6.85
  m_external_regularity_radius_percentage=13.7
  m_external_regularity_log_size=513,m_external_regularity_log_std=256
  m_sigma_for_background_thresholding=256
  m_oil_radius=48,m_oil_min_threshold=0.5
  m_chamber_margin=65536
)
[ $# -gt 0 ] && bounds=("$@")

# run NAME SETTINGS: the analysis with the generated configuration and SETTINGS (key=value,...)
run() {
  local name="$1" settings="$2" config="$work/$1.yaml"
  {
    sed '/^channels:/,$d' "$work/config.yaml" | grep -v -E "^($(echo "$settings" | tr ',' '\n' | cut -d= -f1 | paste -sd'|')):" || true
    echo "$settings" | tr ',' '\n' | sed -n 's/=/: /p'
    sed -n '/^channels:/,$p' "$work/config.yaml"
  } >"$config"
  local start end
  status=0
  start=$(date +%s.%N)
  /usr/bin/time -f "%M" -o "$work/peak" taskset -c "$core" "$build/tools/analyse/vexor-analyse" "$image" \
    --config "$config" >"$work/out" 2>"$work/err" || status=$?
  end=$(date +%s.%N)
  seconds=$(echo "$end - $start" | bc)
  peak=$(($(tail -n 1 "$work/peak") / 1024))
}

run default ""
base="$seconds"
printf '%-100s %8s %8s %6s %s\n' "case" "seconds" "peak MB" "ratio" "exit"
printf '%-100s %8.2f %8d %6.2f %s\n' "default" "$seconds" "$peak" 1 "$status"
for settings in "${bounds[@]}"; do
  run case "$settings"
  ratio=$(echo "$seconds / $base" | bc -l)
  mark=""
  (( $(echo "$ratio > 10" | bc) )) && mark=" SLOW"
  [ "$status" -ne 0 ] && mark="$mark $(grep -v '^\[' "$work/err" | tail -n 1)"
  printf '%-100s %8.2f %8d %6.2f %s%s\n' "$settings" "$seconds" "$peak" "$ratio" "$status" "$mark"
done
