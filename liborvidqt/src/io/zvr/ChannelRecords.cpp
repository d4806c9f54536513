/*
 * Stores maps keyed by channel id as a 32-bit count and then the entries, and reads them back into
 * ordered maps. Both kinds of value map go through one pair of templates, so their stored form
 * cannot drift apart. The readers accept the entries in whatever order they come, and a repeated
 * id keeps its last entry.
 */
#include "io/zvr/ChannelRecords.h"

#include "io/zvr/StreamInput.h"
#include "libutils/RuntimeError.h"

namespace Vostra::LibOrvidQt::IO {

using namespace Zvr;

// The position is the old id and the value the new one, so old id 1 becomes 2. Indexing is valid
// only for ids below 3, which renumberLegacyChannels ensures by testing isLegacyChannelSet first.
const std::array<std::size_t, 3>& legacyChannelIds()
{
    static const std::array<std::size_t, 3> ids{0, 2, 4};
    return ids;
}

// The comparison depends on order, so the ids must come ascending, as channelKeys takes them from
// a map. {0, 1} and {0, 1, 2, 3} both fail.
bool isLegacyChannelSet(const std::vector<std::size_t>& channels)
{
    return channels == std::vector<std::size_t>{0, 1, 2};
}

void writeChannelMap(QDataStream& stream, const Data::ChannelMap& channels)
{
    stream << static_cast<quint32>(channels.size());
    // Walking backwards puts the largest id first: channels 0, 2 and 4 are stored as 4, 2, 0.
    for (auto entry = channels.rbegin(); entry != channels.rend(); ++entry) {
        const Data::ChannelInfo& channel = entry->second;
        stream << static_cast<qint64>(entry->first) << QString::fromStdWString(channel.fluorophoreId)
               << QString::fromStdWString(channel.targetId) << QString::fromStdWString(channel.color)
               << QString::fromStdWString(channel.name);
    }
}

Data::ChannelMap readChannelMap(QDataStream& stream, std::uint64_t version)
{
    Data::ChannelMap channels;
    // The shortest entry is an 8-byte id and three texts; the fourth text is left out because
    // versions below 20 lack it.
    const std::uint64_t count = readListCount(stream, 8 + 3 * textBytes, "channel map");
    for (std::uint64_t i = 0; i < count; ++i) {
        const std::int64_t id = readInt64(stream, "channel map");
        // The stored id is signed, and a negative one would turn into a huge key in the cast
        // below.
        if (id < 0) {
            throw LibUtils::RuntimeError(L"Invalid channel id " + std::to_wstring(id));
        }
        Data::ChannelInfo channel;
        channel.fluorophoreId = readText(stream, "channel record");
        channel.targetId = readText(stream, "channel record");
        channel.color = legacyColorId(readText(stream, "channel record"));
        // Before version 20 no name is stored, so the fluorophore id read above serves as the
        // name.
        channel.name = version >= 20 ? readText(stream, "channel record") : channel.fluorophoreId;
        channels[static_cast<std::size_t>(id)] = std::move(channel);
    }
    return channels;
}

namespace {

template <class Map> void writeValueMap(QDataStream& stream, const Map& values)
{
    stream << static_cast<quint32>(values.size());
    for (auto entry = values.rbegin(); entry != values.rend(); ++entry) {
        stream << static_cast<quint64>(entry->first) << static_cast<quint64>(entry->second);
    }
}

template <class Map, class Input> Map readValueMap(Input& input, const char* what)
{
    Map values;
    const std::uint64_t count = readListCount(input, 16, what);
    for (std::uint64_t i = 0; i < count; ++i) {
        // The id is read in its own statement because it precedes its value in the input. Each
        // pair takes 8 + 8 = 16 bytes, the minimum given above.
        const std::uint64_t id = readUInt64(input, what);
        values[static_cast<std::size_t>(id)] = readUInt64(input, what);
    }
    return values;
}

} // namespace

void writeChannelValueMap(QDataStream& stream, const ChannelValueMap& values)
{
    writeValueMap(stream, values);
}

void writeChannelValueMap(QDataStream& stream, const LibOrvid::FluorescenceMap& values)
{
    writeValueMap(stream, values);
}

ChannelValueMap readChannelValueMap(QDataStream& stream, const char* what)
{
    return readValueMap<ChannelValueMap>(stream, what);
}

LibOrvid::FluorescenceMap readFluorescenceMap(MemoryInput& input, const char* what)
{
    return readValueMap<LibOrvid::FluorescenceMap>(input, what);
}

} // namespace Vostra::LibOrvidQt::IO
