#pragma once

#include "liborvid/analysis/network/Network.h"
#include "libutils/Pimpl.h"

#include <optional>
#include <string>

namespace Vostra::LibOrvid::Analysis::Cnn {

namespace Impl {
class Onnx;
}

// A model read from an ONNX file. The file is loaded once per process and path: every
// Onnx of the same path shares that session.
class Onnx : public Network {
public:
    // Throws std::runtime_error when the file is not an ".onnx" file or cannot be loaded.
    Onnx(const std::wstring& modelPath, std::optional<int> cudaDevice);
    ~Onnx() override;

    std::vector<float> forward(std::vector<float> input) override;
    std::vector<std::int64_t> inputShape() override;

private:
    etl::utils::pimpl<Impl::Onnx> m_impl;
};

} // namespace Vostra::LibOrvid::Analysis::Cnn
