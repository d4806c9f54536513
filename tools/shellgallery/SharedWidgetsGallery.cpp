#include "ShellGallery.h"

#include "gui/style/StyleSheetRegistry.h"
#include "gui/widgets/LabelAndValueWidget.h"
#include "gui/widgets/LeftMenu.h"
#include "gui/widgets/MissingFilesWidget.h"
#include "gui/widgets/TabWidget.h"
#include "gui/widgets/TogglableButton.h"

#include "datamodelsupport/ExperimentBuilder.h"
#include "liborvidqt/dataset/ExperimentDataSet.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QScreen>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QTabBar>
#include <QVBoxLayout>

namespace Vostra::ShellGallery {

using Gui::StyleSheetRegistry;

QWidget* whitePage()
{
    auto* page = new QWidget;
    page->setAutoFillBackground(true);
    page->setPalette(QPalette(Qt::white));
    return page;
}

void settle(int milliseconds)
{
    QElapsedTimer shown;
    shown.start();
    while (shown.elapsed() < milliseconds) {
        QApplication::processEvents(QEventLoop::AllEvents, 50);
    }
}

namespace {

QPixmap disc(const QColor& color)
{
    QPixmap picture(50, 50);
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setBrush(color);
    painter.setPen(Qt::NoPen);
    painter.drawEllipse(5, 5, 40, 40);
    return picture;
}

} // namespace

void addButtons(Gallery& gallery)
{
    auto& registry = StyleSheetRegistry::instance();
    const struct {
        const char* name;
        bool high;
    } sizes[] = {{"high", true}, {"low", false}};
    for (const auto& size : sizes) {
        std::unique_ptr<QWidget> row(whitePage());
        auto* layout = new QHBoxLayout(row.get());
        for (const int kind : {int(Gui::Button), int(Gui::SmallButton)}) {
            for (const bool enabled : {true, false}) {
                auto* button = new QPushButton(kind == Gui::Button ? "Apply" : "Reset");
                button->setStyleSheet(size.high ? registry.highResolutionStyleSheet(kind)
                                                : registry.lowResolutionStyleSheet(kind));
                button->setEnabled(enabled);
                layout->addWidget(button);
            }
        }
        auto* checked = new QPushButton("Checked");
        checked->setCheckable(true);
        checked->setChecked(true);
        checked->setStyleSheet(size.high ? registry.highResolutionStyleSheet() : registry.lowResolutionStyleSheet());
        layout->addWidget(checked);
        gallery.save(row.get(), QStringLiteral("buttons_") + size.name);
    }
}

void addTabWidgets(Gallery& gallery)
{
    for (const int width : {999, 1200, 1400}) {
        Gui::TabWidget tabs;
        tabs.adaptiveTabWidth = true;
        StyleSheetRegistry::instance().applyStyle(tabs.tabBar(), Gui::TabBar);
        for (const char* label : {"Histogram", "1D dot plot", "2D dot plot", "3D dot plot", "Population Editor"}) {
            auto* page = new QLabel(QStringLiteral("The page of the tab \"%1\"").arg(label));
            page->setAlignment(Qt::AlignCenter);
            tabs.addTab(label, page);
        }
        tabs.setCurrentIndex(2);
        tabs.resize(width, 160);
        gallery.save(&tabs, QStringLiteral("tab_widget_%1").arg(width));
    }
}

namespace {

// A generated experiment of twelve chambers, modified.
void loadTwelvePlainChambers(LibOrvidQt::Data::ExperimentDataSet& dataSet)
{
    auto experiment = TestSupport::experimentWithChambers({0, 2, 4}, 12);
    LibOrvid::CompensationWithName none{L"", LibOrvid::Compensation(experiment.channelCount())};
    dataSet.setExperiment(LibOrvidQt::Data::ExperimentContent(std::move(experiment), std::move(none), {}));
    dataSet.setModified(true);
}

} // namespace

void addLeftMenu(Gallery& gallery)
{
    LibOrvidQt::Data::ExperimentDataSet dataSet;
    loadTwelvePlainChambers(dataSet);
    Gui::LeftMenu menu(QString(), &dataSet, nullptr, QAbstractItemView::ExtendedSelection);
    emit dataSet.compensationApplied(true);
    emit dataSet.signatureChanged(true);
    menu.setChamberSelection({LibOrvidQt::ExperimentMvc::SortedIndex(2), LibOrvidQt::ExperimentMvc::SortedIndex(3),
                              LibOrvidQt::ExperimentMvc::SortedIndex(7)});
    menu.resize(300, 520);
    gallery.save(&menu, QStringLiteral("left_menu"));
    StyleSheetRegistry::instance().updateResolution(QSize(1280, 720));
    menu.resize(200, 520);
    gallery.save(&menu, QStringLiteral("left_menu_low_resolution"));
    StyleSheetRegistry::instance().updateResolution(QSize(1920, 1080));
}

void addScreen(Gallery& gallery)
{
    if (QGuiApplication::platformName() != QLatin1String("xcb")) {
        return;
    }
    LibOrvidQt::Data::ExperimentDataSet dataSet;
    loadTwelvePlainChambers(dataSet);
    QWidget screen;
    screen.setAutoFillBackground(true);
    screen.setPalette(QPalette(Qt::white));
    auto* layout = new QHBoxLayout(&screen);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    auto* menu = new Gui::LeftMenu(QString(), &dataSet, &screen, QAbstractItemView::ExtendedSelection);
    layout->addWidget(menu, 0);
    auto* tabs = new Gui::TabWidget(&screen);
    tabs->adaptiveTabWidth = true;
    StyleSheetRegistry::instance().applyStyle(tabs->tabBar(), Gui::TabBar);
    for (const char* label : {"Concentration Graphs", "Uncertainty Curves"}) {
        tabs->addTab(label, new QLabel(label));
    }
    layout->addWidget(tabs, 1);
    menu->setChamberSelection({LibOrvidQt::ExperimentMvc::SortedIndex(0)});
    // Without a window manager a window is not maximised: it takes the screen's size itself.
    screen.setGeometry(QGuiApplication::primaryScreen()->geometry());
    screen.show();
    QElapsedTimer shown;
    shown.start();
    while (shown.elapsed() < 500) {
        QApplication::processEvents(QEventLoop::AllEvents, 50);
    }
    gallery.saveScreen(QStringLiteral("screen_left_menu_and_tabs"));
}

void addSmallWidgets(Gallery& gallery)
{
    std::unique_ptr<QWidget> header(whitePage());
    auto* layout = new QHBoxLayout(header.get());
    for (const int orientation : {0, 1}) {
        auto* row = new Gui::LabelAndValueWidget(
            nullptr, "Template Name", [] { return QStringLiteral("Duplex mutation panel, plate 7"); }, orientation);
        row->updateValues();
        layout->addWidget(row);
    }
    auto* toggled = new Gui::TogglableButton(disc(QColor("#123255")), disc(QColor("#E6CB94")));
    auto* plain = new Gui::TogglableButton(disc(QColor("#123255")), disc(QColor("#E6CB94")));
    toggled->toggleIcon();
    layout->addWidget(plain);
    layout->addWidget(toggled);
    header->resize(760, 110);
    gallery.save(header.get(), QStringLiteral("label_value_rows_and_togglable_buttons"));
}

void addMissingFiles(Gallery& gallery)
{
    Gui::MissingFilesWidget missing;
    missing.resetFiles({QStringLiteral("/data/run/old/2026-03-02_plate7.zvx"),
                        QStringLiteral("/data/run/old/2026-03-02_plate8.zvx"),
                        QStringLiteral("/mnt/share/archive/control.zvx")});
    missing.resize(560, 300);
    gallery.save(&missing, QStringLiteral("missing_files"));
}

} // namespace Vostra::ShellGallery
