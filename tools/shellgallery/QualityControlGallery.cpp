// The QC chamber view over the demonstration experiment: the screen's form with large flags,
// then with "Show All" off and a pending exclusion polygon, at the large and at the small window size,
// and the re-analysis preview form with small flags.

#include "ShellGallery.h"

#include "screens/qc/QCChamberWidget.h"

#include "gallery/Gestures.h"
#include "libelectronicrecords/RuoService.h"
#include "libelectronicrecords/Services.h"
#include "liborvidqt/dataset/DataSetMetaTypes.h"
#include "liborvidqt/dataset/ExperimentDataSet.h"
#include "visualization/chamberviews/ChamberWithAnnotationsWidget.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QPushButton>
#include <QVBoxLayout>

namespace Vostra::ShellGallery {

namespace {

using LibOrvid::Index;

void clickButton(QWidget& widget, const QString& text)
{
    for (auto* button : widget.findChildren<QPushButton*>()) {
        if (button->text() == text) {
            button->click();
            return;
        }
    }
}

// The middle of the first chamber's droplets, in image pixels.
QPointF dropletsCentre(const LibOrvidQt::Data::ExperimentDataSet& dataSet)
{
    QRectF bounds;
    for (const auto& droplet : dataSet.experiment().chamber(Index(0)).droplets()) {
        bounds |= QRectF(QPointF(droplet.position.x(), droplet.position.y()), QSizeF(1, 1));
    }
    return bounds.center();
}

void addScreenForm(Gallery& gallery, LibOrvidQt::Data::ExperimentDataSet& dataSet, QSize size, const QString& name)
{
    Gui::QCChamberWidget view(&dataSet, new QPushButton(QStringLiteral("Re-Analyze")), false, false);
    view.resize(size);
    view.show();
    QCoreApplication::processEvents();
    view.onChamberSelectionChanged({Index(0)});
    clickButton(view, QStringLiteral("Auto"));
    auto& image = *view.chamberView();
    gallery.save(&view, name);
    // A redraw of the annotations drops the marks not yet applied: the polygon comes last.
    for (auto* box : view.findChildren<QCheckBox*>()) {
        if (box->text() == QStringLiteral("Show All")) {
            box->setChecked(false);
        }
    }
    const QPointF centre = dropletsCentre(dataSet);
    Tools::rightClickAt(image, centre + QPointF(-300, -220), true);
    Tools::rightClickAt(image, centre + QPointF(260, -260), true);
    Tools::rightClickAt(image, centre + QPointF(320, 200), true);
    Tools::rightClickAt(image, centre + QPointF(-220, 280), false);
    gallery.save(&view, name + QStringLiteral("_show_all_off"));
}

void addPreviewForm(Gallery& gallery, LibOrvidQt::Data::ExperimentDataSet& dataSet)
{
    auto* buttons = new QWidget;
    auto* column = new QVBoxLayout(buttons);
    column->addWidget(new QPushButton(QStringLiteral("Apply")));
    column->addWidget(new QPushButton(QStringLiteral("Cancel")));
    Gui::QCChamberWidget view(&dataSet, buttons, true, true);
    view.resize(1100, 620);
    view.show();
    QCoreApplication::processEvents();
    view.onChamberSelectionChanged({Index(1)});
    clickButton(view, QStringLiteral("Auto"));
    gallery.save(&view, QStringLiteral("qc_chamber_view_preview"));
}

} // namespace

void addQualityControl(Gallery& gallery)
{
    LibOrvidQt::Data::registerDataSetMetaTypes();
    LibElectronicRecords::RuoService research;
    LibElectronicRecords::userService = &research;
    LibElectronicRecords::fileService = &research;
    {
        LibOrvidQt::Data::ExperimentDataSet demo;
        if (loadDemoWithPopulation(demo)) {
            // The QC stage's area in a maximised window of 1920 x 1080 and of 1366 x 768.
            addScreenForm(gallery, demo, QSize(1580, 900), QStringLiteral("qc_chamber_view"));
            addScreenForm(gallery, demo, QSize(1100, 600), QStringLiteral("qc_chamber_view_1366x768"));
            addPreviewForm(gallery, demo);
        }
    }
    LibElectronicRecords::userService = nullptr;
    LibElectronicRecords::fileService = nullptr;
}

} // namespace Vostra::ShellGallery
