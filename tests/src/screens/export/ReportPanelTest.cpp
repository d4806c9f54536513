/*
 * Checks who may sign an experiment and ask for its report, and how the export screen reacts to
 * mode and permissions. The panel tests log a user in, build a panel over an unsigned data set and
 * press its real buttons, with the login dialog answered in advance. Signing changes the
 * experiment, which in turn switches the report button. The last test builds the surrounding tabs
 * once per mode and right, and checks that the panel's request is passed on.
 */
#include "screens/export/ExportPanel.h"
#include "screens/export/ExportTabs.h"
#include "screens/export/ReportPanel.h"

#include "gui/widgets/TabWidget.h"

#include "datamodelsupport/DataSets.h"
#include "datamodelsupport/ExperimentBuilder.h"
#include "datamodelsupport/ServiceSession.h"
#include "guitestsupport/LoginAnswer.h"

#include "libelectronicrecords/RegulatoryData.h"
#include "liborvidqt/dataset/ExperimentDataSet.h"

#include <QCheckBox>
#include <QPushButton>
#include <QSignalSpy>
#include <QTabBar>
#include <QTest>

#include <gtest/gtest.h>

namespace Vostra::Gui {
namespace {

using LibOrvidQt::Data::ExperimentDataSet;
using TestSupport::ServiceSession;

// Builds an experiment with the given number of chambers and empty regulatory data, so it starts
// unsigned. The validity is set on each chamber before the experiment moves into the data set.
std::unique_ptr<ExperimentDataSet> flaggedDataSet(std::size_t chambers)
{
    auto experiment = TestSupport::experimentWithChambers({0, 2}, chambers, LibElectronicRecords::RegulatoryData());
    for (auto& chamber : experiment.chambers()) {
        chamber->setValidity(1);
    }
    return TestSupport::dataSetOf(std::move(experiment));
}

// The panel is built by a call and not in SetUp(), so that a test can first log in the user whose
// rights the panel is to see.
class ReportPanelTest : public ::testing::Test {
protected:
    void build()
    {
        dataSet = flaggedDataSet(3);
        panel = std::make_unique<ReportPanel>(dataSet.get());
        panel->resize(1400, 800);
        panel->show();
    }
    QPushButton* button(const char* name) const { return panel->findChild<QPushButton*>(name); }
    // The signature page's own button: "Sign" or "Unsign".
    void pressSignButton(const std::wstring& password)
    {
        // The answer must be waiting before the click, because the login dialog opens inside it
        // and blocks until answered. The same button toggles: the first press signs, the next one
        // takes the signature back.
        TestSupport::answerNextLogin(QStringLiteral("validator"), password);
        QTest::mouseClick(panel->findChild<QPushButton*>("sign_button"), Qt::LeftButton);
    }

