#pragma once

#include <opencv2/dnn.hpp>

#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace Vostra::LibOrvid::Analysis::Cnn::Impl {

// One loaded model file.
struct OnnxSession {
    cv::dnn::Net net;
    std::string inputName;
    std::vector<std::int64_t> inputDims; // [batch, C, H, W], batch possibly unknown
    std::optional<int> cudaDevice;       // unset on the CPU
    std::mutex runMutex;                 // a net holds its inputs and outputs between calls
};

// The session of a model file: loaded on first use, then shared by every caller of the
// same path for the rest of the process. Throws std::runtime_error when the file cannot
// be loaded (then nothing is cached).
OnnxSession& cachedSession(const std::wstring& modelPath, std::optional<int> cudaDevice);

} // namespace Vostra::LibOrvid::Analysis::Cnn::Impl
