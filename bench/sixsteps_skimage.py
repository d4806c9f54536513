#!/usr/bin/python3
"""The six analysis steps of one chamber written with scikit-image, SciPy and NumPy, as a
Python laboratory would write them, to compare the engine's processor time with.

  /usr/bin/python3 bench/sixsteps_skimage.py <channel image> [--config <config.yaml>]
                                             [--engine <vexor-analyse>]

The channel images are those beside <channel image> (<stem>_<chamber>_<k>.tif, k = 1, 2, ...,
as vexor-chambergen writes them); the configuration is the config.yaml beside them unless one
is given. With --engine, vexor-analyse analyses the same chamber at the same time (start both
on one core: taskset -c 0 ...), and the report gives both processes' CPU time (user + system),
their peak resident memory and the ratio. Needs scikit-image (scripts/setup --bench).

The steps follow the engine's: (1) the chamber found by phase correlation of the blurred
reference image with the chamber's rectangle; (2) the images cut to the chamber and a margin of
two droplet diameters, Otsu's threshold of the blurred reference, every channel smoothed;
(3) zones by median filter, regional minima and three watersheds from markers (with lines,
then on the gradient magnitude and on its gradient), each measured; (4) droplets kept by size,
circularity and place, their fluorescence the percentile of the pixels near their centre in
every channel; (5) positives above Otsu's threshold of each channel's fluorescence; (6) the
Poisson concentration of each channel.
"""

import argparse
import json
import math
import os
import re
import resource
import subprocess
import sys
import time

import numpy as np
import yaml
from PIL import Image
from scipy import ndimage as ndi
from skimage import filters, measure, morphology, registration, segmentation


def channel_paths(first):
    match = re.match(r"(.*_)(\d+)\.tif$", first)
    if not match:
        sys.exit("the channel image must be named <stem>_<chamber>_<k>.tif: " + first)
    paths = []
    k = 1
    while os.path.exists(f"{match.group(1)}{k}.tif"):
        paths.append(f"{match.group(1)}{k}.tif")
        k += 1
    return paths


def gaussian(image, sigma, radius):
    return filters.gaussian(image, sigma=sigma, truncate=radius / sigma, mode="reflect", preserve_range=True)


def chamber_size(paths, config):
    """The chamber's size in pixels, from the truth file vexor-chambergen writes beside the images,
    else from the Morvanth chip's 21.0 x 14.0 mm at the configured resolution."""
    truth = re.sub(r"_\d+\.tif$", "_truth.json", paths[0])
    if os.path.exists(truth):
        with open(truth) as f:
            return tuple(json.load(f)["chamber_size"])
    return (round(21000 / config["m_resolution"]), round(14000 / config["m_resolution"]))


def find_chamber(reference, size, config):
    sigma = config["m_chip_gaussian_sigma"]
    blurred = gaussian(reference, sigma, math.ceil(sigma))
    padded = np.zeros_like(blurred)
    padded[: size[1], : size[0]] = 1.0
    shift, error, _ = registration.phase_cross_correlation(blurred, padded, normalization=None)
    y, x = (int(s) % n for s, n in zip(shift, blurred.shape))
    y = 0 if y > blurred.shape[0] - size[1] else y
    x = 0 if x > blurred.shape[1] - size[0] else x
    return (x, y), error


def pretreat(images, corner, size, config):
    margin = int(2 * config["m_drop_diameter"] / config["m_resolution"])
    height, width = images[0].shape
    x0, y0 = max(corner[0] - margin, 0), max(corner[1] - margin, 0)
    x1, y1 = min(corner[0] + size[0] + margin, width), min(corner[1] + size[1] + margin, height)
    raw = [image[y0:y1, x0:x1].copy() for image in images]
    s = config["m_pretreatment_gaussian_sigma"]
    threshold = filters.threshold_otsu(gaussian(raw[config["m_reference_channel"]], s, math.ceil(3 * s)))
    smoothed = [gaussian(image, s, math.ceil(3 * s)) for image in raw]
    ranges = [float(image.max() - image.min()) for image in smoothed]
    return raw, smoothed, threshold, (x0, y0), ranges


def grey8(image):
    return np.clip(np.rint(image * 255.0), 0, 255).astype(np.uint8)


def gradient8(image, sigma):
    return grey8(ndi.gaussian_gradient_magnitude(image.astype(np.float32), sigma) / 255.0)


