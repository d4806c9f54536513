#pragma once
// A new analysis of one chamber of the open experiment: the six steps run again on the
// chamber's channel images, read from the reader archive (.zvx) the chamber came from, and
// the result becomes a new chamber, or a one-chamber preview experiment.
//
//   ReAnalyzer analyzer(&dataSet, chamberNumber, parent);
//   analyzer.setConfig(config);
//   analyzer.start();          // starting, newStep x 6, then done or error
//   ... on done: analyzer.buildResultExperiment() or analyzer.buildChamber(...)
//
// Everything runs on the thread that owns the object; only the reading of the chamber's
// images from its archive and the steps run on the thread pool. The experiment is read
// without the data set's lock: the caller keeps it unchanged from `start` until the results
// are used.

#include "liborvidqt/analysis/AnalysisMetaTypes.h"
#include "liborvidqt/data/Chamber.h"
#include "liborvidqt/data/Experiment.h"

#include "liborvid/analysis/ChipAllChannels.h"
#include "liborvid/analysis/Config.h"
#include "liborvid/analysis/QualityCriteria.h"
#include "liborvid/analysis/QualityReport.h"

#include <QFutureWatcher>
#include <QImage>
#include <QObject>
#include <QString>

#include <boost/optional.hpp>

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

namespace Vostra::LibOrvidQt {

namespace Data {
class ExperimentDataSet;
}

class ZephralVexor;

class ReAnalyzer : public QObject {
    Q_OBJECT

public:
    // Takes the loaded experiment's configuration.
    ReAnalyzer(Data::ExperimentDataSet* data_set, std::size_t chamber, QObject* parent);
    ~ReAnalyzer() override;

    // Empties the results of an earlier run, drops a read still under way and starts the
    // analysis: the chamber's images are read from its archive on the thread pool, then the
    // steps run. Returns false, after emitting `error`, when the configuration is one the
    // analysis cannot run with (the text of whyUnusableForAnalysis) or when the archive path
    // names no regular ".zvx" file ("Unable to find experiment form in <path>"); nothing else
    // is emitted then. A read that fails later is one `error` and nothing else: an archive
    // that does not open or has no experiment form gives "Unable to find experiment form in
    // <path>", other faults their own text.
    bool start();

    // The chamber's archive as the experiment stores it: the source of the first chamber with
    // this chamber's full id, empty when none has it.
    QString archivePath() const;
    QString chamberName() const;
    const Data::ExperimentDetails& experimentDetails() const;
    // Of the last finished run.
    const LibOrvid::Analysis::ChamberQuality& chamberQuality() const { return m_quality; }
    // Of the last finished run: one entry per classified channel of the configuration.
    const StatisticsByChannel& statistics() const { return m_statistics; }
    // The display images of the last run, one per channel in ascending channel order.
    const std::vector<QImage>& images() const { return m_images; }
    const LibOrvid::Analysis::Config& config() const { return m_config; }

    // The re-analysed chamber: the identity texts and samples of the current chamber, the
    // runner's valid droplets and artifacts, and the given images, source, quality and
    // details. The user's validity verdict stays; its table position starts at 0.
    Data::Chamber buildChamber(const std::wstring& source, std::vector<QImage> images,
                               LibOrvid::Analysis::ChamberQuality quality, Data::ExperimentDetails details) const;
    // A one-chamber experiment: the loaded experiment's name, channels and scanning values,
    // the configuration of this analysis, no comment, path or electronic records, the loaded
    // zoning of this chamber and every population; the chamber's source is the loaded
    // experiment's path.
    Data::Experiment buildResultExperiment() const;

signals:
    void starting();
    void done();
    void newStep(double percentage, QString message);
    void error(QString message);

public slots:
    void setConfig(Vostra::LibOrvid::Analysis::Config config);

private slots:
    void onDone(Vostra::LibOrvidQt::StatisticsByChannel statistics,
                const Vostra::LibOrvid::Analysis::QualityCriteria& quality_criteria,
                const Vostra::LibOrvid::Analysis::DropletContainer_t& droplets);

private:
    // What the pool reads from the archive: the analysis input and the display images, or
    // the text of the failure that stopped the read.
    struct ArchiveImages {
        LibOrvid::Analysis::ChipAllChannels channels;
        std::vector<QImage> displayImages;
        boost::optional<QString> failure;
    };

    const Data::Chamber& currentChamber() const;
    // The canonical path of the chamber's archive; RuntimeError naming the stored path when
    // it is no regular ".zvx" file.
    QString checkedArchivePath() const;
    // On the pool: reads only its arguments and throws nothing. Shared, so that taking the
    // result on the owner's thread copies no image.
    static std::shared_ptr<ArchiveImages> extractImages(const QString& path, const std::wstring& chipId, const std::wstring& chamberId,
                                       const std::wstring& context, const std::vector<std::size_t>& channelIds);
    // Back on the owner's thread: runs the steps on the images, or relays the read's failure.
    void onImagesRead();

    Data::ExperimentDataSet* m_data_set;
    std::size_t m_chamber;
    LibOrvid::Analysis::Config m_config;
    ZephralVexor* m_runner;
    // The read under way, replaced (and so dropped) by the next start.
    std::unique_ptr<QFutureWatcher<std::shared_ptr<ArchiveImages>>> m_read;
    std::vector<QImage> m_images;
    StatisticsByChannel m_statistics;
    LibOrvid::Analysis::QualityCriteria m_quality_criteria;
    LibOrvid::Analysis::ChamberQuality m_quality;
};

} // namespace Vostra::LibOrvidQt
