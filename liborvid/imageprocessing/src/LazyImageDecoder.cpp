#include "LazyImageDecoder.h"

#include <dlfcn.h>

#include <mutex>

namespace Vostra::LibImageProcessing {

namespace {

using Decode = cv::Mat (*)(const cv::_InputArray&, int);

// cv::imdecode(InputArray, int) of the library the build was linked against: its name carries
// the C++ signature, which the library's major version keeps.
constexpr const char* decodeSymbol = "_ZN2cv8imdecodeERKNS_11_InputArrayEi";

Decode loadDecoder()
{
    // Never closed: the decoders stay for the process' life, as a linked library would.
    void* library = dlopen(VEXOR_OPENCV_IMGCODECS_LIBRARY, RTLD_NOW | RTLD_LOCAL);
    if (!library) {
        return nullptr;
    }
    return reinterpret_cast<Decode>(dlsym(library, decodeSymbol));
}

} // namespace

cv::Mat decodeWithOpenCv(const cv::Mat& buffer, int flags)
{
    static std::once_flag loaded;
    static Decode decode = nullptr;
    std::call_once(loaded, [] { decode = loadDecoder(); });
    if (!decode) {
        return cv::Mat();
    }
    return decode(buffer, flags);
}

} // namespace Vostra::LibImageProcessing