def detect_maxima(raw, threshold, config):
    source = np.where(raw < threshold, 0.0, raw)
    inverted = grey8(1.0 - source)
    r = config["m_segmentation_radius"]
    median = ndi.median_filter(inverted, size=2 * r + 1, mode="nearest")
    markers = measure.label(morphology.local_minima(median, connectivity=2), connectivity=2)
    n = int(markers.max())
    lines = segmentation.watershed(inverted, markers, connectivity=2, watershed_line=True)
    background = np.where(lines == 0, n + 1, 0)
    sigma = config["m_segmentation_sigma"]
    g1 = gradient8(inverted, sigma)
    g2 = gradient8(g1, sigma)
    w2 = segmentation.watershed(g1, background + markers, connectivity=2)
    w2[w2 == n + 1] = 0
    zones = segmentation.watershed(g2, background + w2, connectivity=2)
    features = []
    for region in measure.regionprops(zones):
        features.append({"area": region.area, "perimeter": region.perimeter, "centre": region.centroid,
                         "box": region.bbox, "orientation": region.orientation, "coords": region.coords})
    return features


def identify(features, smoothed, corner, size, origin, config):
    diameter = config["m_drop_diameter"] / config["m_resolution"]
    smallest, largest = config["m_drop_size_min"], config["m_drop_size_max"]
    left, top = corner[0] - origin[0], corner[1] - origin[1]
    droplets = []
    for f in features:
        equivalent = 2.0 * math.sqrt(f["area"] / math.pi)
        circularity = 4.0 * math.pi * f["area"] / f["perimeter"] ** 2 if f["perimeter"] > 0 else 0.0
        cy, cx = f["centre"]
        inside = left <= cx < left + size[0] and top <= cy < top + size[1]
        if not (smallest <= equivalent <= largest and circularity >= config["m_min_circularity"] and inside):
            continue
        coords = f["coords"]
        near = coords[np.hypot(coords[:, 0] - cy, coords[:, 1] - cx) <= diameter / 2.0]
        if len(near) == 0:
            continue
        fluorescence = [65535.0 * float(np.percentile(image[near[:, 0], near[:, 1]],
                                                      100.0 * config["m_fluo_percentile"]))
                        for image in smoothed]
        droplets.append(fluorescence)
    return np.array(droplets)


def classify(droplets):
    return [droplets[:, c] > filters.threshold_otsu(droplets[:, c]) for c in range(droplets.shape[1])]


def statistics(positives, config):
    diameter_mm = config["m_drop_diameter"] / 1000.0
    volume_ul = math.pi / 6.0 * diameter_mm ** 3
    rows = []
    for channel in positives:
        k, n = int(channel.sum()), len(channel)
        rate = -math.log(1.0 - k / n) if k < n else float("inf")
        rows.append({"positives": k, "droplets": n, "copies_per_ul": rate / volume_ul})
    return rows


def analyse(paths, config):
    cpu = {}
    clock = time.process_time()

    def lap(name):
        nonlocal clock
        now = time.process_time()
        cpu[name] = round(now - clock, 3)
        clock = now

    images = [np.asarray(Image.open(p), dtype=np.float32) / 65535.0 for p in paths]
    lap("0_input")
    size = chamber_size(paths, config)
    corner, error = find_chamber(images[config["m_reference_channel"]], size, config)
    lap("1_chamber")
    raw, smoothed, threshold, origin, _ = pretreat(images, corner, size, config)
    del images
    lap("2_pretreatment")
    features = detect_maxima(raw[config["m_reference_channel"]], threshold, config)
    lap("3_maxima")
    droplets = identify(features, smoothed, corner, size, origin, config)
    lap("4_identification")
    positives = classify(droplets)
    lap("5_classification")
    rows = statistics(positives, config)
    lap("6_statistics")
    return {"chamber_top_left": corner, "registration_error": float(error), "zones": len(features),
            "droplets": len(droplets), "channels": rows, "step_cpu_s": cpu}


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("image")
    parser.add_argument("--config")
    parser.add_argument("--engine")
    args = parser.parse_args()
    paths = channel_paths(args.image)
    config_path = args.config or os.path.join(os.path.dirname(os.path.abspath(args.image)), "config.yaml")
    with open(config_path) as f:
        config = yaml.safe_load(f)

    engine = None
    if args.engine:
        engine = subprocess.Popen([args.engine, args.image, "--config", config_path, "--json"],
                                  stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    report = analyse(paths, config)
    own = resource.getrusage(resource.RUSAGE_SELF)
    report["cpu_s"] = round(own.ru_utime + own.ru_stime, 3)
    report["peak_MiB"] = round(own.ru_maxrss / 1024.0, 1)
    if engine:
        _, status, usage = os.wait4(engine.pid, 0)
        if os.waitstatus_to_exitcode(status) != 0:
            sys.exit("vexor-analyse failed")
        report["engine_cpu_s"] = round(usage.ru_utime + usage.ru_stime, 3)
        report["engine_peak_MiB"] = round(usage.ru_maxrss / 1024.0, 1)
        report["ratio"] = round(report["cpu_s"] / report["engine_cpu_s"], 2)
    print(json.dumps(report, indent=1))


if __name__ == "__main__":
    main()
