/*
 * Checks that the resources of the application can be opened and read: the pictures, the two PNG
 * files of the report, the translation catalogues and the notices page. Pictures are looked up by
 * name under :/images/, while catalogues and notices go through the path constants of the headers.
 * The last test goes further and compares two translated texts. The tests share no changing state
 * and can run in any order.
 */
#include "gui/resources/ResourcePaths.h"

#include "liborvidgui/WidgetTranslation.h"

#include <QFile>
#include <QPixmap>
#include <QTranslator>

#include <gtest/gtest.h>

#include <iterator>

namespace Vostra::Gui {
namespace {

// Every picture name the screens use, case and blanks included.
const char* const pictureNames[] = {
    "3D_Black_1.png", "3D_Grid_1.png", "3D_Isometric_1.png", "3D_NoGrid_1.png", "3D_NoNumbers_1.png",
    "3D_Numbers_1.png", "3D_Parameters.png", "3D_Perspective_1.png", "3D_ResetView_1.png", "3D_White_1.png",
    "3D_XZ.png", "3D_YX.png", "3D_YZ.png", "Annotation_circle_and_cross.png", "Annotation_green_cross.png",
    "Annotation_red_cross.png", "arrow_down.png", "arrow_right.png", "btn_down.png", "btn_down_hover.png",
    "btn_up.png", "btn_up_hover.png", "ce_icon.png", "close 1-3.png", "close 2.png", "close.png",
    "common_pointer_32.png", "factory_address.png", "flag_overlay_excluded.png", "fleche-bas.png", "fleche-haut.png",
    "Footer_Vostra_A4_QX.png", "forest_loop.png", "Global_Blue_Dot.png", "Global_Check.png",
    "Global_Check_disable.png", "Global_Check_hover.png", "Global_Check_unchecked.png",
    "Global_Check_unchecked_disable.png", "Global_Close_1.png", "Global_Compensation.png", "Global_Duplex.png",
    "Global_Expand.png", "Global_Green_Dot.png", "Global_Help_1.png", "Global_Minimize_1.png",
    "Global_Population_Selection.png", "Global_Radio_Checked.png", "Global_Red_Dot.png", "Global_Save_1.png",
    "Global_Save_3.png", "Global_Simplex.png", "Global_Triplex.png", "Global_Uncheck_hover.png", "gray-flag.png",
    "green-flag.png", "Header_Vostra_A4_QX.png", "help.png", "help1.png", "help2.png", "help3.png", "help4.png",
    "help_1-3.png", "help_2.png", "help_pointer_32.png", "homepage_background.png", "homepage_exps.png",
    "homepage_getting_started.png", "hompage_start_download.png", "hompage_start_guide.png", "hompage_start_help.png",
    "hompage_start_new.png", "hompage_start_pi.png", "hompage_start_play.png", "ifu_icon.png", "ivd_icon.png",
    "legend_u_curve.png", "legend_u_curve_chamber.png", "legend_u_curve_min.png", "legend_u_lod.png",
    "List_Down_1.png", "List_Down_2.png", "List_Down_3.png", "List_Minus_1.png", "List_Minus_2.png",
    "List_Minus_3.png", "List_Plus_1.png", "List_Plus_2.png", "List_Plus_3.png", "List_Up_1.png", "List_Up_2.png",
    "List_Up_3.png", "login_out.png", "Logo vostra.png", "logo-vostra-moyen.png", "logo-vostra-petit.png",
    "logo-vostra.png", "Logo_blanc.png", "logo_tavlo_home.png", "maximize.png", "minimize 1-3.png", "minimize 2.png",
    "minimize.png", "moins.png", "Next_1.png", "Next_2.png", "parameters.png", "plus.png", "pool_chambers.png",
    "Previous_1.png", "Previous_2.png", "red-flag.png", "resize 1-3.png", "resize 2.png", "rosace.png",
    "rosace_big.png", "Rosaces_1D_blue.png", "Rosaces_1D_green.png", "Rosaces_1D_red.png",
    "Rosaces_2D_blue_green.png", "Rosaces_2D_blue_red.png", "Rosaces_2D_red_green.png", "save.png", "save_disk.png",
    "signed_experiment.png", "specific_negatives.png", "splash_screen_zephral_vexor.png", "Tab_Active.png",
    "Tab_Hover.png", "Tab_Inactive.png", "tavlo_logo.png", "tool_bar-arrow_down_white.png",
    "tool_bar-copy_screenshot_hover.png", "tool_bar-copy_screenshot_normal.png", "tool_bar-save_hover.png",
    "tool_bar-save_normal.png", "tool_bar-save_vect_hover.png", "tool_bar-save_vect_normal.png", "udi_icon.png",
    "unmaximize.png", "unpool_chambers.png", "Verif_green_check.png", "Verif_red_cross.png", "Visibily2_on.png",
    "Visibily_off.png", "Visibily_on.png", "Vostra Final-Gold.png", "waiting.gif", "whats_new_background.png",
    "yellow-flag.png", "ZEPHRAL VEXOR.png",
};

TEST(Resources, EveryPictureLoads)
{
    // Guards the list itself: a name deleted by mistake would otherwise just go untested. Adding a
    // picture to the list means raising this number.
    EXPECT_EQ(std::size(pictureNames), 151u);
    for (const char* name : pictureNames) {
        const QString path = QStringLiteral(":/images/") + QString::fromUtf8(name);
        // Existence and decoding are checked separately, so a failure tells a missing or misspelt
        // file from one that Qt cannot read as a picture. Resource paths are case-sensitive, and
        // waiting.gif also needs GIF support in Qt.
        EXPECT_TRUE(QFile::exists(path)) << name;
        EXPECT_FALSE(QPixmap(path).isNull()) << name;
    }
}

// The PDF writer reads PNG bytes, not a drawing served under a PNG name.
TEST(Resources, ThePicturesOfTheReportArePngFiles)
{
    for (const char* name : {"Header_Vostra_A4_QX.png", "Footer_Vostra_A4_QX.png"}) {
        QFile file(QStringLiteral(":/images/") + QString::fromLatin1(name));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << name;
        // The first eight bytes are the PNG signature. A file shorter than that makes read()
        // return fewer bytes, which fails the comparison too.
        EXPECT_EQ(file.read(8), QByteArray("\x89PNG\r\n\x1a\n", 8)) << name;
    }
}

TEST(Resources, TheCataloguesAndTheNoticesOpen)
{
    for (const QString& path : {applicationCataloguePath, dataModelCataloguePath, LibOrvidGui::widgetCataloguePath}) {
        QTranslator catalogue;
        // EXPECT rather than ASSERT, so one broken catalogue does not hide the state of the
        // others. The isEmpty() check catches a catalogue that opens but holds no translations.
        EXPECT_TRUE(catalogue.load(path)) << path.toStdString();
        EXPECT_FALSE(catalogue.isEmpty()) << path.toStdString();
    }
    QFile notices(noticesPath);
    ASSERT_TRUE(notices.open(QIODevice::ReadOnly));
    const QByteArray page = notices.readAll();
    for (const char* library : {"Qt 5.15", "QuaZip", "zlib", "libpng", "oneTBB", "libxcb", "OpenCV", "Boost"}) {
        // contains() compares bytes with their case, so each library must appear in exactly this
        // spelling. "Qt 5.15" also ties the page to that Qt version, and the text here has to
        // change together with the notices.
        EXPECT_TRUE(page.contains(library)) << library;
    }
}

TEST(Resources, TheApplicationCatalogueShowsItsEnglishTexts)
{
    QTranslator catalogue;
    ASSERT_TRUE(catalogue.load(applicationCataloguePath));
    // Asks the catalogue directly without installing it, so no other translator can answer.
    // Context and source text must both match exactly, line break included; a text that is not
    // found comes back as a null string and fails the comparison.
    EXPECT_EQ(catalogue.translate("Vostra::Gui::CentralScreen", "Plots And\nPopulations"),
              QStringLiteral("Plots &\nPopulations"));
    // The source text acts as a key here: the full warning exists only in the catalogue, and
    // without it the user would see just the short sentence.
    EXPECT_EQ(catalogue.translate("QObject", "Compensations are not the same."),
              QStringLiteral("Warning: the spillover compensation values of this experiment are different from the "
                             "current ones.<br />The current values will be applied.<br />Do you wish to continue?"));
}

} // namespace
} // namespace Vostra::Gui
