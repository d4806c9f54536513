#include "gui/experimentmvc/EditionView.h"

#include "datamodelsupport/DataSets.h"
#include "datamodelsupport/ExperimentBuilder.h"
#include "datamodelsupport/ServiceSession.h"
#include "datamodelsupport/ChamberBuilder.h"
#include "guitestsupport/PopUpAnswer.h"
#include "liborvidqt/dataset/ExperimentDataSet.h"

#include <QApplication>
#include <QFontMetrics>
#include <QItemSelectionModel>
#include <QMetaObject>
#include <QPushButton>
#include <QSignalSpy>

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace Vostra::Gui {
namespace {

using ExperimentMvc::EditionView;
using LibOrvid::Index;
using LibOrvidQt::ExperimentMvc::SortedIndex;
using Vostra::TestSupport::answerNextPopUp;
using Vostra::TestSupport::answerNextPopUps;
using Vostra::TestSupport::ChamberBuilder;
using Vostra::TestSupport::dataSetOf;
using Vostra::TestSupport::experimentWithChambers;
using Vostra::TestSupport::ServiceSession;

// What a test changes in the chambers of experimentWithChambers({0, 2}, count) (chip "C1",
// chambers "A<n + 1>" with samples "S<n + 1>" at rows n), before loading it.
struct ChamberChange {
    std::size_t chamber;
    double dilution = 1.0;
    std::wstring context;
    std::wstring sampleName;
    // The sample type code of channel 2, "S" with a reference concentration of 50.
    bool standardInChannel2 = false;
};

std::unique_ptr<LibOrvidQt::Data::ExperimentDataSet> dataSetWith(std::size_t count,
                                                                 const std::vector<ChamberChange>& changes = {})
{
    auto experiment = experimentWithChambers({0, 2}, count);
    for (const auto& change : changes) {
        auto& chamber = experiment.chamber(Index(change.chamber));
        auto sample = chamber.channelSamples().at(2);
        sample.dilution = change.dilution;
        if (change.standardInChannel2) {
            sample.sampleType = 3;
            sample.referenceConcentration = 50.0;
        }
        chamber.setChannelSample(2, sample);
        chamber.setChamberContext(change.context);
        if (!change.sampleName.empty()) {
            chamber.setSampleName(change.sampleName);
        }
    }
    experiment.setModified(false);
    return dataSetOf(std::move(experiment));
}

// The view with its tools over a data set, shown, in regulated mode with every permission.
class EditionViewTest : public ::testing::Test {
protected:
    void show(std::unique_ptr<LibOrvidQt::Data::ExperimentDataSet> loaded)
    {
        dataSet = std::move(loaded);
        view = std::make_unique<EditionView>(dataSet.get());
        tools.reset(view->createToolsWidget());
        view->checkPermissions();
        view->resize(900, 500);
        view->show();
        tools->show();
        QApplication::processEvents();
    }

    QPushButton* button(const char* name) const { return tools->findChild<QPushButton*>(QLatin1String(name)); }

    void select(const QList<SortedIndex>& rows) { view->setChamberSelection(rows); }

    // The entries from the count on, without the positions the table renumbers after a
    // pooling change.
    std::vector<std::wstring> entriesAfter(std::size_t count) const
    {
        std::vector<std::wstring> texts;
        const auto& trail = dataSet->experiment().auditTrail();
        for (std::size_t i = count; i < trail.size(); ++i) {
            if (trail[i].message.find(L" position set to: ") == std::wstring::npos) {
                texts.push_back(trail[i].message);
            }
        }
        return texts;
    }

    std::vector<std::wstring> sampleNamesByRow() const
    {
        std::vector<std::wstring> names;
        for (int row = 0; row < view->model()->rowCount(); ++row) {
            const auto chambers = dataSet->chambersOf({SortedIndex(std::uint64_t(row))});
            names.push_back(dataSet->experiment().chamber(chambers.front()).sampleName());
        }
        return names;
    }

    ServiceSession session = ServiceSession::regulated();
    std::unique_ptr<LibOrvidQt::Data::ExperimentDataSet> dataSet;
    std::unique_ptr<EditionView> view;
    std::unique_ptr<QWidget> tools;
};

TEST_F(EditionViewTest, TheToolsAreSixButtonsWhoseAddButtonStaysOffInRegulatedMode)
{
    session.loginWithAllPermissions(L"admin");
    show(dataSetWith(3));
    EXPECT_EQ(tools->findChildren<QPushButton*>().size(), 6);
    for (const char* name : {"EditViewMoveUpButton", "EditViewPoolChambers", "EditViewMoveDownButton",
                             "EditViewUnpoolChambers", "EditViewRemoveChamberButton"}) {
        ASSERT_NE(button(name), nullptr) << name;
        EXPECT_TRUE(button(name)->isEnabled()) << name;
    }
    for (auto* tool : tools->findChildren<QPushButton*>()) {
        // Bold under the pointer, the text must still fit beside the icon.
        auto bold = tool->font();
        bold.setBold(true);
        const int leastWidth = std::max(tool->minimumWidth(), tool->minimumSizeHint().width());
        EXPECT_GT(leastWidth, tool->iconSize().width() + QFontMetrics(bold).horizontalAdvance(tool->text()))
            << tool->objectName().toStdString();
    }
    EXPECT_EQ(button("EditViewPoolChambers")->iconSize(), QSize(26, 26));
    EXPECT_FALSE(button("EditViewAddChamberButton")->isEnabled());
    EXPECT_EQ(view->editTriggers(), QAbstractItemView::DoubleClicked);

    QSignalSpy removed(view.get(), &EditionView::removeClicked);
    button("EditViewRemoveChamberButton")->click();
    EXPECT_EQ(removed.count(), 1);
}

TEST(EditionViewResearchTest, AddsChambersInResearchMode)
{
    const auto session = ServiceSession::research();
    const auto dataSet = dataSetWith(2);
    EditionView view(dataSet.get());
    const std::unique_ptr<QWidget> tools(view.createToolsWidget());
    auto* add = tools->findChild<QPushButton*>(QStringLiteral("EditViewAddChamberButton"));
    ASSERT_NE(add, nullptr);
    EXPECT_TRUE(add->isEnabled());
    QSignalSpy added(&view, &EditionView::addClicked);
    add->click();
    EXPECT_EQ(added.count(), 1);
}

TEST_F(EditionViewTest, WithoutTheAnalysePermissionNothingIsEditedAndTheButtonsAreOff)
{
    session.loginWithoutPermissions(L"reader");
    show(dataSetWith(3));
    EXPECT_EQ(view->editTriggers(), QAbstractItemView::NoEditTriggers);
    EXPECT_FALSE(tools->isEnabled());
}

TEST_F(EditionViewTest, SelectedRowsMoveFromTheFarEndOnAndNotPastTheTopOrBottom)
{
    session.loginWithAllPermissions(L"admin");
    show(dataSetWith(6));
    const std::vector<std::wstring> start{L"S1", L"S2", L"S3", L"S4", L"S5", L"S6"};
    std::vector<QList<SortedIndex>> announced;
    QObject::connect(view.get(), &EditionView::currentSelectionChanged,
                     [&announced](const QList<SortedIndex>& rows) { announced.push_back(rows); });

    select({SortedIndex(0), SortedIndex(3)});
    announced.clear();
    button("EditViewMoveUpButton")->click();
    EXPECT_EQ(sampleNamesByRow(), start) << "row 0 cannot move up, nor can the others with it";
    select({SortedIndex(5), SortedIndex(2)});
    button("EditViewMoveDownButton")->click();
    EXPECT_EQ(sampleNamesByRow(), start);

    // Rows 2 and 3 down: row 3 first, so that both keep their order.
    select({SortedIndex(2), SortedIndex(3)});
    announced.clear();
    button("EditViewMoveDownButton")->click();
    EXPECT_EQ(sampleNamesByRow(), (std::vector<std::wstring>{L"S1", L"S2", L"S5", L"S3", L"S4", L"S6"}));
    ASSERT_EQ(announced.size(), 1u);
    EXPECT_EQ(announced.back(), (QList<SortedIndex>{SortedIndex(3), SortedIndex(4)})) << "the moved rows stay selected";

    // And up again: row 3 first.
    announced.clear();
    button("EditViewMoveUpButton")->click();
    EXPECT_EQ(sampleNamesByRow(), start);
    ASSERT_EQ(announced.size(), 1u);
    EXPECT_EQ(announced.back(), (QList<SortedIndex>{SortedIndex(2), SortedIndex(3)}));
}

TEST_F(EditionViewTest, ChambersOfEqualSettingsArePooledAtOnceAndOneOrAPooledOneNot)
{
    session.loginWithAllPermissions(L"admin");
    show(dataSetWith(4, {{1, 1.0, L"", L"Same", false}, {2, 1.0, L"", L"Same", false}, {3, 1.0, L"", L"Same", false}}));
    select({SortedIndex(1)});
    button("EditViewPoolChambers")->click();
    EXPECT_EQ(dataSet->experiment().poolingCount(), 0u);

    select({SortedIndex(1), SortedIndex(2)});
    const std::size_t before = dataSet->experiment().auditTrail().size();
    button("EditViewPoolChambers")->click();
    ASSERT_EQ(dataSet->experiment().poolingCount(), 1u);
    EXPECT_EQ(entriesAfter(before), std::vector<std::wstring>{L"New pooling has been created with chambers:\n-A2\n-A3"});

    // The pooling's row with another chamber's row.
    const int rows = view->model()->rowCount();
    select({dataSet->sortedIndexOf(Index(1)), dataSet->sortedIndexOf(Index(3))});
    button("EditViewPoolChambers")->click();
    EXPECT_EQ(dataSet->experiment().poolingCount(), 1u);
    EXPECT_EQ(view->model()->rowCount(), rows);
}

TEST_F(EditionViewTest, OtherSettingsAreCopiedAfterProceedEachWithItsEntryBeforeThePoolingsEntry)
{
    session.loginWithAllPermissions(L"admin");
    show(dataSetWith(4, {{1, 1.0, L"", L"", true}, {2, 4.0, L"run2", L"Other", false}}));
    const auto samplesOf = [this](std::size_t chamber) {
        return dataSet->experiment().chamber(Index(chamber)).channelSamples();
    };

    // Cancel, and closing the question, change nothing.
    for (const QString& answer : {QStringLiteral("Cancel"), QString()}) {
        select({SortedIndex(1), SortedIndex(2)});
        const std::size_t before = dataSet->experiment().auditTrail().size();
        QString question;
        answerNextPopUp(answer, &question);
        button("EditViewPoolChambers")->click();
        EXPECT_TRUE(question.contains(QStringLiteral("share different settings"))) << question.toStdString();
        EXPECT_EQ(dataSet->experiment().poolingCount(), 0u);
        EXPECT_EQ(entriesAfter(before), std::vector<std::wstring>{});
        EXPECT_FALSE(dataSet->isModified());
    }

    select({SortedIndex(1), SortedIndex(2)});
    const std::size_t before = dataSet->experiment().auditTrail().size();
    answerNextPopUp(QStringLiteral("Proceed"));
    button("EditViewPoolChambers")->click();
    ASSERT_EQ(dataSet->experiment().poolingCount(), 1u);
    const auto& copied = dataSet->experiment().chamber(Index(2));
    EXPECT_EQ(copied.sampleName(), L"S2");
    EXPECT_EQ(copied.chamberContext(), L"");
    EXPECT_TRUE(samplesOf(2) == samplesOf(1));
    const auto channel2 = dataSet->experiment().channelName(2).toStdWString();
    EXPECT_EQ(entriesAfter(before), (std::vector<std::wstring>{
                                        L"Chamber A3 sample name set to: S2",
                                        L"Chamber A3 " + channel2 + L" sample type set to: S",
                                        L"Chamber A3 " + channel2 + L" reference stock concentration set to: 50",
                                        L"Chamber A3 " + channel2 + L" dilution set to: 1",
                                        L"Chamber A3 context set to: ",
                                        L"New pooling has been created with chambers:\n-A2\n-A3",
                                    }));
}

TEST_F(EditionViewTest, ARefusedEntryOrATakenIdentityLeavesNoPooling)
{
    // Nobody is logged in: the records refuse every entry, and the table's edits with them.
    show(dataSetWith(3, {{1, 4.0, L"", L"", false}}));
    select({SortedIndex(0), SortedIndex(1)});
    QString error;
    answerNextPopUps({QStringLiteral("Proceed"), QStringLiteral("OK")}, &error);
    // The buttons are off without the permission; the slot is what they would call.
    QMetaObject::invokeMethod(view.get(), "onClickedPoolChambers");
    EXPECT_TRUE(error.contains(QStringLiteral("could not be copied"))) << error.toStdString();
    EXPECT_EQ(dataSet->experiment().poolingCount(), 0u);
    EXPECT_EQ(dataSet->experiment().chamber(Index(1)).channelSamples().at(2).dilution, 4.0);

    // Chambers merged from two runs: "C1-A1_x" and "C1-A1_y" cannot both become "C1-A1_x".
    session.loginWithAllPermissions(L"admin");
    auto experiment = experimentWithChambers({0, 2}, 0);
    for (const wchar_t* context : {L"x", L"y"}) {
        experiment.addChamber(ChamberBuilder({0, 2}).ids(L"C1", L"A1").sample(L"S1").context(context).build());
    }
    experiment.setModified(false);
    show(dataSetOf(std::move(experiment)));
    select({SortedIndex(0), SortedIndex(1)});
    const std::size_t before = dataSet->experiment().auditTrail().size();
    error.clear();
    answerNextPopUps({QStringLiteral("Proceed"), QStringLiteral("OK")}, &error);
    button("EditViewPoolChambers")->click();
    EXPECT_TRUE(error.contains(QStringLiteral("C1-A1_y"))) << error.toStdString();
    EXPECT_EQ(dataSet->experiment().poolingCount(), 0u);
    EXPECT_EQ(dataSet->experiment().chamber(Index(1)).fullId(), L"C1-A1_y");
    EXPECT_EQ(entriesAfter(before), std::vector<std::wstring>{});
}

TEST_F(EditionViewTest, OnlyASinglePoolingRowIsUnpooled)
{
    session.loginWithAllPermissions(L"admin");
    show(dataSetWith(4));
    dataSet->createPooling({Index(0), Index(1)});
    const SortedIndex pooling = dataSet->sortedIndexOf(Index(0));
    ASSERT_TRUE(pooling.parentRow());
    const SortedIndex poolingRow(*pooling.parentRow());
    view->expand(poolingRow.toModelIndex(view->model()));

    for (const QList<SortedIndex>& rows : {QList<SortedIndex>{poolingRow, dataSet->sortedIndexOf(Index(3))},
                                           QList<SortedIndex>{pooling}, QList<SortedIndex>{dataSet->sortedIndexOf(Index(2))}}) {
        select(rows);
        button("EditViewUnpoolChambers")->click();
        EXPECT_EQ(dataSet->experiment().poolingCount(), 1u);
    }
    select({poolingRow});
    const std::size_t before = dataSet->experiment().auditTrail().size();
    button("EditViewUnpoolChambers")->click();
    EXPECT_EQ(dataSet->experiment().poolingCount(), 0u);
    EXPECT_EQ(entriesAfter(before), std::vector<std::wstring>{L"Pooling has been deleted for chambers:\n-A1\n-A2"});
}

} // namespace
} // namespace Vostra::Gui
