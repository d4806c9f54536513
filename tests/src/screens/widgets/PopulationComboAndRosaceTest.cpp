/*
 * Checks the population selector with its coloured ball, and the picture that stands for the
 * channels of a plot. The selector follows its data set: adding, updating or removing a population
 * refills the list, and the test reads the last emission and the ball's colour. A choice made by
 * the host is announced in the same way. The picture tests compare whole images, scaled just as
 * the widget scales them.
 */
#include "screens/widgets/PopulationCombo.h"
#include "screens/widgets/SimpleRosaceWidget.h"

#include "datamodelsupport/ExperimentBuilder.h"
#include "liborvidqt/dataset/ExperimentDataSet.h"

#include <QComboBox>
#include <QImage>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace Vostra::Gui {
namespace {

using LibOrvidQt::Data::ExperimentDataSet;
using LibOrvidQt::Population::Index;

// Population i gets the cluster set {i} and colour i modulo 3, so a fourth name would have the
// first colour again. An empty list of names gives an experiment without populations.
void loadWithPopulations(ExperimentDataSet& dataSet, const std::vector<const char*>& names)
{
    auto experiment = TestSupport::experimentWithChambers({0, 2}, 1);
    const char* colors[] = {"#2B4B9B", "#67B32E", "#E52620"};
    for (std::size_t i = 0; i < names.size(); ++i) {
        experiment.population(experiment.addPopulation()) =
            LibOrvidQt::Population::Population({i}, QString::fromLatin1(names[i]), QColor(colors[i % 3]));
    }
    LibOrvid::CompensationWithName none{L"", LibOrvid::Compensation(experiment.channelCount())};
    dataSet.setExperiment(LibOrvidQt::Data::ExperimentContent(std::move(experiment), std::move(none), {}));
}

// "none" or the population's position, for every emission.
struct Emissions {
    explicit Emissions(PopulationCombo& combo)
    {
        QObject::connect(&combo, &PopulationCombo::populationSelectionChanged,
                         [this](boost::optional<Index> population) {
                             // A position is written as a number, so the first population reads
                             // "0" and cannot be mistaken for no selection.
                             texts.push_back(population ? std::to_string(population->position) : "none");
                         });
    }
    std::vector<std::string> texts;
};

TEST(PopulationComboTest, ARefillEndsOnTheFirstPopulationOnlyWithTheFlag)
{
    for (const int selectFirst : {0, 1}) {
        ExperimentDataSet dataSet;
        loadWithPopulations(dataSet, {});
        PopulationCombo combo(&dataSet, selectFirst);
        auto* box = combo.findChild<QComboBox*>();
        Emissions emitted(combo);
        EXPECT_EQ(box->count(), 0);
        // Before any refill the ball has this grey. After a refill without a selection it has the
        // neutral #4B4F5D instead, so the two states are told apart below.
        EXPECT_EQ(combo.ballColor(), QColor(120, 120, 120)) << selectFirst;

        // As the population editor adds one: added, then filled in and announced.
        const Index added = dataSet.addPopulation();
        dataSet.experiment().population(added) =
            LibOrvidQt::Population::Population({1}, QStringLiteral("EGFR"), QColor(QStringLiteral("#67B32E")));
        // The list takes name and colour from the experiment, so the update is announced after
        // both have been filled in.
        dataSet.onPopulationUpdated(added);
        EXPECT_EQ(box->count(), 1);
        // Stops the test if nothing was emitted, since back() on an empty vector is undefined.
        // Just the last emission is compared, as a refill may pass through other states first.
        ASSERT_FALSE(emitted.texts.empty());
        EXPECT_EQ(emitted.texts.back(), selectFirst != 0 ? "0" : "none") << selectFirst;
        EXPECT_EQ(combo.ballColor(), selectFirst != 0 ? QColor(QStringLiteral("#67B32E")) : QColor(QStringLiteral("#4B4F5D")))
            << selectFirst;

        // Emptied again: no population, the ball in the neutral colour.
        dataSet.removePopulation(Index(0));
        // With the flag set there is nothing left to select first, so both variants have to end in
        // the same state.
        EXPECT_EQ(emitted.texts.back(), "none") << selectFirst;
        EXPECT_EQ(combo.ballColor(), QColor(QStringLiteral("#4B4F5D"))) << selectFirst;
    }
}

TEST(PopulationComboTest, ASelectionByTheHostShowsThePopulationOrNone)
{
    ExperimentDataSet dataSet;
    loadWithPopulations(dataSet, {"A", "B", "C"});
    PopulationCombo combo(&dataSet, 0);
    Emissions emitted(combo);
    // Position 2 is "C", which the loader gave the third colour. The selection is also emitted,
    // although it came from the host and not from the user.
    combo.setPopulationSelection(Index(2));
    EXPECT_EQ(combo.findChild<QComboBox*>()->currentText(), QStringLiteral("C"));
    EXPECT_EQ(combo.ballColor(), QColor(QStringLiteral("#E52620")));
    combo.setPopulationSelection(boost::none);
    EXPECT_EQ(emitted.texts, (std::vector<std::string>{"2", "none"}));
    // Index -1 is how a QComboBox shows that no entry is current; the three populations stay in
    // the list.
    EXPECT_EQ(combo.findChild<QComboBox*>()->currentIndex(), -1);
}

// The picture at `path` as the rosace shows it.
QImage shownAs(const SimpleRosaceWidget& rosace, const char* path)
{
    // Scaling to the size of the shown pixmap with the same aspect and smoothing modes makes the
    // images comparable pixel by pixel.
    return QPixmap(QString::fromLatin1(path))
        .scaled(rosace.shownPixmap().size(), Qt::KeepAspectRatio, Qt::SmoothTransformation)
        .toImage();
}

TEST(SimpleRosaceWidgetTest, EachPlotShowsThePictureOfItsChannels)
{
    SimpleRosaceWidget rosace;
    EXPECT_EQ(rosace.shownPixmap().toImage(), shownAs(rosace, ":/images/rosace_big.png"));
    // The first two rows swap channels 4 and 2 and expect the same picture, so the order of the
    // axes does not matter.
    const struct {
        std::size_t first;
        std::size_t second;
        const char* picture;
    } pairs[] = {{4, 2, ":/images/Rosaces_2D_red_green.png"},
                 {2, 4, ":/images/Rosaces_2D_red_green.png"},
                 {0, 4, ":/images/Rosaces_2D_blue_red.png"},
                 {0, 2, ":/images/Rosaces_2D_blue_green.png"}};
    for (const auto& pair : pairs) {
        rosace.update(pair.first, pair.second);
        EXPECT_EQ(rosace.shownPixmap().toImage(), shownAs(rosace, pair.picture)) << pair.first << pair.second;
    }
    rosace.updateOneChannel(2);
    // Kept as an image of its own, so it can be compared after the next call, which must leave the
    // picture unchanged.
    const QImage green = rosace.shownPixmap().toImage();
    EXPECT_EQ(green, shownAs(rosace, ":/images/Rosaces_1D_green.png"));
    // Teal has no picture: the one shown stays.
    rosace.updateOneChannel(1);
    EXPECT_EQ(rosace.shownPixmap().toImage(), green);
    // Brings back the picture the widget started with, whatever channels were shown before.
    rosace.reset();
    EXPECT_EQ(rosace.shownPixmap().toImage(), shownAs(rosace, ":/images/rosace_big.png"));
}

} // namespace
} // namespace Vostra::Gui
