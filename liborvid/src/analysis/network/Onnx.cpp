/*
 * Runs patches through a cached OpenCV network and returns two scores for each. An Onnx object
 * only points at its session, which others may share, so forward holds the session's mutex from
 * setting the input to copying the scores.
 */
#include "liborvid/analysis/network/Onnx.h"

#include "OnnxSession.h"

#include "libutils/Contract.h"

#include <algorithm>
#include <stdexcept>

namespace Vostra::LibOrvid::Analysis::Cnn {

namespace Impl {

// A view of the cached session of one model file; the cache owns the session.
class Onnx {
public:
    explicit Onnx(OnnxSession& session) : session(&session) {}
    OnnxSession* session;
};

} // namespace Impl

namespace {

const char* const outputName = "fc2/BiasAdd:0";

} // namespace

Onnx::Onnx(const std::wstring& modelPath, std::optional<int> cudaDevice)
    : m_impl(Impl::cachedSession(modelPath, cudaDevice))
{
}

Onnx::~Onnx() = default;

// Reverses the model's axes and drops the batch: dims {1, 3, 40, 60} give {60, 40, 3}.
std::vector<std::int64_t> Onnx::inputShape()
{
    const auto& dims = m_impl->session->inputDims;
    VEXOR_EXPECTS(dims.size() == 4);
    return {dims[3], dims[2], dims[1]};
}

std::vector<float> Onnx::forward(std::vector<float> input)
{
    Impl::OnnxSession& session = *m_impl->session;
    std::vector<std::int64_t> dims = session.inputDims;
    if (dims[2] < 0 || dims[3] < 0) {
        throw std::runtime_error("OnnxSession::forward => Dimension is negative");
    }
    const std::int64_t patchSize = dims[1] * dims[2] * dims[3];
    // The input's length sets the batch: 2400 floats with dims {1, 1, 20, 30}, 600 a patch, make 4
    // patches and 8 scores.
    dims[0] = LibUtils::narrow<std::int64_t>(input.size() / static_cast<std::size_t>(patchSize));
    const std::vector<int> shape(dims.begin(), dims.end());
    // This wraps the input's memory without copying it, so the vector must not be resized before
    // the network has run.
    const cv::Mat tensor(static_cast<int>(shape.size()), shape.data(), CV_32F, input.data());

    const std::lock_guard<std::mutex> lock(session.runMutex);
    session.net.setInput(tensor, session.inputName);
    const cv::Mat output = session.net.forward(outputName);
    const std::size_t count = 2 * static_cast<std::size_t>(dims[0]);
    if (output.type() != CV_32F || !output.isContinuous() || output.total() < count) {
        throw std::runtime_error("the model gives fewer than two scores per patch");
    }
    // Copied under the lock, since the output matrix can share the network's own memory.
    const float* scores = output.ptr<float>();
    return std::vector<float>(scores, scores + count);
}

} // namespace Vostra::LibOrvid::Analysis::Cnn
