#pragma once
// The input that an ONNX model file declares, read straight from the file's protocol
// buffer encoding: the inference library loads the model but does not tell its declared
// input shape.

#include <cstdint>
#include <string>
#include <vector>

namespace Vostra::LibOrvid::Analysis::Cnn::Impl {

constexpr std::int64_t unknownSize = -1;

struct DeclaredInput {
    std::string name;
    std::vector<std::int64_t> dims; // unknownSize for a symbolic or missing size
};

// The first input of the model's graph that is not one of its stored weights.
// Throws std::runtime_error when the bytes are not a model with such an input.
DeclaredInput readDeclaredInput(const std::vector<unsigned char>& modelBytes);

} // namespace Vostra::LibOrvid::Analysis::Cnn::Impl
