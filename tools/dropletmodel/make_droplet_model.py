#!/usr/bin/env python3
"""Writes a small droplet-identification model in ONNX format.

The model reads patches of shape [batch, C, H, W] and writes two scores per patch to the
output "fc2/BiasAdd:0". By default it is linear, with weights chosen so that its scores can
be computed by hand:

    score0 = bias0
    score1 = bias1 + sum over channels c of centre_weights[c] * patch[c, H // 2, W // 2]

With --conv-channels it is a small convolutional network instead (3x3 convolutions, ReLU,
2x2 max pooling, two dense layers) whose weights are tiny and seeded, so that the scores
stay close to (bias0, bias1); that form serves benchmarks.
"""

import argparse

import numpy as np
import onnx
from onnx import TensorProto, helper, numpy_helper


def parse_floats(text):
    return [float(value) for value in text.split(",") if value]


def parse_ints(text):
    return [int(value) for value in text.split(",") if value]


def linear_model(args, patch):
    size = args.channels * args.height * args.width
    weights = np.zeros((args.outputs, size), dtype=np.float32)
    centre = (args.height // 2) * args.width + args.width // 2
    if args.outputs > 1:
        for channel, weight in enumerate(args.centre_weights[: args.channels]):
            weights[1, channel * args.height * args.width + centre] = weight
    nodes = [helper.make_node("Flatten", [patch], ["flat"], axis=1)]
    return nodes, weights, "flat"


def convolutional_model(args, patch):
    rng = np.random.default_rng(7)
    nodes, initializers = [], []
    current, channels, height, width = patch, args.channels, args.height, args.width
    for index, filters in enumerate(args.conv_channels):
        kernel = (rng.standard_normal((filters, channels, 3, 3)) * 1e-3).astype(np.float32)
        bias = np.zeros(filters, dtype=np.float32)
        initializers += [numpy_helper.from_array(kernel, f"conv{index}/W"),
                         numpy_helper.from_array(bias, f"conv{index}/B")]
        nodes += [
            helper.make_node("Conv", [current, f"conv{index}/W", f"conv{index}/B"], [f"conv{index}"],
                             kernel_shape=[3, 3], pads=[1, 1, 1, 1]),
            helper.make_node("Relu", [f"conv{index}"], [f"relu{index}"]),
            helper.make_node("MaxPool", [f"relu{index}"], [f"pool{index}"], kernel_shape=[2, 2], strides=[2, 2]),
        ]
        current, channels, height, width = f"pool{index}", filters, height // 2, width // 2
    nodes.append(helper.make_node("Flatten", [current], ["flat"], axis=1))
    hidden = 64
    fc1 = (rng.standard_normal((hidden, channels * height * width)) * 1e-3).astype(np.float32)
    initializers += [numpy_helper.from_array(fc1, "fc1/W"),
                     numpy_helper.from_array(np.zeros(hidden, dtype=np.float32), "fc1/B")]
    nodes += [helper.make_node("Gemm", ["flat", "fc1/W", "fc1/B"], ["fc1"], transB=1),
              helper.make_node("Relu", ["fc1"], ["fc1/Relu"])]
    weights = (rng.standard_normal((args.outputs, hidden)) * 1e-3).astype(np.float32)
    return nodes, weights, "fc1/Relu", initializers


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--output", required=True, help="the .onnx file to write")
    parser.add_argument("--channels", type=int, default=1)
    parser.add_argument("--height", type=int, default=8)
    parser.add_argument("--width", type=int, default=8)
    parser.add_argument("--bias0", type=float, default=0.0)
    parser.add_argument("--bias1", type=float, default=0.0)
    parser.add_argument("--centre-weights", type=parse_floats, default=[],
                        help="comma-separated weights of each channel's centre pixel in score 1")
    parser.add_argument("--outputs", type=int, default=2, help="values per patch in the output")
    parser.add_argument("--output-name", default="fc2/BiasAdd:0")
    parser.add_argument("--dynamic", default="",
                        help="comma-separated input axes (0 to 3) declared symbolic; the batch is always")
    parser.add_argument("--flat-input", action="store_true", help="declare a two-dimensional input [batch, C*H*W]")
    parser.add_argument("--conv-channels", type=parse_ints, default=[],
                        help="filters of each convolution layer; none gives the linear model")
    args = parser.parse_args()

    shape = ["batch", args.channels, args.height, args.width]
    for axis in parse_ints(args.dynamic):
        shape[axis] = f"axis{axis}"
    if args.flat_input:
        shape = ["batch", args.channels * args.height * args.width]
    patch = "patch"
    nodes, initializers = [], []
    if args.flat_input:
        nodes.append(helper.make_node("Identity", [patch], ["flat"]))
        size = args.channels * args.height * args.width
        weights, features = np.zeros((args.outputs, size), dtype=np.float32), "flat"
    elif args.conv_channels:
        nodes, weights, features, initializers = convolutional_model(args, patch)
    else:
        nodes, weights, features = linear_model(args, patch)

    bias = np.zeros(args.outputs, dtype=np.float32)
    bias[0] = args.bias0
    if args.outputs > 1:
        bias[1] = args.bias1
    initializers += [numpy_helper.from_array(weights, "fc2/W"), numpy_helper.from_array(bias, "fc2/B")]
    nodes.append(helper.make_node("Gemm", [features, "fc2/W", "fc2/B"], [args.output_name], transB=1))

    graph = helper.make_graph(
        nodes, "droplet_identification",
        [helper.make_tensor_value_info(patch, TensorProto.FLOAT, shape)],
        [helper.make_tensor_value_info(args.output_name, TensorProto.FLOAT, ["batch", args.outputs])],
        initializers)
    model = helper.make_model(graph, opset_imports=[helper.make_opsetid("", 11)],
                              producer_name="zephral-vexor-tests")
    model.ir_version = 7
    onnx.checker.check_model(model)
    onnx.save(model, args.output)


if __name__ == "__main__":
    main()
