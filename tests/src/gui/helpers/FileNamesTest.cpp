#include "gui/helpers/DialogDirectory.h"
#include "gui/helpers/FileNames.h"

#include "liborvidqt/GuiSettings.h"

#include "datamodelsupport/ExperimentBuilder.h"

#include <gtest/gtest.h>

#include <memory>

namespace Vostra::Gui {
namespace {

using LibOrvidQt::Data::ExperimentDataSet;

TEST(FileNames, WindowsNamingRules)
{
    const QString letters = QStringLiteral("C:\\") + QString(255, QLatin1Char('a')) + QStringLiteral(".png");
    ASSERT_EQ(letters.size(), 262);
    const struct {
        QString path;
        bool valid;
    } cases[] = {
        {QStringLiteral("C:\\temp\\plot.png"), true},
        {QStringLiteral("c:\\temp\\con.txt"), false},    // reserved name in any letter case
        {QStringLiteral("/data/Lpt9.svg"), false},       // reserved behind the other separator too
        {QStringLiteral("C:\\temp\\console.txt"), true}, // only the whole base name is reserved
        {QStringLiteral("C:\\temp\\a:b.png"), false},
        {QStringLiteral("C:\\temp\\plot."), false},
        {QStringLiteral("C:\\temp\\plot "), false},
        {QStringLiteral("C:\\temp\\"), false},
        {QStringLiteral("C:\\temp\\a?b"), false},
        {QStringLiteral("C:\\temp\\tab\there"), false},
        {QStringLiteral("\\\\.\\PhysicalDrive0"), false},
        {QStringLiteral("\\\\?\\C:\\a:b<>|.png."), true}, // the long-path prefix skips every test
        {QStringLiteral("1:\\temp\\plot.png"), false},   // only a letter makes a drive
        {QStringLiteral("C:/data/Διάγραμμα.png"), true},
        {QStringLiteral("C:/data/图表.png"), true},
        {letters, true},
        {letters + QLatin1Char('a'), false},
        {QString(261, QLatin1Char('a')), false},
        {QString(), false},
    };
    for (const auto& entry : cases) {
        EXPECT_EQ(isValidFileName(entry.path), entry.valid) << entry.path.toStdString();
    }
}

TEST(FileNames, SanitisingReplacesTheNineCharacters)
{
    EXPECT_EQ(sanitizeFileName(QStringLiteral("a/b\\c:d*e?f\"g<h>i|j k.l")), QStringLiteral("a_b_c_d_e_f_g_h_i_j k.l"));
}

class FileTag : public ::testing::Test {
protected:
    FileTag() : dataSet(std::make_unique<ExperimentDataSet>()), holder(dataSet.get()) {}

    void load(const std::vector<std::wstring>& samples)
    {
        auto experiment = TestSupport::ExperimentBuilder().chambers(samples.size()).dropletsPerChamber(4).channels({0}).build();
        experiment.setName(L"Run 12");
        for (std::size_t chamber = 0; chamber < samples.size(); ++chamber) {
            experiment.chamber(LibOrvid::Index(chamber)).setSampleName(samples[chamber]);
        }
        LibOrvid::CompensationWithName none{L"", LibOrvid::Compensation(experiment.channelCount())};
        dataSet->setExperiment(LibOrvidQt::Data::ExperimentContent(std::move(experiment), std::move(none), {}));
    }

    std::unique_ptr<ExperimentDataSet> dataSet;
    ExperimentDataSet* holder;
};

TEST_F(FileTag, NamesTheExperimentAndTheFirstAndLastChambers)
{
    EXPECT_EQ(chamberSelectionFileTag(holder, {LibOrvid::Index(0)}), QString()) << "no experiment loaded";
    load({L"S1", L"S2", L"a/b:c"});
    const QString first = QString::fromStdWString(dataSet->experiment().chamber(LibOrvid::Index(0)).displayName());
    const QString last = QString::fromStdWString(dataSet->experiment().chamber(LibOrvid::Index(1)).displayName());
    EXPECT_EQ(chamberSelectionFileTag(holder, {LibOrvid::Index(0), LibOrvid::Index(2), LibOrvid::Index(1)}),
              QStringLiteral("Run 12") + first + QStringLiteral("...") + last);
    EXPECT_EQ(chamberSelectionFileTag(holder, {LibOrvid::Index(0)}), QStringLiteral("Run 12_") + first);
    EXPECT_EQ(chamberSelectionFileTag(holder, {}), QStringLiteral("Run 12"));
    EXPECT_TRUE(chamberSelectionFileTag(holder, {LibOrvid::Index(2)}).endsWith(QStringLiteral("_a_b_c")));
}

// The directory memory and the settings are process-wide: each test leaves them empty.
class DialogDirectory : public ::testing::Test {
protected:
    void TearDown() override
    {
        lastDialogDirectory().clear();
        LibOrvidQt::GuiSettings::instance().defaultExportDirectory.reset();
    }
};

TEST_F(DialogDirectory, StartsInTheFolderOfTheLastChosenFile)
{
    EXPECT_EQ(defaultDialogDirectory(), QString());
    rememberLastDirectory(QStringLiteral("C:/data/run/exp.zvr"));
    EXPECT_EQ(defaultDialogDirectory(), QStringLiteral("C:/data/run"));
    rememberLastDirectory(QStringLiteral("D:\\exports/mixed\\plot.png"));
    EXPECT_EQ(defaultDialogDirectory(), QStringLiteral("D:\\exports/mixed"));
    rememberLastDirectory(QStringLiteral("plain.png"));
    EXPECT_EQ(defaultDialogDirectory(), QString()) << "no folder in the name: the dialog chooses";
}

TEST_F(DialogDirectory, TheDefaultExportDirectoryWinsUnlessEmpty)
{
    rememberLastDirectory(QStringLiteral("C:/data/run/exp.zvr"));
    auto& settings = LibOrvidQt::GuiSettings::instance();
    settings.defaultExportDirectory = std::wstring();
    EXPECT_EQ(defaultDialogDirectory(), QStringLiteral("C:/data/run"));
    settings.defaultExportDirectory = L"/srv/exports";
    EXPECT_EQ(defaultDialogDirectory(), QStringLiteral("/srv/exports"));
    rememberLastDirectory(QStringLiteral("C:/other/exp.zvr"));
    EXPECT_EQ(defaultDialogDirectory(), QStringLiteral("/srv/exports"));
}

TEST(GuiSettings, StartsWithTheTableMeasuresAndNoDirectory)
{
    const auto& settings = LibOrvidQt::GuiSettings::instance();
    EXPECT_EQ(settings.panelWidth, 300);
    EXPECT_EQ(settings.rowHeight, 30);
    EXPECT_FALSE(settings.defaultExportDirectory.has_value());
}

} // namespace
} // namespace Vostra::Gui
