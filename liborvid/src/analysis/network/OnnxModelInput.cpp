/*
 * Finds the name and sizes of the model's input by walking the protocol-buffer bytes of an ONNX
 * file directly. Each nested message is a view into the caller's buffer, read by its own
 * MessageReader, from the model to the graph and on to each input's type, tensor and shape. Names
 * and sizes are copied out, so the result does not depend on the buffer. Truncated or badly
 * encoded data met on the way ends in a runtime_error.
 */
#include "OnnxModelInput.h"

#include <optional>
#include <set>
#include <stdexcept>

namespace Vostra::LibOrvid::Analysis::Cnn::Impl {

namespace {

// Field numbers of onnx.proto used here.
namespace Field {
constexpr std::uint64_t modelGraph = 7;
constexpr std::uint64_t graphInitializer = 5;
constexpr std::uint64_t graphInput = 11;
constexpr std::uint64_t tensorName = 8;
constexpr std::uint64_t valueInfoName = 1;
constexpr std::uint64_t valueInfoType = 2;
constexpr std::uint64_t typeTensor = 1;
constexpr std::uint64_t tensorTypeShape = 2;
constexpr std::uint64_t shapeDim = 1;
constexpr std::uint64_t dimValue = 1;
} // namespace Field

enum WireType : std::uint64_t { Varint = 0, Fixed64 = 1, LengthDelimited = 2, Fixed32 = 5 };

[[noreturn]] void malformed()
{
    throw std::runtime_error("malformed ONNX model file");
}

struct Bytes {
    const unsigned char* begin;
    const unsigned char* end;
};

// Reads the fields of one protocol-buffer message in order.
class MessageReader {
public:
    explicit MessageReader(Bytes bytes) : m_at(bytes.begin), m_end(bytes.end) {}

    // Moves to the next field; false at the end of the message.
    bool next()
    {
        if (m_at == m_end) {
            return false;
        }
        // After each key the caller must read or skip the value exactly once, or the next call
        // takes value bytes for a key. A key of 0x3A is field 7 with wire type 2.
        const std::uint64_t key = varint();
        m_field = key >> 3;
        m_wireType = key & 7;
        return true;
    }

    std::uint64_t field() const { return m_field; }
    bool is(std::uint64_t field, WireType type) const { return m_field == field && m_wireType == type; }

    // Each byte carries seven bits, lowest group first, and its high bit is set while more follow:
    // 0x85 0x02 gives 5 + (2 << 7) = 261. A tenth byte that still announces another is malformed.
    std::uint64_t varint()
    {
        std::uint64_t value = 0;
        for (int shift = 0; shift < 64; shift += 7) {
            if (m_at == m_end) {
                malformed();
            }
            const unsigned char byte = *m_at++;
            value |= static_cast<std::uint64_t>(byte & 0x7f) << shift;
            if ((byte & 0x80) == 0) {
                return value;
            }
        }
        malformed();
    }

    Bytes lengthDelimited()
    {
        const std::uint64_t length = varint();
        // The length is compared with the bytes left before the pointer moves, because adding a
        // huge length to m_at first would overflow.
        if (length > static_cast<std::uint64_t>(m_end - m_at)) {
            malformed();
        }
        const Bytes bytes{m_at, m_at + length};
        m_at += length;
        return bytes;
    }

    void skip()
    {
        switch (m_wireType) {
        case Varint:
            varint();
            return;
        case LengthDelimited:
            lengthDelimited();
            return;
        case Fixed64:
            advance(8);
            return;
        case Fixed32:
            advance(4);
            return;
        // No length is known for the other wire types, so the start of the next field could not be
        // found.
        default:
            malformed();
        }
    }

private:
    void advance(std::ptrdiff_t count)
    {
        if (m_end - m_at < count) {
            malformed();
        }
        m_at += count;
    }

