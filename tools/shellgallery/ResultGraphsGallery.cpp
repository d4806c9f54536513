// The base of the result-graph pages: three stand-in plots two per row and the "Settings" box
// in the fourth cell, with and without a legend beside it, and the box on its own.

#include "ShellGallery.h"

#include "screens/results/AbstractViewResultsPlot.h"
#include "screens/results/LinearLogWidget.h"

#include "datamodelsupport/ExperimentBuilder.h"
#include "liborvidqt/dataset/ExperimentDataSet.h"

#include <QLabel>

namespace Vostra::ShellGallery {

namespace {

void loadThreePopulations(LibOrvidQt::Data::ExperimentDataSet& dataSet)
{
    auto experiment = TestSupport::experimentWithChambers({0, 1, 2}, 2);
    const char* names[] = {"EGFR L858R", "KRAS G12D", "Reference"};
    const char* colors[] = {"#2B4B9B", "#67B32E", "#E52620"};
    for (std::size_t i = 0; i < 3; ++i) {
        experiment.population(experiment.addPopulation()) =
            LibOrvidQt::Population::Population({i + 1}, QString::fromUtf8(names[i]), QColor(colors[i]));
    }
    LibOrvid::CompensationWithName none{L"", LibOrvid::Compensation(experiment.channelCount())};
    dataSet.setExperiment(LibOrvidQt::Data::ExperimentContent(std::move(experiment), std::move(none), {}));
}

// A page whose plots are framed labels standing in for the result plots.
class StandInResultsPage : public Gui::AbstractViewResultsPlot {
public:
    StandInResultsPage(LibOrvidQt::Data::ExperimentDataSet* dataSet, bool withLegend)
        : AbstractViewResultsPlot(dataSet, nullptr)
    {
        for (int i = 0; i < 3; ++i) {
            auto* plot = new QLabel(QStringLiteral("plot %1").arg(i + 1), this);
            plot->setAlignment(Qt::AlignCenter);
            plot->setFrameShape(QFrame::Box);
            plot->setMinimumSize(360, 240);
            m_plots.push_back(plot);
        }
        if (withLegend) {
            m_legend = new QLabel(QStringLiteral("legend"), this);
            m_legend->setFrameShape(QFrame::Box);
        }
        setupLayout(dataSet);
    }

protected:
    std::vector<QWidget*> plots() override { return m_plots; }
    QWidget* legendBox() override { return m_legend; }
    void applySelection(QList<LibOrvidQt::ExperimentMvc::SortedIndex>) override {}
    void setPlotPopulation(size_t, boost::optional<LibOrvidQt::Population::Index>) override {}
    void setPlotScale(size_t, bool) override {}

private:
    std::vector<QWidget*> m_plots;
    QLabel* m_legend = nullptr;
};

} // namespace

void addResultGraphs(Gallery& gallery)
{
    LibOrvidQt::Data::ExperimentDataSet dataSet;
    loadThreePopulations(dataSet);

    Gui::LinearLogWidget settings(&dataSet);
    settings.scaleAutomaticallyChanged(1, false);
    gallery.save(&settings, QStringLiteral("result_settings_box"));

    for (const bool withLegend : {false, true}) {
        StandInResultsPage page(&dataSet, withLegend);
        page.resize(1100, 700);
        gallery.save(&page, withLegend ? QStringLiteral("result_page_with_legend") : QStringLiteral("result_page"));
    }
}

} // namespace Vostra::ShellGallery
