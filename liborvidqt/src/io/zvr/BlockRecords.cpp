/*
 * Converts the experiment-level records to and from a QDataStream in which lists are stored as a
 * count followed by their entries. The stream holds no field names, so a reader must take its
 * values in exactly the order and width its writer used; a change to one side needs the same
 * change to the other. Readers pass the smallest size of an entry along with a count, so that a
 * damaged count is caught before memory is reserved for it. Zonings carry a type tag that selects
 * one of two layouts, and upgradeLegacyZoning converts the channels of an old zoning once it has
 * been read. Readers that take a version use it to skip fields which older formats do not hold,
 * and content that breaks a rule ends in a RuntimeError.
 */
#include "io/zvr/BlockRecords.h"

#include "io/RecordsRefusal.h"
#include "io/zvr/ChannelRecords.h"
#include "io/zvr/StreamInput.h"
#include "libutils/Contract.h"
#include "libutils/Log.h"
#include "libutils/RuntimeError.h"

#include <QBuffer>

#include <algorithm>

namespace Vostra::LibOrvidQt::IO {

using namespace Zvr;

namespace {

// These texts are stored in the file and compared for equality on reading, so changing one makes
// zonings already saved under it unreadable.
const QString thresholdTag = QStringLiteral("PosNegThreshold");
const QString polygonsTag = QStringLiteral("Polygons");

// A 32-bit count, then 64 bits for each id: three ids take 4 + 3 * 8 = 28 bytes.
void writeIds(QDataStream& stream, const std::vector<std::size_t>& ids)
{
    stream << LibUtils::narrow<quint32>(ids.size());
    for (std::size_t id : ids) {
        stream << static_cast<qint64>(id);
    }
}

// The ids come back in stored order and without a range check; a caller that needs one, such as
// readPoolings, makes it itself. The 8 is the stored size of one id.
std::vector<std::size_t> readIds(QDataStream& stream, const char* what)
{
    const std::uint64_t count = readListCount(stream, 8, what);
    std::vector<std::size_t> ids;
    ids.reserve(count);
    for (std::uint64_t i = 0; i < count; ++i) {
        ids.push_back(static_cast<std::size_t>(readInt64(stream, what)));
    }
    return ids;
}

void writePolygonF(QDataStream& stream, const QPolygonF& polygon)
{
    stream << LibUtils::narrow<quint32>(polygon.size());
    for (const QPointF& point : polygon) {
        stream << point.x() << point.y();
    }
}

QPolygonF readPolygonF(QDataStream& stream)
{
    // A point is two doubles, hence 16 bytes for an entry.
    const std::uint64_t count = readListCount(stream, 16, "zone polygon");
    QPolygonF polygon;
    polygon.reserve(static_cast<int>(count));
    for (std::uint64_t i = 0; i < count; ++i) {
        // x is read into a variable of its own because C++ does not fix the order in which
        // arguments are evaluated: two reads inside QPointF(...) could swap the coordinates.
        const double x = readDouble(stream, "zone polygon");
        polygon.append(QPointF(x, readDouble(stream, "zone polygon")));
    }
    return polygon;
}

void writeThresholds(QDataStream& stream, const Zoning::PosNegThreshold& zoning)
{
    writeIds(stream, zoning.channels());
    // The number of chambers and the lock flag come ahead of the thresholds because the reader
    // needs both to construct the zoning it then fills.
    stream << static_cast<qint64>(zoning.chamberCount()) << zoning.areValuesLockedTogether();
    for (std::size_t chamber = 0; chamber < zoning.chamberCount(); ++chamber) {
        const auto thresholds = zoning.thresholdsOfChamber(chamber);
        stream << LibUtils::narrow<quint32>(thresholds.size());
        // Entries go out from last to first. The reader collects them in a map, so this order
        // matters for the stored bytes but not for the zoning read back.
        for (auto entry = thresholds.rbegin(); entry != thresholds.rend(); ++entry) {
            stream << static_cast<qint64>(entry->first) << static_cast<qint64>(entry->second);
        }
    }
}

Zoning::PosNegThreshold readThresholds(QDataStream& stream)
{
    // The channels are read first because the size check of the chambers depends on them: with
    // three channels a chamber takes at least 4 + 16 * 3 = 52 bytes.
    const std::vector<std::size_t> channels = readIds(stream, "threshold zoning");
    // Every chamber stores a threshold of each channel: the zoning's channels x chambers are
    // held against the bytes left before the zoning is built.
    const std::uint64_t chambers =
        readInt64Count(stream, 4 + 16 * std::uint64_t{channels.size()}, "threshold zoning chamber");
    const bool common = readBool(stream, "threshold zoning");
    Zoning::PosNegThreshold zoning(channels, chambers, common);
    for (std::uint64_t chamber = 0; chamber < chambers; ++chamber) {
        // Collecting into a map means that a channel stored twice keeps its last value.
        std::map<std::size_t, std::size_t> thresholds;
        const std::uint64_t count = readListCount(stream, 16, "thresholds");
        for (std::uint64_t i = 0; i < count; ++i) {
            const auto channel = static_cast<std::size_t>(readInt64(stream, "thresholds"));
            thresholds[channel] = static_cast<std::size_t>(readInt64(stream, "thresholds"));
        }
        // The channels are compared before any threshold of this chamber is set. For a zoning over
        // {0, 2}, a chamber with a threshold for 0 alone, or with one more for channel 4, stops
        // the load.
        if (channelKeys(thresholds) != channels) {
            throw LibUtils::RuntimeError(L"Unable to load thredholds properly");
        }
        // Common thresholds: every chamber takes each map in turn, so the last one decides.
        if (!common || chamber + 1 == chambers) {
            // With common thresholds and 8 chambers, just the map of chamber 7 gets here. The
            // other seven have still been read and checked, since the stream has to move past
            // them.
            for (const auto& entry : thresholds) {
                zoning.setThreshold(entry.first, chamber, entry.second);
            }
        }
    }
    return zoning;
}

// Stores the channels, the two counts and the lock flag, then for each zone its channel pair once,
// followed by one polygon per chamber.
void writePolygons(QDataStream& stream, const Zoning::Polygons& zoning)
{
    writeIds(stream, zoning.channels());
    stream << static_cast<qint64>(zoning.channelPairCount()) << static_cast<qint64>(zoning.chamberCount())
           << zoning.areValuesLockedTogether();
    for (std::size_t zone = 0; zone < zoning.channelPairCount(); ++zone) {
        const Zoning::ChannelPair pair = zoning.channelPair(zone);
        stream << static_cast<qint64>(pair[0]) << static_cast<qint64>(pair[1]);
        for (std::size_t chamber = 0; chamber < zoning.chamberCount(); ++chamber) {
            // An undefined zone still gets one empty polygon per chamber. The reader expects that
            // number, and leaving them out would make it take the next zone's channels for a
            // polygon count.
            writePolygonF(stream, zoning.isZoneDefined(zone) ? zoning.polygon(zone, chamber, pair) : QPolygonF());
        }
    }
}

Zoning::Polygons readPolygons(QDataStream& stream)
{
    const std::vector<std::size_t> channels = readIds(stream, "polygon zoning");
    // A zone takes at least the 16 bytes of its channel pair, whatever the number of chambers.
    const std::uint64_t zones = readInt64Count(stream, 16, "polygon zone");
    const std::uint64_t chambers = readUInt64(stream, "polygon zoning");
    if (zones > 0) {
        // Every zone stores a polygon count for each chamber: zones x chambers against the
        // bytes left.
        checkedCount(stream, chambers, countBytes, "polygon zoning chamber");
        // With 8 chambers a zone takes at least 16 + 4 * 8 = 48 bytes. The chambers are checked
        // before the zones so that 4 * chambers is formed from a number already held against the
        // stream.
        checkedCount(stream, zones, 16 + 4 * chambers, "polygon zone");
    }
    const bool common = readBool(stream, "polygon zoning");
    Zoning::Polygons zoning(channels, chambers, common);
    const auto known = [&channels](std::size_t channel) {
        return std::find(channels.begin(), channels.end(), channel) != channels.end();
    };
    for (std::uint64_t zone = 0; zone < zones; ++zone) {
        const auto x = static_cast<std::size_t>(readInt64(stream, "polygon zone"));
        const auto y = static_cast<std::size_t>(readInt64(stream, "polygon zone"));
        // Checked before addZone, so a zone on a channel outside the zoning is refused before it
        // becomes part of it.
        if (!known(x) || !known(y)) {
            throw LibUtils::RuntimeError(L"Invalid polygon zone on channels " + std::to_wstring(x) + L" and " +
                                         std::to_wstring(y));
        }
        // The zone starts with an empty polygon and gets the stored ones below. The later calls
        // use the id that addZone returns, not the loop's own number.
        const std::size_t id = zoning.addZone(x, y, QPolygonF());
        const Zoning::ChannelPair pair(x, y);
        for (std::uint64_t chamber = 0; chamber < chambers; ++chamber) {
            // Read for each chamber even when the polygons are common and this one is dropped;
            // otherwise the next read would start in the middle of the record.
            const QPolygonF polygon = readPolygonF(stream);
            // Common polygons: every chamber takes each one in turn, so the last one decides.
            if (!common || chamber + 1 == chambers) {
                zoning.setPolygon(id, chamber, polygon, pair);
            }
        }
    }
    return zoning;
}

// The old channel number serves as the index into the legacy ids: 0 stays 0, 1 becomes 2 and 2
// becomes 4. This needs a zoning over exactly {0, 1, 2}, which upgradeLegacyZoning checks first; a
// larger channel would index past the ids.
Zoning::PosNegThreshold renumberedThresholds(const Zoning::PosNegThreshold& old)
{
    const auto& ids = legacyChannelIds();
    Zoning::PosNegThreshold zoning({ids.begin(), ids.end()}, old.chamberCount(), old.areValuesLockedTogether());
    for (std::size_t chamber = 0; chamber < old.chamberCount(); ++chamber) {
        // One map is enough when the thresholds are common. Taking that of the last chamber agrees
        // with readThresholds, where the last one decides too.
        if (old.areValuesLockedTogether() && chamber + 1 != old.chamberCount()) {
            continue;
        }
        for (const auto& entry : old.thresholdsOfChamber(chamber)) {
            zoning.setThreshold(ids[entry.first], chamber, entry.second);
        }
    }
    return zoning;
}

Zoning::Polygons renumberedPolygons(const Zoning::Polygons& old)
{
    const auto& ids = legacyChannelIds();
    const std::size_t chambers = old.chamberCount();
    Zoning::Polygons zoning({ids.begin(), ids.end()}, chambers, old.areValuesLockedTogether());
    for (std::size_t zone = 0; zone < old.channelPairCount(); ++zone) {
        const Zoning::ChannelPair oldPair = old.channelPair(zone);
        const Zoning::ChannelPair pair(ids[oldPair[0]], ids[oldPair[1]]);
        // Without chambers there is no polygon 0 to ask for, so such a zone is handled like an
        // undefined one.
        const bool defined = old.isZoneDefined(zone) && chambers > 0;
        // Undefined zones are added as well, with an empty polygon, so that the zones keep their
        // number and order.
        const std::size_t id = zoning.addZone(pair[0], pair[1], defined ? old.polygon(zone, 0, oldPair) : QPolygonF());
        // Chamber 0's polygon went in through addZone, so the loop starts at 1: a defined zone
        // with separate polygons in 4 chambers takes three setPolygon calls. Common polygons need
        // none.
        for (std::size_t chamber = 1; defined && !old.areValuesLockedTogether() && chamber < chambers; ++chamber) {
            zoning.setPolygon(id, chamber, old.polygon(zone, chamber, oldPair), pair);
        }
    }
    return zoning;
}

// Reads a spec byte and five 16-bit values, 11 bytes, and writes them again into memory, from
// which Qt's own operator builds the colour.
QColor readColor(QDataStream& stream)
{
    // Qt's colour form, checked before Qt reads it: Qt would take any number as the spec.
    qint8 spec = 0;
    stream >> spec;
    quint16 values[5];
    for (quint16& value : values) {
        stream >> value;
    }
    // QDataStream hands out zeros when it runs past the end, and 0 is QColor::Invalid, which the
    // range test below accepts. The stream state therefore has to be tested first, or a cut-off
    // file would pass as a colour.
    requireGood(stream, "population colour");
    if (spec < QColor::Invalid || spec > QColor::ExtendedRgb) {
        throw LibUtils::RuntimeError(L"Invalid population colour");
    }
    QByteArray bytes;
    QDataStream form(&bytes, QIODevice::WriteOnly);
    // Qt's layout of a colour depends on the stream version. Both memory streams take the version
    // of the file, and both keep Qt's default byte order, so what is written here is read back
    // unchanged below.
    form.setVersion(stream.version());
    form << spec;
    for (quint16 value : values) {
        form << value;
    }
    QDataStream colorStream(bytes);
    colorStream.setVersion(stream.version());
    QColor color;
    colorStream >> color;
    return color;
}

// Writes the plots of one page from the last entry to the first: the position, four bounds, then
// one channel or, for a two-channel dot plot, two.
template <class Page> void writePlotPage(QDataStream& stream, const Page& page)
{
    stream << LibUtils::narrow<quint32>(page.size());
    for (auto entry = page.rbegin(); entry != page.rend(); ++entry) {
        const auto& set = entry->second;
        // Absent bounds have no flag of their own and are stored as 0 to 2e16 on both axes.
        // readPlotPages compares with the same four numbers, so the two places must change
        // together.
        const Data::PlotBounds bounds = set.bounds.value_or(Data::PlotBounds(0, 2e16, 0, 2e16));
        stream << static_cast<qint64>(entry->first[0]) << static_cast<qint64>(entry->first[1]) << bounds.x_min
               << bounds.x_max << bounds.y_min << bounds.y_max;
        // Decided at compile time: the other kinds of set are compiled without this statement and
        // so need no x_channel member.
        if constexpr (std::is_same_v<typename Page::mapped_type, Data::Dotplot2DSet>) {
            stream << static_cast<qint64>(set.x_channel);
        }
        stream << static_cast<qint64>(set.y_channel);
    }
}

template <class Page> void writePlotPages(QDataStream& stream, const std::vector<Page>& pages)
{
    stream << LibUtils::narrow<quint32>(pages.size());
    for (const Page& page : pages) {
        writePlotPage(stream, page);
    }
}

template <class Page> std::vector<Page> readPlotPages(QDataStream& stream)
{
    using Set = typename Page::mapped_type;
    constexpr bool twoChannels = std::is_same_v<Set, Data::Dotplot2DSet>;
    // Row and column take 16 bytes, the four bounds 32 and a channel 8. That makes 64 bytes for a
    // two-channel plot and 56 for the others.
    constexpr std::uint64_t entryBytes = 16 + 32 + (twoChannels ? 16 : 8);
    const std::uint64_t pageCount = readListCount(stream, countBytes, "plot settings");
    // The pages exist before their entries are read, so a page stored with no plots stays in the
    // list as an empty one.
    std::vector<Page> pages(pageCount);
    for (Page& page : pages) {
        const std::uint64_t count = readListCount(stream, entryBytes, "plot settings");
        for (std::uint64_t i = 0; i < count; ++i) {
            const auto row = static_cast<std::size_t>(readInt64(stream, "plot settings"));
            const auto column = static_cast<std::size_t>(readInt64(stream, "plot settings"));
            double values[4];
            for (double& value : values) {
                value = readDouble(stream, "plot settings");
            }
            Set set;
            // The writer's stand-in for absent bounds.
            const Data::PlotBounds bounds(values[0], values[1], values[2], values[3]);
            // An exact comparison of doubles is enough, because the stored values come back bit
            // for bit. Bounds that really were 0 to 2e16 on both axes also come back as absent.
            if (bounds != Data::PlotBounds(0, 2e16, 0, 2e16)) {
                set.bounds = bounds;
            }
            if constexpr (twoChannels) {
                set.x_channel = static_cast<std::size_t>(readInt64(stream, "plot settings"));
            }
            set.y_channel = static_cast<std::size_t>(readInt64(stream, "plot settings"));
            // A position that is stored twice keeps the later set.
            page[Data::PlotPosition(row, column)] = set;
        }
    }
    return pages;
}

} // namespace

void writeScanningParameters(QDataStream& stream, const LibOrvid::ScanningParameters& parameters)
{
    stream << parameters.zValue;
    writeChannelValueMap(stream, parameters.exposureTimes);
}

LibOrvid::ScanningParameters readScanningParameters(QDataStream& stream)
{
    LibOrvid::ScanningParameters parameters;
    parameters.zValue = readDouble(stream, "scanning parameters");
    parameters.exposureTimes = readChannelValueMap(stream, "exposure times");
    return parameters;
}

void writeRegulatoryData(QDataStream& stream, const boost::optional<LibElectronicRecords::RegulatoryData>& records)
{
    stream << records.has_value();
    if (records) {
        stream << QString::fromStdWString(records->toJson());
    }
}

boost::optional<LibElectronicRecords::RegulatoryData> readRegulatoryData(QDataStream& stream, std::uint64_t version)
{
    // The version is tested first and || stops there, so for an older format no flag is taken from
    // the stream and the next record starts where it should.
    if (version < 23 || !readBool(stream, "electronic records")) {
        return boost::none;
    }
    const std::wstring text = readText(stream, "electronic records");
    auto records = LibElectronicRecords::RegulatoryData::fromJson(text);
    // Records that cannot be parsed end the load. The cause is logged as well as thrown, and the
    // caller does not get an empty result that would look like an experiment without records.
    if (!records) {
        const std::wstring message = L"Electronic records: " + recordsRefusalCause(text, records.error());
        LibUtils::log(L"Unable to load regulatory data : " + message, 4);
        throw LibUtils::RuntimeError(message);
    }
    return std::move(*records);
}

void writeZoningRecord(QDataStream& stream, const Zoning::Zoning& zoning)
{
    // The pointer form of get gives null when the variant holds the other type. The reference form
    // in the else branch throws instead, should the variant ever gain a third type.
    if (const auto* thresholds = boost::get<Zoning::PosNegThreshold>(&zoning)) {
        stream << thresholdTag;
        writeThresholds(stream, *thresholds);
    } else {
        stream << polygonsTag;
        writePolygons(stream, boost::get<Zoning::Polygons>(zoning));
    }
}

// The tag is consumed here, so readThresholds and readPolygons start at the channel list. No
// version is used; converting old channels is left to upgradeLegacyZoning.
Zoning::Zoning readZoningRecord(QDataStream& stream)
{
    const QString tag = readQString(stream, "zoning");
    if (tag == thresholdTag) {
        return readThresholds(stream);
    }
    if (tag == polygonsTag) {
        return readPolygons(stream);
    }
    throw LibUtils::RuntimeError(L"Unable to parse " + tag.toStdWString());
}

void upgradeLegacyZoning(Zoning::Zoning& zoning, std::uint64_t version)
{
    if (version >= 20) {
        return;
    }
    // This is a copy, sorted for the comparison with the legacy set. A zoning stored over {2, 0,
    // 1} is therefore recognised too, and one that is not converted keeps its own order.
    std::vector<std::size_t> channels = Zoning::channels(zoning);
    std::sort(channels.begin(), channels.end());
    if (!isLegacyChannelSet(channels)) {
        return;
    }
    if (const auto* thresholds = boost::get<Zoning::PosNegThreshold>(&zoning)) {
        // The pointer refers into zoning itself. The new zoning is complete before the assignment
        // replaces the old one, so nothing is read through the pointer afterwards.
        zoning = renumberedThresholds(*thresholds);
    } else {
        zoning = renumberedPolygons(boost::get<Zoning::Polygons>(zoning));
    }
}

// The count takes 64 bits here, unlike the 32-bit counts of the lists. The ids of the negative
// zones are written whatever the flag says, so the layout of a population does not depend on it.
void writePopulations(QDataStream& stream, const Data::Experiment& experiment)
{
    stream << static_cast<qint64>(experiment.populationCount());
    for (std::size_t i = 0; i < experiment.populationCount(); ++i) {
        const Population::Population& population = experiment.population(Population::Index(i));
        stream << population.name << population.color;
        writeIds(stream, population.zones);
        stream << population.m_has_specific_negative_zones;
        writeIds(stream, population.negative_zones);
    }
}

// Reads a single population; the count that writePopulations puts in front has to be consumed
// before the first call.
void readPopulationRecord(QDataStream& stream, std::uint64_t version, Population::Population& population)
{
    population.name = readQString(stream, "population");
    population.color = readColor(stream);
    population.zones = readIds(stream, "population zones");
    if (version >= 17) {
        population.m_has_specific_negative_zones = readBool(stream, "population");
        population.negative_zones = readIds(stream, "population negative zones");
    } else {
        // Formats below 17 store neither field. Both are reset because the caller hands in the
        // object, which may still hold earlier values.
        population.m_has_specific_negative_zones = false;
        population.negative_zones.clear();
    }
}

void writePoolings(QDataStream& stream, const Data::Experiment& experiment)
{
    stream << LibUtils::narrow<quint32>(experiment.poolingCount());
    for (const auto& pooling : experiment.poolings()) {
        stream << LibUtils::narrow<quint32>(pooling.size());
        for (const LibOrvid::Index& index : pooling) {
            stream << static_cast<qint64>(index.chamberNumber());
        }
    }
}

// The chambers must already be in the experiment, since both the range check and canPoolTogether
// look at them.
void readPoolings(QDataStream& stream, Data::Experiment& experiment)
{
    const std::uint64_t count = readListCount(stream, countBytes, "poolings");
    for (std::uint64_t i = 0; i < count; ++i) {
        std::vector<LibOrvid::Index> chambers;
        for (std::size_t number : readIds(stream, "pooling")) {
            // Tested before an Index is made of the number: with 8 chambers, 7 is accepted and 8
            // refused.
            if (number >= experiment.chamberCount()) {
                throw LibUtils::RuntimeError(L"Invalid pooling of chamber " + std::to_wstring(number));
            }
            chambers.emplace_back(number);
        }
        // The question is put to the experiment as it stands, including the poolings created by
        // earlier turns of this loop. The message counts from 1, so the first pooling is reported
        // as 1.
        if (!experiment.canPoolTogether(chambers)) {
            throw LibUtils::RuntimeError(L"Invalid pooling " + std::to_wstring(i + 1));
        }
        experiment.createPooling(std::move(chambers));
    }
}

// Nothing in the stream marks where one kind of plot ends and the next begins, so the order of
// these three calls is part of the format.
void writePlotSets(QDataStream& stream, const Data::PlotSets& plotSets)
{
    writePlotPages(stream, plotSets.histogramSets());
    writePlotPages(stream, plotSets.dotplot1DSets());
    writePlotPages(stream, plotSets.dotplot2DSets());
}

Data::PlotSets readPlotSetsRecord(QDataStream& stream, std::uint64_t version, const Data::Experiment& experiment)
{
    if (version < 21) {
        return Data::makeDefaultPlotSets(experiment.channelIds());
    }
    // All three lists are read before any is tested for being empty. The stream then stands behind
    // the whole record even when the default sets are returned.
    auto histograms = readPlotPages<Data::HistogramPage>(stream);
    auto dotplots1D = readPlotPages<Data::Dotplot1DPage>(stream);
    auto dotplots2D = readPlotPages<Data::Dotplot2DPage>(stream);
    if (histograms.empty() || dotplots1D.empty() || dotplots2D.empty()) {
        return Data::makeDefaultPlotSets(experiment.channelIds());
    }
    return Data::PlotSets(std::move(histograms), std::move(dotplots1D), std::move(dotplots2D));
}

// Three nested lists: chambers, their polygons, and the vertices as pairs of 32-bit integers. A
// polygon of four vertices takes 4 + 4 * 8 = 36 bytes.
void writeExclusionPolygons(QDataStream& stream, const ExclusionPolygons& polygons)
{
    stream << LibUtils::narrow<quint32>(polygons.size());
    for (const auto& chamber : polygons) {
        stream << LibUtils::narrow<quint32>(chamber.size());
        for (const LibUtils::Polygon& polygon : chamber) {
            const auto vertices = polygon.vertices();
            stream << LibUtils::narrow<quint32>(vertices.size());
            for (const auto& vertex : vertices) {
                stream << static_cast<qint32>(vertex[0]) << static_cast<qint32>(vertex[1]);
            }
        }
    }
}

ExclusionPolygons readExclusionPolygons(QDataStream& stream)
{
    const std::uint64_t chambers = readListCount(stream, countBytes, "exclusion polygons");
    // One list for each stored chamber, made up front, so a chamber without polygons keeps its
    // place and the indexes still match.
    ExclusionPolygons polygons(chambers);
    for (auto& chamber : polygons) {
        const std::uint64_t count = readListCount(stream, countBytes, "exclusion polygons");
        chamber.reserve(count);
        for (std::uint64_t i = 0; i < count; ++i) {
            const std::uint64_t points = readListCount(stream, 8, "exclusion polygon");
            std::vector<LibUtils::Polygon::Vertex> vertices;
            vertices.reserve(points);
            for (std::uint64_t p = 0; p < points; ++p) {
                // x is taken before the call for the same reason as in readPolygonF: the order of
                // reads inside an argument list is not fixed.
                const std::int32_t x = readInt32(stream, "exclusion polygon");
                vertices.emplace_back(x, readInt32(stream, "exclusion polygon"));
            }
            chamber.emplace_back(vertices);
        }
    }
    return polygons;
}

} // namespace Vostra::LibOrvidQt::IO
