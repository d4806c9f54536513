#include "liborvidqt/io/zvx/ZvxArchiveWriter.h"

#include "ArchiveNameComponent.h"
#include "liborvid/analysis/ChipType.h"
#include "liborvidqt/data/Channels.h"
#include "liborvidqt/io/SaveFile.h"
#include "liborvidqt/readerexperiment/ReaderExperiment.h"
#include "libutils/Contract.h"
#include "libutils/Log.h"
#include "libutils/RuntimeError.h"
#include "libutils/TextConversion.h"

#include <QBuffer>
#include <QDateTime>
#include <QElapsedTimer>
#include <QFutureInterface>
#include <QImageWriter>
#include <QThreadPool>

#include <quazip/quazip.h>
#include <quazip/quazipfile.h>
#include <quazip/quazipnewinfo.h>

#include <boost/property_tree/ptree.hpp>
#include <boost/property_tree/xml_parser.hpp>

#include <cstdio>
#include <iomanip>
#include <limits>
#include <sstream>

namespace Vostra::LibOrvidQt::IO {

using ReaderExperiment::ChamberResult;
using ReaderExperiment::Experiment;
using ReaderExperiment::FullChamberCoord;
using FormTree = boost::property_tree::wptree;

namespace {

constexpr std::size_t chipsPerHolder = 3;
constexpr double missingStandardConcentration = 100.0;
const wchar_t* const schemaNamespace = L"http://www.w3.org/2001/XMLSchema";
const wchar_t* const schemaInstanceNamespace = L"http://www.w3.org/2001/XMLSchema-instance";

LibUtils::RuntimeError unableToWrite(const std::wstring& name)
{
    return LibUtils::RuntimeError(L"unable to write " + name);
}

std::wstring doubleText(double value)
{
    std::wostringstream stream;
    stream << std::setprecision(17) << value;
    return stream.str();
}

std::wstring versionText(const LibUtils::VostraVersion& version)
{
    return std::to_wstring(version.generation) + L"." + std::to_wstring(version.major) + L"." +
           std::to_wstring(version.minor) + L"." + std::to_wstring(version.state);
}

// An empty form whose root carries the two schema namespaces first.
FormTree newFormTree(const std::wstring& root)
{
    FormTree tree;
    tree.put(root + L".<xmlattr>.xmlns:xsd", schemaNamespace);
    tree.put(root + L".<xmlattr>.xmlns:xsi", schemaInstanceNamespace);
    return tree;
}

void putAttribute(FormTree& node, const std::wstring& name, const std::wstring& value)
{
    node.put(L"<xmlattr>." + name, value);
}

void putTextIfNotEmpty(FormTree& node, const std::wstring& name, const std::wstring& value)
{
    if (!value.empty()) {
        node.put(name, value);
    }
}

std::wstring numberText(std::uint64_t value)
{
    return std::to_wstring(value);
}

} // namespace

TemplateWriteFailure::TemplateWriteFailure(std::wstring message)
    : m_message(std::move(message)), m_utf8(LibUtils::wideToUtf8(m_message))
{
}

QImage toDisplayImage(const QImage& image)
{
    if (image.isNull()) {
        throw LibUtils::RuntimeError(L"an analysis image without pixels cannot be stored");
    }
    return image.convertToFormat(QImage::Format_RGB888);
}

namespace Impl {

struct ZvxArchiveWriter {
    const Experiment& source;
    std::wstring targetPath;
    SaveFile file;
    QuaZip archive;
    bool written = false;

    ZvxArchiveWriter(const Experiment& experiment, const std::wstring& path)
        : source(experiment), targetPath(path), file(QString::fromStdWString(path))
    {
        if (!file.openNew()) {
            throw LibUtils::RuntimeError(L"unable to create file " + path);
        }
        archive.setIoDevice(&file);
        // The names are read back as UTF-8; the flag tells every reader so.
        archive.setUtf8Enabled(true);
        if (!archive.open(QuaZip::mdCreate)) {
            throw LibUtils::RuntimeError(L"unable to create file " + path);
        }
    }

