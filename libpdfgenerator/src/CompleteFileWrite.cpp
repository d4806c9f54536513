#include "CompleteFileWrite.h"

#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <random>
#include <stdexcept>
#include <unistd.h>
#include <vector>

namespace Vostra::LibPdfGenerator::Impl {

namespace {

[[noreturn]] void fail(const std::string& path, int error)
{
    throw std::runtime_error("Unable to write into " + path + ": " + std::strerror(error));
}

// A system call of the device failed; `error` is its errno.
struct DeviceFailure {
    int error;
};

// Buffered writes to a file descriptor that report every failure, the last flush's included
// (PoDoFo's own file device leaves those to fclose, which nobody checks).
class DescriptorDevice : public PoDoFo::PdfOutputDevice {
public:
    explicit DescriptorDevice(int descriptor) : m_descriptor(descriptor) { m_buffer.reserve(bufferSize); }

    size_t GetLength() const override { return m_length; }
    size_t Tell() const override { return m_position; }

    void Print(const char* format, ...) override
    {
        va_list arguments;
        va_start(arguments, format);
        va_list measuring;
        va_copy(measuring, arguments);
        const int length = std::vsnprintf(nullptr, 0, format, measuring);
        va_end(measuring);
        if (length < 0) {
            va_end(arguments);
            throw DeviceFailure{EINVAL};
        }
        PrintV(format, length, arguments);
        va_end(arguments);
    }

    void PrintV(const char* format, long bytes, va_list arguments) override
    {
        std::vector<char> text(static_cast<std::size_t>(bytes) + 1);
        std::vsnprintf(text.data(), text.size(), format, arguments);
        Write(text.data(), static_cast<std::size_t>(bytes));
    }

    void Write(const char* bytes, size_t size) override
    {
        if (m_buffer.size() + size > bufferSize) {
            Flush();
        }
        if (size >= bufferSize) {
            writeAll(bytes, size);
        } else {
            m_buffer.insert(m_buffer.end(), bytes, bytes + size);
        }
        m_position += size;
        m_length = std::max(m_length, m_position);
    }

    size_t Read(char*, size_t) override { throw DeviceFailure{EBADF}; }

    void Seek(size_t offset) override
    {
        Flush();
        if (::lseek(m_descriptor, static_cast<off_t>(offset), SEEK_SET) < 0) {
            throw DeviceFailure{errno};
        }
        m_position = offset;
    }

    void Flush() override
    {
        writeAll(m_buffer.data(), m_buffer.size());
        m_buffer.clear();
    }

private:
    static constexpr std::size_t bufferSize = 1 << 20;

    void writeAll(const char* bytes, std::size_t size)
    {
        while (size > 0) {
            const ssize_t written = ::write(m_descriptor, bytes, size);
            if (written < 0) {
                if (errno == EINTR) {
                    continue;
                }
                throw DeviceFailure{errno};
            }
            bytes += written;
            size -= static_cast<std::size_t>(written);
        }
    }

    int m_descriptor;
    std::vector<char> m_buffer;
    std::size_t m_position = 0;
    std::size_t m_length = 0;
};

std::string temporarySibling(const std::string& path)
{
    static thread_local std::mt19937_64 generator{std::random_device{}()};
    return path + "." + std::to_string(generator() % 1000000007U) + ".tmp";
}

void discard(int descriptor, const std::string& temporary)
{
    if (descriptor >= 0) {
        ::close(descriptor);
    }
    ::unlink(temporary.c_str());
}

} // namespace

void writeCompleteFile(const std::string& path, const std::function<void(PoDoFo::PdfOutputDevice&)>& write)
{
    std::string temporary;
    int descriptor = -1;
    for (int attempt = 0; attempt < 16 && descriptor < 0; ++attempt) {
        temporary = temporarySibling(path);
        descriptor = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (descriptor < 0 && errno != EEXIST) {
            fail(path, errno);
        }
    }
    if (descriptor < 0) {
        fail(path, EEXIST);
    }
    try {
        {
            DescriptorDevice device(descriptor);
            write(device);
            device.Flush();
        }
        if (::fsync(descriptor) != 0) {
            throw DeviceFailure{errno};
        }
        const int closed = ::close(descriptor);
        descriptor = -1;
        if (closed != 0 || ::rename(temporary.c_str(), path.c_str()) != 0) {
            throw DeviceFailure{errno};
        }
    } catch (const DeviceFailure& failure) {
        discard(descriptor, temporary);
        fail(path, failure.error);
    } catch (...) {
        discard(descriptor, temporary);
        throw;
    }
}

} // namespace Vostra::LibPdfGenerator::Impl