    // Declared first, so the session exists before the panel and outlives it. The panel likewise
    // goes before the data set it points to.
    ServiceSession session = ServiceSession::regulated();
    std::unique_ptr<ExperimentDataSet> dataSet;
    std::unique_ptr<ReportPanel> panel;
};

TEST_F(ReportPanelTest, TheReportIsOfferedOnlyOnASignedExperimentToAUserWithTheRight)
{
    session.loginAsValidator(L"validator");
    build();
    QSignalSpy changes(panel.get(), &ReportPanel::signatureChanged);
    EXPECT_TRUE(panel->isEnabled());
    EXPECT_FALSE(button("pdf_report_btn")->isEnabled()) << "unsigned";
    // Permission and signature are both needed, so granting one of them leaves the button off.
    panel->setReportPermission(true);
    EXPECT_FALSE(button("pdf_report_btn")->isEnabled()) << "unsigned, whatever the permission";

    pressSignButton(ServiceSession::validatorPassword());
    ASSERT_TRUE(dataSet->experiment().isSigned());
    EXPECT_TRUE(button("pdf_report_btn")->isEnabled()) << "signed at once";
    EXPECT_EQ(changes.count(), 1);

    // The value set from outside lasts only until the panel is next shown, when it works the right
    // out again from the logged-in user.
    panel->setReportPermission(false);
    EXPECT_FALSE(button("pdf_report_btn")->isEnabled()) << "the export screen's answer holds";
    panel->hide();
    panel->show();
    EXPECT_TRUE(button("pdf_report_btn")->isEnabled()) << "recomputed on show";

    // A change of user alone is not expected to reach the panel; hiding and showing it makes it
    // look again.
    session.loginWithoutPermissions(L"reader");
    panel->hide();
    panel->show();
    EXPECT_FALSE(button("pdf_report_btn")->isEnabled()) << "a user without the right";

    session.loginAsValidator(L"validator");
    panel->hide();
    panel->show();
    // The experiment is still signed from the first press, so this one removes the signature and
    // emits the second change.
    pressSignButton(ServiceSession::validatorPassword());
    ASSERT_FALSE(dataSet->experiment().isSigned());
    EXPECT_FALSE(button("pdf_report_btn")->isEnabled()) << "unsigned again";
    EXPECT_EQ(changes.count(), 2);
}

TEST_F(ReportPanelTest, TheButtonsAskForTheViewerAndForTheReportWithTheCheckBoxState)
{
    session.loginAsValidator(L"validator");
    build();
    pressSignButton(ServiceSession::validatorPassword());
    ASSERT_TRUE(button("pdf_report_btn")->isEnabled());
    QSignalSpy reports(panel.get(), &ReportPanel::generatePdfReport);
    QSignalSpy viewers(panel.get(), &ReportPanel::displayAuditTrail);
    // Found by type alone, which takes the first check box of the panel; the text check below
    // makes sure it is the right one.
    auto* include = panel->findChild<QCheckBox*>();
    ASSERT_NE(include, nullptr);
    EXPECT_EQ(include->text(), "Include audit trail information");
    EXPECT_FALSE(include->isChecked());

    // Off, on and off again: the third click shows that the state is read on each click and that
    // an earlier "on" does not stick.
    QTest::mouseClick(button("pdf_report_btn"), Qt::LeftButton);
    include->setChecked(true);
    QTest::mouseClick(button("pdf_report_btn"), Qt::LeftButton);
    include->setChecked(false);
    QTest::mouseClick(button("pdf_report_btn"), Qt::LeftButton);
    QTest::mouseClick(button("show_audit_trail_btn"), Qt::LeftButton);

    ASSERT_EQ(reports.count(), 3);
    EXPECT_FALSE(reports.at(0).at(0).toBool());
    EXPECT_TRUE(reports.at(1).at(0).toBool());
    EXPECT_FALSE(reports.at(2).at(0).toBool());
    EXPECT_EQ(viewers.count(), 1);
}

// The export screen: the report tab exists in regulated mode only; the export form needs
// "Export Data"; the panel's requests reach the screen's signals.
TEST(ExportTabsTest, TheReportTabAndTheFormFollowTheModeAndThePermissions)
{
    struct Case {
        const char* name;
        bool regulated;
        bool exportRight;
        bool reportTab;
    };
    const Case cases[] = {
        {"research", false, true, false},
        {"regulated, every right", true, true, true},
        {"regulated, no right", true, false, true},
    };
    for (const Case& c : cases) {
        ServiceSession session = c.regulated ? ServiceSession::regulated() : ServiceSession::research();
        // Research mode needs no login; there the form is expected to be enabled without any user.
        if (c.regulated) {
            if (c.exportRight) {
                session.loginWithAllPermissions(L"admin");
            } else {
                session.loginWithoutPermissions(L"reader");
            }
        }
        auto dataSet = flaggedDataSet(2);
        ExportTabs tabs(dataSet.get(), nullptr);
        tabs.resize(1600, 900);
        tabs.show();
        tabs.checkPermissions();
        auto* tabWidget = tabs.findChild<TabWidget*>();
        ASSERT_NE(tabWidget, nullptr) << c.name;
        // The report tab is hidden, not left out, so the panel can be found in research mode too.
        EXPECT_EQ(tabWidget->tabBar()->isTabVisible(1), c.reportTab) << c.name;
        EXPECT_EQ(tabWidget->tabBar()->tabText(0), "Export") << c.name;
        EXPECT_EQ(tabs.findChild<ExportPanel*>()->isEnabled(), c.exportRight) << c.name;
        auto* report = tabs.findChild<ReportPanel*>();
        ASSERT_NE(report, nullptr) << c.name;
        if (c.reportTab) {
            // Selecting the tab shows the panel. In research mode the tab cannot be reached, so
            // the other branch shows the panel directly before its state is checked.
            tabWidget->setCurrentIndex(1);
            EXPECT_EQ(tabWidget->tabBar()->tabText(1), "Regulatory Report") << c.name;
        } else {
            report->show();
        }
        EXPECT_EQ(report->isEnabled(), c.regulated) << c.name;

        QSignalSpy viewers(&tabs, &ExportTabs::displayAuditTrail);
        // Emitted by hand to test just the connection from the panel to the screen; the button
        // behind it is tested with the panel.
        emit report->displayAuditTrail();
        EXPECT_EQ(viewers.count(), 1) << c.name;
    }
}

} // namespace
} // namespace Vostra::Gui