    void write(const IO::ZvxArchiveWriter::Progress& progress);

    void checkEntryNames() const;
    void writeExperimentEntries();
    void writeExperimentDetails();
    void writeExperimentForm();
    void writeScanningForm();
    void writeChipDetails(std::size_t holder, std::size_t chip);
    void writeChamberDetails(const FullChamberCoord& coord);
    void writeChamberForm(const FullChamberCoord& coord);
    void writeChamberImages(const FullChamberCoord& coord, const ChamberResult& result);
    void writeStoredText(const std::wstring& name, const std::wstring& text);
    void writeXmlEntry(const std::wstring& name, const FormTree& tree);
    void writeEntry(const std::wstring& name, const QByteArray& bytes);
    void finish();

    std::wstring chamberFolderName(const FullChamberCoord& coord) const;
    std::wstring chamberFolderPath(const FullChamberCoord& coord) const;
    std::wstring imageBase(const FullChamberCoord& coord, std::size_t channel) const;
};

void ZvxArchiveWriter::write(const IO::ZvxArchiveWriter::Progress& progress)
{
    QElapsedTimer timer;
    timer.start();
    checkEntryNames();
    const std::size_t perChip = source.chambersPerChip();
    const std::size_t total = source.holderCount() * chipsPerHolder * perChip;
    std::size_t done = 0;
    if (progress) {
        progress(done, total);
    }
    writeExperimentEntries();
    for (std::size_t holder = 0; holder < source.holderCount(); ++holder) {
        for (std::size_t chip = 0; chip < chipsPerHolder; ++chip) {
            writeChipDetails(holder, chip);
            for (std::size_t chamber = 0; chamber < perChip; ++chamber) {
                const FullChamberCoord coord{holder, chip, chamber};
                writeChamberDetails(coord);
                writeChamberForm(coord);
                if (const auto& result = source.chamberResult(coord)) {
                    const std::wstring folder = chamberFolderPath(coord);
                    writeEntry(folder + L"AnalysisResults.json", QByteArray::fromStdString(result->analysisResultsJson));
                    writeEntry(folder + L"AnalysisResults.xml", QByteArray::fromStdString(result->analysisResultsXml));
                    writeChamberImages(coord, *result);
                }
                if (progress) {
                    progress(++done, total);
                }
            }
        }
    }
    finish();
    char seconds[64];
    std::snprintf(seconds, sizeof seconds, "%f", static_cast<double>(timer.elapsed()) / 1000.0);
    LibUtils::log(L"ziping done in " + LibUtils::utf8ToWide(seconds) + L"s", LibUtils::Trace);
}

void ZvxArchiveWriter::checkEntryNames() const
{
    for (std::size_t holder = 0; holder < source.holderCount(); ++holder) {
        for (std::size_t chip = 0; chip < chipsPerHolder; ++chip) {
            checkArchiveNameComponent(source.chipId(holder, chip), L"The chip id", false);
            for (std::size_t chamber = 0; chamber < source.chambersPerChip(); ++chamber) {
                checkArchiveNameComponent(source.chamber({holder, chip, chamber}).sampleId, L"The sample id", true);
            }
        }
    }
    const auto checkStored = [](const boost::optional<ReaderExperiment::StoredFile>& file) {
        if (file) {
            checkArchiveNameComponent(file->fileName, L"The attached file name", false);
        }
    };
    checkStored(source.compensationFile());
    checkStored(source.configurationFile());
    checkStored(source.plotSettingsFile());
    checkStored(source.analysisFile());
}

void ZvxArchiveWriter::writeExperimentEntries()
{
    writeExperimentDetails();
    writeExperimentForm();
    writeScanningForm();
    for (const auto* file : {&source.compensationFile(), &source.configurationFile(), &source.plotSettingsFile(),
                             &source.analysisFile()}) {
        if (*file) {
            writeStoredText((*file)->fileName, (*file)->content);
        }
    }
    if (source.hasRegulatoryData()) {
        writeStoredText(L"RegulatoryData.json", source.regulatoryData()->toJson());
    }
}

void ZvxArchiveWriter::writeExperimentDetails()
{
    FormTree tree = newFormTree(L"ExperimentDetails");
    FormTree& root = tree.get_child(L"ExperimentDetails");
    const auto& software = source.softwareDetails();
    root.put(L"Version", numberText(IO::ZvxArchiveWriter::formVersion));
    root.put(L"ExperimentID", source.experimentId());
    root.put(L"SerialNumber", software.serialNumber);
    root.put(L"ScannerResolution", software.scannerResolution);
    root.put(L"SoftwareVersion", versionText(software.softwareVersion));
    root.put(L"SoftwareCommercialName", software.softwareCommercialName);
    root.put(L"Timestamp", source.timestamp() ? *source.timestamp() : std::wstring(L"--"));
    root.put(L"UserName", software.userName);
    putTextIfNotEmpty(root, L"ScannerType", source.scannerType());
    putTextIfNotEmpty(root, L"MixName", source.mixName());
    putTextIfNotEmpty(root, L"TemplateName", source.templateName());
    if (source.isOfficialTemplate()) {
        root.put(L"IsOfficialTemplate", L"true");
    }
    putTextIfNotEmpty(root, L"KitName", source.kitName());
    putTextIfNotEmpty(root, L"ChipHolderID", source.chipHolderId());
    if (source.poolingCount() > 0) {
        FormTree& poolings = root.put_child(L"Poolings", FormTree());
        for (const auto& pooling : source.poolings()) {
            FormTree& element = poolings.add_child(L"Pooling", FormTree());
            for (const auto& coord : pooling) {
                element.add(L"Chamber", ReaderExperiment::chamberLabel(coord, source));
            }
        }
    }
    putTextIfNotEmpty(root, L"RegulatoryUid", source.regulatoryUid());
    writeXmlEntry(L"ExperimentDetails.xml", tree);
}

void ZvxArchiveWriter::writeExperimentForm()
{
    using LibOrvid::Analysis::ChipType;
    FormTree tree = newFormTree(L"ExperimentForm");
    FormTree& root = tree.get_child(L"ExperimentForm");
    putAttribute(root, L"Version", numberText(IO::ZvxArchiveWriter::formVersion));
    putAttribute(root, L"ChipType", LibOrvid::Analysis::chipTypeToString(source.hasSixteenChamberChips()
                                                                               ? ChipType::Ilvo
                                                                               : ChipType::Morvanth));
    putAttribute(root, L"Comments", source.comments());
    for (const std::size_t channel : source.usedChannels()) {
        FormTree& fluorophore = root.add_child(L"Fluorophores.Fluorophore", FormTree());
        putAttribute(fluorophore, L"ColorName", source.colorNameOfChannel(channel));
        putAttribute(fluorophore, L"ColorID", source.colorIdOfChannel(channel));
        putAttribute(fluorophore, L"Name", source.fluorophoreOfChannel(channel));
        putAttribute(fluorophore, L"FluorophoreID", numberText(channel + 1));
        putAttribute(fluorophore, L"TargetID", source.targetOfChannel(channel));
    }
    writeXmlEntry(L"ExperimentForm.xml", tree);
}

void ZvxArchiveWriter::writeScanningForm()
{
    FormTree tree = newFormTree(L"ScanningForm");
    FormTree& root = tree.get_child(L"ScanningForm");
    putAttribute(root, L"Version", numberText(IO::ZvxArchiveWriter::formVersion));
    putAttribute(root, L"ZValue", QString::number(static_cast<double>(source.zValue()), 'g', 3).toStdWString());
    for (const std::size_t channel : source.usedChannels()) {
        FormTree& element = root.add_child(L"Channels.Channel", FormTree());
        putAttribute(element, L"IlluminationID", numberText(channel + 1));
        putAttribute(element, L"ExposureTime", numberText(source.exposureTimeOfChannel(channel)));
    }
    writeXmlEntry(L"ScanningForm.xml", tree);
}

void ZvxArchiveWriter::writeChipDetails(std::size_t holder, std::size_t chip)
{
    FormTree tree = newFormTree(L"ChipDetails");
    FormTree& root = tree.get_child(L"ChipDetails");
    putAttribute(root, L"Version", numberText(IO::ZvxArchiveWriter::formVersion));
    putAttribute(root, L"ChipID", source.chipId(holder, chip));
    putAttribute(root, L"ChipPositionNo", numberText(chip + 1));
    putAttribute(root, L"HolderPositionNo", numberText(holder + 1));
    putAttribute(root, L"ChipType", L"V3");
    putAttribute(root, L"ChipHolderType", L"V3");
    writeXmlEntry(source.chipId(holder, chip) + L"\\ChipDetails.xml", tree);
}

void ZvxArchiveWriter::writeChamberDetails(const FullChamberCoord& coord)
{
    FormTree tree = newFormTree(L"ChamberDetails");
    FormTree& root = tree.get_child(L"ChamberDetails");
    putAttribute(root, L"Version", numberText(IO::ZvxArchiveWriter::formVersion));
    putAttribute(root, L"ChamberComment", source.chamberComment(coord));
    putAttribute(root, L"SampleID", source.chamber(coord).sampleId);
    putAttribute(root, L"ChamberID", ReaderExperiment::chamberLabel(coord, source));
    putAttribute(root, L"TimeStamp", source.chamberTimestamp(coord));
    putAttribute(root, L"ChamberPositionNo", numberText(ReaderExperiment::chamberNumber(coord, source)));
    putAttribute(root, L"IsEnabled", source.isChamberEnabled(coord) ? L"1" : L"0");
    writeXmlEntry(chamberFolderPath(coord) + L"ChamberDetails.xml", tree);
}

void ZvxArchiveWriter::writeChamberForm(const FullChamberCoord& coord)
{
    FormTree tree = newFormTree(L"ChamberForm");
    FormTree& root = tree.get_child(L"ChamberForm");
    putAttribute(root, L"Version", numberText(IO::ZvxArchiveWriter::formVersion));
    putAttribute(root, L"ChamberComment", source.chamberComment(coord));
    putAttribute(root, L"SampleID", source.chamber(coord).sampleId);
    for (const std::size_t channel : source.usedChannels()) {
        const auto& form = source.chamberChannelForm(coord, channel);
        FormTree& fluorophore = root.add_child(L"Fluorophores.Fluorophore", FormTree());
        putAttribute(fluorophore, L"FluorophoreID", numberText(channel + 1));
        putAttribute(fluorophore, L"SampleType", sampleTypeCode(form.sampleType));
        putAttribute(fluorophore, L"StandardConcentration",
                     doubleText(form.referenceConcentration.value_or(missingStandardConcentration)));
        putAttribute(fluorophore, L"DilutionFactor", doubleText(form.dilution));
    }
    writeXmlEntry(chamberFolderPath(coord) + L"ChamberForm.xml", tree);
}

void ZvxArchiveWriter::writeChamberImages(const FullChamberCoord& coord, const ChamberResult& result)
{
    const auto channels = source.usedChannels();
    if (result.images.size() != channels.size()) {
        throw LibUtils::RuntimeError(L"unexpected number of images");
    }
    const bool withRawFiles = result.rawImageFiles.size() == result.images.size();
    for (std::size_t index = 0; index < result.images.size(); ++index) {
        const std::wstring base = imageBase(coord, channels[index]);
        if (withRawFiles) {
            const auto& raw = result.rawImageFiles[index];
            if (raw.size() > static_cast<std::size_t>(std::numeric_limits<int>::max())) {
                throw LibUtils::RuntimeError(L"the raw image file is too large for " + base + L".tif");
            }
            writeEntry(base + L".tif", QByteArray(reinterpret_cast<const char*>(raw.data()), static_cast<int>(raw.size())));
        }
        QByteArray png;
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        QImageWriter writer(&buffer, "PNG");
        writer.setQuality(80);
        if (!writer.write(toDisplayImage(result.images[index]))) {
            throw unableToWrite(base + L".png");
        }
        writeEntry(base + L".png", png);
    }
}

void ZvxArchiveWriter::writeStoredText(const std::wstring& name, const std::wstring& text)
{
    writeEntry(name, QByteArray::fromStdString(LibUtils::wideToUtf8(text)));
}

void ZvxArchiveWriter::writeXmlEntry(const std::wstring& name, const FormTree& tree)
{
    std::wostringstream stream;
    boost::property_tree::write_xml(stream, tree,
                                    boost::property_tree::xml_writer_make_settings<std::wstring>(L' ', 2, L"utf-8"));
    writeStoredText(name, stream.str());
}

void ZvxArchiveWriter::writeEntry(const std::wstring& name, const QByteArray& bytes)
{
    QuaZipFile entry(&archive);
    const QString entryName = QString::fromStdWString(name);
    if (!entry.open(QIODevice::WriteOnly, QuaZipNewInfo(entryName))) {
        throw unableToWrite(name);
    }
    const bool complete = entry.write(bytes) == bytes.size();
    entry.close();
    if (!complete || entry.getZipError() != 0) {
        throw unableToWrite(name);
    }
}

void ZvxArchiveWriter::finish()
{
    archive.close();
    if (archive.getZipError() != 0) {
        throw unableToWrite(targetPath);
    }
    // The zip library closes its device; the save file is reopened to make its bytes durable.
    if (!file.isOpen() && !file.open(QIODevice::ReadWrite)) {
        throw unableToWrite(targetPath);
    }
    if (!file.commit()) {
        throw LibUtils::RuntimeError(L"unable to write " + targetPath + file.commitError().toStdWString());
    }
    written = true;
}

std::wstring ZvxArchiveWriter::chamberFolderName(const FullChamberCoord& coord) const
{
    const std::wstring& sampleId = source.chamber(coord).sampleId;
    return ReaderExperiment::chamberLabel(coord, source) + L"_" +
           (sampleId.empty() ? L"Sample_" + std::to_wstring(ReaderExperiment::chamberNumber(coord, source)) : sampleId);
}

std::wstring ZvxArchiveWriter::chamberFolderPath(const FullChamberCoord& coord) const
{
    return source.chipId(coord.holder, coord.chip) + L"\\" + chamberFolderName(coord) + L"\\";
}

std::wstring ZvxArchiveWriter::imageBase(const FullChamberCoord& coord, std::size_t channel) const
{
    return chamberFolderPath(coord) + source.chipId(coord.holder, coord.chip) + L"_" + chamberFolderName(coord) + L"_" +
           std::to_wstring(channel + 1);
}

} // namespace Impl

ZvxArchiveWriter::ZvxArchiveWriter(const Experiment& source, const std::wstring& targetPath)
    : m_impl(std::make_unique<Impl::ZvxArchiveWriter>(source, targetPath))
{
}

ZvxArchiveWriter::~ZvxArchiveWriter()
{
    // An unfinished archive is closed before its temporary file goes with the save file.
    if (m_impl->archive.isOpen()) {
        m_impl->archive.close();
    }
}

void ZvxArchiveWriter::write(const Progress& progress)
{
    VEXOR_EXPECTS(!m_impl->written);
    m_impl->write(progress);
}

QFuture<void> writeTemplateInBackground(const Experiment& source, const std::wstring& targetPath)
{
    QFutureInterface<void> task;
    task.reportStarted();
    QFuture<void> future = task.future();
    QThreadPool::globalInstance()->start([task, &source, targetPath]() mutable {
        try {
            ZvxArchiveWriter writer(source, targetPath);
            writer.write([&task](std::size_t done, std::size_t total) {
                task.setProgressRange(0, static_cast<int>(total));
                task.setProgressValue(static_cast<int>(done));
            });
        } catch (const LibUtils::RuntimeError& error) {
            task.reportException(TemplateWriteFailure(error.wideMessage()));
        } catch (const std::exception& error) {
            task.reportException(TemplateWriteFailure(LibUtils::utf8ToWide(error.what())));
        }
        task.reportFinished();
    });
    return future;
}

} // namespace Vostra::LibOrvidQt::IO
