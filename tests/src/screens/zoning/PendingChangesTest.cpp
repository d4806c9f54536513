// When the zoning panels offer Apply and Cancel: only with a change pending (a value or the
// scope alone) and the right to edit; a scope change applied is what a saved file keeps; and a
// user without the right changes nothing, whatever reaches the handlers.

#include "ZoningPanelFixture.h"

#include "datamodelsupport/ServiceSession.h"
#include "datamodelsupport/TemporaryZoningWriteProbe.h"
#include "liborvidqt/io/ZvrFileReadWrite.h"

#include <QSignalSpy>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace Vostra::Gui::ZoningTests {
namespace {

// Whether each of Apply and Cancel of both panels is enabled, threshold panel first.
std::vector<bool> offered(const ZoningPanel& zoning)
{
    return {zoning.thresholdButton(QStringLiteral("Apply"))->isEnabled(),
            zoning.thresholdButton(QStringLiteral("Cancel"))->isEnabled(),
            zoning.polygonButton(QStringLiteral("Apply"))->isEnabled(),
            zoning.polygonButton(QStringLiteral("Cancel"))->isEnabled()};
}

const std::vector<bool> nothingOffered{false, false, false, false};

TEST(PendingChangesTest, ApplyAndCancelAreOfferedOnlyWhileAChangeIsPending)
{
    auto session = TestSupport::ServiceSession::regulated();
    session.loginWithAllPermissions(L"admin");
    ZoningPanel zoning;
    // As the analysis screen does after every open.
    zoning.panel->setEditionEnabled(true);
    EXPECT_EQ(offered(zoning), nothingOffered);

    zoning.type(0, QStringLiteral("1234"));
    EXPECT_EQ(offered(zoning), (std::vector<bool>{true, true, true, true}));

    zoning.thresholdButton(QStringLiteral("Cancel"))->click();
    EXPECT_EQ(offered(zoning), nothingOffered);
    zoning.panel->setEditionEnabled(true);
    EXPECT_EQ(offered(zoning), nothingOffered);
}

// A scope switch and Cancel write the temporary zoning under the data set's write lock, so that
// a plot redrawing on a pool thread meanwhile is kept out, and each is announced once.
TEST(PendingChangesTest, AScopeSwitchAndCancelWriteTheTemporaryZoningUnderTheWriteLock)
{
    auto session = TestSupport::ServiceSession::regulated();
    session.loginWithAllPermissions(L"admin");
    ZoningPanel zoning;
    zoning.panel->setEditionEnabled(true);
    QSignalSpy modified(&zoning.dataSet, &ExperimentDataSet::zoningModified);
    const TestSupport::TemporaryZoningWriteProbe probe(zoning.dataSet);
    zoning.scope->setCurrentIndex(1);
    EXPECT_FALSE(Zoning::areValuesLockedTogether(zoning.temporary()));
    zoning.thresholdButton(QStringLiteral("Cancel"))->click();
    EXPECT_TRUE(Zoning::areValuesLockedTogether(zoning.temporary()));
    EXPECT_EQ(probe.changes(), 2);
    EXPECT_EQ(probe.unlockedChanges(), 0);
    EXPECT_EQ(modified.count(), 2);
}

TEST(PendingChangesTest, WithoutTheAnalysePermissionNothingIsOfferedAndNoHandlerActs)
{
    auto session = TestSupport::ServiceSession::regulated();
    session.loginWithAllPermissions(L"admin");
    ZoningPanel zoning;
    session.loginWithoutPermissions(L"reader");
    // A host that grants edition cannot give what the rights take away.
    zoning.panel->setEditionEnabled(true);
    // A change reaching the temporary zoning from elsewhere.
    Zoning::applyThresholdChange(zoning.dataSet.experiment().temporaryZoning(),
                                 LibOrvidQt::ThresholdChange(0, LibOrvid::Index(0), 4321));
    EXPECT_EQ(offered(zoning), nothingOffered);
    EXPECT_FALSE(zoning.thresholdButton(QStringLiteral("Auto"))->isEnabled());
    EXPECT_FALSE(zoning.polygonButton(QStringLiteral("Remove"))->isEnabled());
    EXPECT_FALSE(zoning.strategy->isEnabled());
    EXPECT_FALSE(zoning.scope->isEnabled());

    const Zoning::Zoning current = zoning.current();
    const Zoning::Zoning temporary = zoning.temporary();
    QSignalSpy removals(zoning.panel, &ZoningWidget::removeCurrentPolygons);
    for (const QString& text : {QStringLiteral("Apply"), QStringLiteral("Cancel"), QStringLiteral("Auto")}) {
        emit zoning.thresholdButton(text)->clicked(false);
    }
    for (const QString& text : {QStringLiteral("Apply"), QStringLiteral("Cancel"), QStringLiteral("Remove")}) {
        emit zoning.polygonButton(text)->clicked(false);
    }
    zoning.scope->setCurrentIndex(1);
    // No question is asked before a switch the user may not make.
    bool asked = false;
    bool quiet = false;
    TestSupport::whenModalOpens(
        [&asked](QWidget* modal) {
            asked = true;
            modal->close();
        },
        200, [&quiet] { quiet = true; });
    zoning.strategy->setCurrentIndex(1);
    ASSERT_TRUE(TestSupport::waitUntil([&] { return asked || quiet; }));
    EXPECT_FALSE(asked);

    EXPECT_TRUE(zoning.entries().empty());
    EXPECT_TRUE(Zoning::equals(zoning.current(), current));
    EXPECT_TRUE(Zoning::equals(zoning.temporary(), temporary));
    EXPECT_TRUE(Zoning::areValuesLockedTogether(zoning.temporary()));
    EXPECT_EQ(zoning.scope->currentIndex(), 0);
    EXPECT_EQ(zoning.strategy->currentIndex(), 0);
    EXPECT_FALSE(zoning.thresholdButton(QStringLiteral("Auto"))->isChecked());
    EXPECT_EQ(removals.count(), 0);
}

TEST(PendingChangesTest, NothingPendingMakesApplyAndCancelDoNothing)
{
    auto session = TestSupport::ServiceSession::regulated();
    session.loginWithAllPermissions(L"admin");
    ZoningPanel zoning;
    QSignalSpy applied(&zoning.dataSet, &ExperimentDataSet::zoningApplied);
    emit zoning.thresholdButton(QStringLiteral("Apply"))->clicked(false);
    emit zoning.thresholdButton(QStringLiteral("Cancel"))->clicked(false);
    emit zoning.polygonButton(QStringLiteral("Apply"))->clicked(false);
    EXPECT_TRUE(zoning.entries().empty());
    EXPECT_EQ(applied.count(), 0);
}

// A scope switch alone, under either strategy: Apply makes it current and a saved file keeps it;
// Cancel brings the former scope back.
TEST(PendingChangesTest, AScopeSwitchAloneIsAppliedSavedOrCancelled)
{
    auto session = TestSupport::ServiceSession::research();
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    for (const bool polygons : {false, true}) {
        SCOPED_TRACE(polygons ? "polygons" : "thresholds");
        ZoningPanel zoning;
        if (polygons) {
            zoning.chooseStrategy(1, QStringLiteral("Yes"));
            ASSERT_TRUE(Zoning::isPolygons(zoning.current()));
        }
        const auto button = [&zoning, polygons](const QString& text) {
            return polygons ? zoning.polygonButton(text) : zoning.thresholdButton(text);
        };
        ASSERT_TRUE(Zoning::areValuesLockedTogether(zoning.current()));

        zoning.scope->setCurrentIndex(1);
        ASSERT_TRUE(button(QStringLiteral("Apply"))->isEnabled());
        ASSERT_TRUE(button(QStringLiteral("Cancel"))->isEnabled());
        button(QStringLiteral("Cancel"))->click();
        EXPECT_TRUE(Zoning::areValuesLockedTogether(zoning.temporary()));
        EXPECT_EQ(zoning.scope->currentIndex(), 0);
        EXPECT_FALSE(button(QStringLiteral("Apply"))->isEnabled());

        zoning.scope->setCurrentIndex(1);
        button(QStringLiteral("Apply"))->click();
        EXPECT_FALSE(Zoning::areValuesLockedTogether(zoning.current()));
        EXPECT_FALSE(button(QStringLiteral("Apply"))->isEnabled());
        EXPECT_FALSE(button(QStringLiteral("Cancel"))->isEnabled());

        const QString path = folder.filePath(polygons ? QStringLiteral("polygons.zvr") : QStringLiteral("thresholds.zvr"));
        zoning.dataSet.saveAs(path);
        zoning.dataSet.setExperiment(LibOrvidQt::IO::ZvrFileReadWrite::read(path));
        EXPECT_FALSE(Zoning::areValuesLockedTogether(zoning.current()));
        EXPECT_FALSE(Zoning::areValuesLockedTogether(zoning.temporary()));
        EXPECT_EQ(Zoning::isPolygons(zoning.current()), polygons);
        EXPECT_EQ(zoning.scope->currentIndex(), 1);
        EXPECT_FALSE(button(QStringLiteral("Apply"))->isEnabled());
    }
}

} // namespace
} // namespace Vostra::Gui::ZoningTests