    const unsigned char* m_at;
    const unsigned char* m_end;
    std::uint64_t m_field = 0;
    std::uint64_t m_wireType = 0;
};

std::string text(Bytes bytes)
{
    return std::string(bytes.begin, bytes.end);
}

// The first submessage of the given field, if any.
std::optional<Bytes> firstMessage(Bytes message, std::uint64_t field)
{
    MessageReader reader(message);
    while (reader.next()) {
        if (reader.is(field, LengthDelimited)) {
            return reader.lengthDelimited();
        }
        reader.skip();
    }
    return std::nullopt;
}

std::int64_t dimension(Bytes dim)
{
    // This value stays when the dimension holds no number; if the number is repeated, the last one
    // counts.
    std::int64_t size = unknownSize;
    MessageReader reader(dim);
    while (reader.next()) {
        if (reader.is(Field::dimValue, Varint)) {
            size = static_cast<std::int64_t>(reader.varint());
        } else {
            reader.skip(); // a symbolic size (dim_param) or a denotation
        }
    }
    return size;
}

DeclaredInput declaredInput(Bytes valueInfo)
{
    DeclaredInput input;
    // The type is unpacked after the loop, so a repeated one replaces the earlier one. Without a
    // type, tensor or shape the input is still returned, with no sizes added.
    std::optional<Bytes> type;
    MessageReader reader(valueInfo);
    while (reader.next()) {
        if (reader.is(Field::valueInfoName, LengthDelimited)) {
            input.name = text(reader.lengthDelimited());
        } else if (reader.is(Field::valueInfoType, LengthDelimited)) {
            type = reader.lengthDelimited();
        } else {
            reader.skip();
        }
    }
    const auto tensor = type ? firstMessage(*type, Field::typeTensor) : std::nullopt;
    const auto shape = tensor ? firstMessage(*tensor, Field::tensorTypeShape) : std::nullopt;
    if (shape) {
        MessageReader dims(*shape);
        while (dims.next()) {
            if (dims.is(Field::shapeDim, LengthDelimited)) {
                // Unknown sizes are pushed too, so that each position in dims still stands for its
                // axis.
                input.dims.push_back(dimension(dims.lengthDelimited()));
            } else {
                dims.skip();
            }
        }
    }
    return input;
}

std::string initializerName(Bytes tensor)
{
    MessageReader reader(tensor);
    while (reader.next()) {
        if (reader.is(Field::tensorName, LengthDelimited)) {
            return text(reader.lengthDelimited());
        }
        reader.skip();
    }
    return {};
}

} // namespace

DeclaredInput readDeclaredInput(const std::vector<unsigned char>& modelBytes)
{
    // An empty file gives an empty view, in which no graph is found.
    const Bytes model{modelBytes.data(), modelBytes.data() + modelBytes.size()};
    const auto graph = firstMessage(model, Field::modelGraph);
    if (!graph) {
        throw std::runtime_error("the ONNX model file holds no graph");
    }
    // Older models list their weights among the inputs as well.
    std::vector<DeclaredInput> inputs;
    // Inputs are compared with the weights only once the whole graph is read, as an initializer
    // may come after the input of the same name. With inputs "w" and "x" and an initializer "w",
    // the result is "x".
    std::set<std::string> weights;
    MessageReader reader(*graph);
    while (reader.next()) {
        if (reader.is(Field::graphInput, LengthDelimited)) {
            inputs.push_back(declaredInput(reader.lengthDelimited()));
        } else if (reader.is(Field::graphInitializer, LengthDelimited)) {
            weights.insert(initializerName(reader.lengthDelimited()));
        } else {
            reader.skip();
        }
    }
    for (auto& input : inputs) {
        if (weights.count(input.name) == 0) {
            // The loop variable is a reference into the vector, so a plain return would copy the
            // input.
            return std::move(input);
        }
    }
    throw std::runtime_error("the ONNX model declares no input");
}

} // namespace Vostra::LibOrvid::Analysis::Cnn::Impl
