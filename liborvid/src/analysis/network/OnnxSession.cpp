#include "OnnxSession.h"

#include "CudaDevices.h"
#include "OnnxModelInput.h"

#include "libutils/Log.h"
#include "libutils/TextConversion.h"

#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <stdexcept>

namespace Vostra::LibOrvid::Analysis::Cnn::Impl {

namespace {

using LibUtils::log;

bool hasOnnxExtension(const std::wstring& path)
{
    const std::wstring extension = L".onnx";
    return path.size() >= extension.size() &&
           path.compare(path.size() - extension.size(), extension.size(), extension) == 0;
}

std::vector<unsigned char> fileBytes(const std::wstring& path)
{
    std::ifstream file(LibUtils::wideToUtf8(path), std::ios::binary);
    if (!file) {
        throw std::runtime_error("unable to read " + LibUtils::wideToUtf8(path));
    }
    return std::vector<unsigned char>(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

// The model must take [batch, C, H, W] with fixed, positive C, H and W.
void requirePatchInput(const DeclaredInput& input)
{
    if (input.dims.size() != 4) {
        throw std::runtime_error("the model input must have four dimensions [batch, channels, height, width]");
    }
    for (std::size_t axis = 1; axis < 4; ++axis) {
        if (input.dims[axis] <= 0) {
            throw std::runtime_error("the model input must have fixed, positive channel, height and width sizes");
        }
    }
}

// Picks the device the model will run on and logs the choice: a CUDA device when there
// is one, else the CPU (no device returned).
std::optional<int> chooseDevice(std::optional<int> requestedDevice)
{
    const std::optional<int> count = cudaDeviceCount();
    if (!count) {
        log(L"Unable to count CUDA devices", LibUtils::Error);
    }
    if (!count || *count == 0) {
        log(L"ONNX using CPU", LibUtils::Info);
        return std::nullopt;
    }
    const int device = requestedDevice.value_or(0);
    log(L"ONNX using " + LibUtils::utf8ToWide(cudaDeviceName(device)), LibUtils::Info);
    return device;
}

void selectBackend(cv::dnn::Net& net, std::optional<int> cudaDevice)
{
    if (cudaDevice) {
        try {
            net.setPreferableBackend(cv::dnn::DNN_BACKEND_CUDA);
            net.setPreferableTarget(cv::dnn::DNN_TARGET_CUDA);
            return;
        } catch (const std::exception&) {
            log(L"Unable to select CUDA device #" + std::to_wstring(*cudaDevice), LibUtils::Error);
        }
    }
    net.setPreferableBackend(cv::dnn::DNN_BACKEND_OPENCV);
    net.setPreferableTarget(cv::dnn::DNN_TARGET_CPU);
}

std::unique_ptr<OnnxSession> createSession(const std::wstring& modelPath, std::optional<int> cudaDevice)
{
    if (!hasOnnxExtension(modelPath)) {
        throw std::runtime_error("not an .onnx file");
    }
    auto session = std::make_unique<OnnxSession>();
    session->cudaDevice = chooseDevice(cudaDevice);
    log(L"Loading " + modelPath, LibUtils::Info);

    const std::vector<unsigned char> bytes = fileBytes(modelPath);
    DeclaredInput input = readDeclaredInput(bytes);
    requirePatchInput(input);
    session->net = cv::dnn::readNetFromONNX(bytes);
    selectBackend(session->net, session->cudaDevice);
    session->inputName = std::move(input.name);
    session->inputDims = std::move(input.dims);
    return session;
}

struct SessionCache {
    std::mutex mutex;
    std::map<std::wstring, std::unique_ptr<OnnxSession>> sessions;
};

SessionCache& sessionCache()
{
    static SessionCache cache;
    return cache;
}

} // namespace

OnnxSession& cachedSession(const std::wstring& modelPath, std::optional<int> cudaDevice)
{
    SessionCache& cache = sessionCache();
    const std::lock_guard<std::mutex> lock(cache.mutex);
    auto found = cache.sessions.find(modelPath);
    if (found == cache.sessions.end()) {
        found = cache.sessions.emplace(modelPath, createSession(modelPath, cudaDevice)).first;
    }
    return *found->second;
}

} // namespace Vostra::LibOrvid::Analysis::Cnn::Impl
