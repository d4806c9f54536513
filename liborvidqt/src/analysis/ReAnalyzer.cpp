#include "liborvidqt/analysis/ReAnalyzer.h"

#include "liborvid/analysis/ConfigUsability.h"
#include "liborvidqt/analysis/ZephralVexor.h"
#include "liborvidqt/dataset/ExperimentDataSet.h"
#include "liborvidqt/io/zvx/ChamberArchiveImages.h"
#include "liborvidqt/io/zvx/ZvxArchive.h"
#include "liborvidqt/zoning/Zoning.h"
#include "libutils/Contract.h"
#include "libutils/Log.h"
#include "libutils/RuntimeError.h"

#include <QtConcurrent/QtConcurrentRun>

#include <QFileInfo>

#include <exception>
#include <memory>
#include <stdexcept>

namespace Vostra::LibOrvidQt {

namespace Analysis = LibOrvid::Analysis;

namespace {

std::runtime_error missingExperimentForm(const QString& path)
{
    return std::runtime_error(("Unable to find experiment form in " + path).toStdString());
}

// The quality report reads a channel's statistics and two quality values of the reference
// channel, which the analysis measures whether or not it classifies that channel.
bool hasQualityReportInputs(const StatisticsByChannel& statistics, const Analysis::QualityCriteria& criteria,
                            const Analysis::Config& config)
{
    const auto values = criteria.values().find(config.m_reference_channel);
    return Analysis::chamberReportStatistics(statistics, config) != nullptr && values != criteria.values().end() &&
           values->second.count(L"qc_focus") != 0 && values->second.count(L"qc_saturated_drop_number") != 0;
}

// The zoning of one chamber of `zoning`.
Zoning::Zoning zoningOfChamber(Zoning::Zoning zoning, std::size_t chamber)
{
    for (std::size_t position = Zoning::chamberCount(zoning); position-- > 0;) {
        if (position != chamber) {
            Zoning::removeChamber(zoning, position);
        }
    }
    return zoning;
}

} // namespace

ReAnalyzer::ReAnalyzer(Data::ExperimentDataSet* data_set, std::size_t chamber, QObject* parent)
    : QObject(parent), m_data_set(data_set), m_chamber(chamber), m_config(data_set->config()),
      m_runner(new ZephralVexor(this, m_config))
{
    connect(m_runner, &ZephralVexor::starting, this, &ReAnalyzer::starting);
    connect(m_runner, &ZephralVexor::newStep, this, &ReAnalyzer::newStep);
    connect(m_runner, &ZephralVexor::done, this, &ReAnalyzer::onDone, Qt::DirectConnection);
    connect(m_runner, &ZephralVexor::error, this, &ReAnalyzer::error);
}

ReAnalyzer::~ReAnalyzer() = default;

void ReAnalyzer::setConfig(Analysis::Config config)
{
    m_config = std::move(config);
}

const Data::Chamber& ReAnalyzer::currentChamber() const
{
    return m_data_set->experiment().chamber(LibOrvid::Index(m_chamber));
}

QString ReAnalyzer::archivePath() const
{
    return m_data_set->chamberSource(chamberName());
}

QString ReAnalyzer::chamberName() const
{
    return QString::fromStdWString(currentChamber().fullId());
}

const Data::ExperimentDetails& ReAnalyzer::experimentDetails() const
{
    return m_data_set->experimentDetails(LibOrvid::Index(m_chamber));
}

QString ReAnalyzer::checkedArchivePath() const
{
    const QString stored = archivePath();
    const QFileInfo file(stored);
    const QString canonical = file.canonicalFilePath();
    if (stored.isEmpty() || canonical.isEmpty() || !QFileInfo(canonical).isFile() ||
        QFileInfo(canonical).suffix().compare(QStringLiteral("zvx"), Qt::CaseInsensitive) != 0) {
        throw missingExperimentForm(stored);
    }
    return canonical;
}

bool ReAnalyzer::start()
{
    m_read.reset();
    m_images.clear();
    m_statistics.clear();
    m_quality_criteria = Analysis::QualityCriteria();
    m_quality = Analysis::ChamberQuality();
    QString path;
    try {
        Analysis::requireUsableForAnalysis(m_config);
        path = checkedArchivePath();
        m_runner->reset(m_config);
    } catch (const std::exception& failure) {
        LibUtils::log(L"Re-analysis of " + chamberName().toStdWString() + L" not started: " +
                          QString::fromUtf8(failure.what()).toStdWString(),
                      LibUtils::Info);
        emit error(QString::fromUtf8(failure.what()));
        return false;
    }
    // Unzipping and decoding a full-size chamber takes a while: off this thread, so that the
    // window stays responsive and the chambers of a full re-analysis are read side by side.
    const auto& chamber = currentChamber();
    m_read = std::make_unique<QFutureWatcher<std::shared_ptr<ArchiveImages>>>();
    connect(m_read.get(), &QFutureWatcher<std::shared_ptr<ArchiveImages>>::finished, this, &ReAnalyzer::onImagesRead);
    m_read->setFuture(QtConcurrent::run(&ReAnalyzer::extractImages, path, chamber.chipId(), chamber.chamberId(),
                                        chamber.chamberContext(), m_data_set->channelIds()));
    return true;
}

std::shared_ptr<ReAnalyzer::ArchiveImages> ReAnalyzer::extractImages(const QString& path, const std::wstring& chipId,
                                                    const std::wstring& chamberId, const std::wstring& context,
                                                    const std::vector<std::size_t>& channelIds)
{
    auto images = std::make_shared<ArchiveImages>();
    try {
        std::unique_ptr<IO::ZvxArchive> archive;
        try {
            archive = std::make_unique<IO::ZvxArchive>(path);
        } catch (const std::exception& failure) {
            LibUtils::log(L"==> Unable to open file " + path.toStdWString() + L" : " +
                              QString::fromUtf8(failure.what()).toStdWString(),
                          LibUtils::Debug);
            throw missingExperimentForm(path);
        }
        auto read = IO::readChamberArchiveImages(*archive, chipId, chamberId, context, channelIds);
        images->channels = std::move(read.channels);
        images->displayImages = std::move(read.displayImages);
    } catch (const std::exception& failure) {
        images->failure = QString::fromUtf8(failure.what());
    } catch (...) {
        images->failure = QStringLiteral("Unable to read the chamber's images from ") + path;
    }
    return images;
}

void ReAnalyzer::onImagesRead()
{
    // Taken out first, so that a start from a receiver of `error` finds no read in place; it
    // goes once its own signal has returned.
    QFutureWatcher<std::shared_ptr<ArchiveImages>>* read = m_read.release();
    read->deleteLater();
    const std::shared_ptr<ArchiveImages> result = read->result();
    ArchiveImages& images = *result;
    if (images.failure) {
        LibUtils::log(L"Re-analysis of " + chamberName().toStdWString() + L" not started: " +
                          images.failure->toStdWString(),
                      LibUtils::Info);
        emit error(*images.failure);
        return;
    }
    m_images = std::move(images.displayImages);
    m_runner->run(std::move(images.channels));
}

void ReAnalyzer::onDone(StatisticsByChannel statistics, const Analysis::QualityCriteria& quality_criteria,
                        const Analysis::DropletContainer_t& /*droplets: the runner keeps them*/)
{
    if (!hasQualityReportInputs(statistics, quality_criteria, m_config)) {
        LibUtils::log(L"Re-analysis of " + chamberName().toStdWString() + L": no result for the reference channel " +
                          std::to_wstring(m_config.m_reference_channel),
                      LibUtils::Info);
        emit error(tr("Unable to perform analysis, try a new configuration file."));
        return;
    }
    m_statistics = std::move(statistics);
    m_quality_criteria = quality_criteria;
    m_quality =
        Analysis::QualityReport(*Analysis::chamberReportStatistics(m_statistics, m_config), m_quality_criteria, m_config)
            .toChamberQuality();
    emit done();
}

Data::Chamber ReAnalyzer::buildChamber(const std::wstring& source, std::vector<QImage> images,
                                       Analysis::ChamberQuality quality, Data::ExperimentDetails details) const
{
    const auto& current = currentChamber();
    Data::ArtifactPositions artifacts;
    for (const auto& position : m_runner->artifactPositions()) {
        artifacts.emplace_back(LibUtils::narrow<std::int64_t>(position.x()), LibUtils::narrow<std::int64_t>(position.y()));
    }
    Data::Chamber chamber(current.chipId(), current.chamberId(), current.sampleName(), current.chamberContext(),
                          m_runner->validDroplets(), current.channelSamples(), std::move(artifacts), std::move(images),
                          source, std::move(quality), std::move(details));
    chamber.setValidity(current.validity());
    return chamber;
}

Data::Experiment ReAnalyzer::buildResultExperiment() const
{
    const auto& loaded = m_data_set->experiment();
    Data::Experiment experiment(loaded.name(), loaded.channels(), loaded.scanningParameters(), std::wstring(), m_config,
                                std::wstring(), boost::none);
    experiment.addChamber(buildChamber(loaded.path(), m_images, m_quality, experimentDetails()));
    experiment.resetZoning(zoningOfChamber(loaded.zoning(), m_chamber));
    for (std::size_t position = 0; position < loaded.populationCount(); ++position) {
        const Population::Index index(position);
        experiment.population(experiment.addPopulation()) = loaded.population(index);
    }
    return experiment;
}

} // namespace Vostra::LibOrvidQt
