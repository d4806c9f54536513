// The export screen over the data-export fixture at the two window sizes: the form in
// research mode and in regulated mode with its "Signature" row, the "Regulatory Report" tab
// unsigned and signed, the two questions of the form and the pop-ups that end a run.

#include "ShellGallery.h"

#include "screens/export/ExportTabs.h"
#include "screens/export/ExportWidget.h"
#include "screens/plotexport/PlotExporter.h"

#include "gui/widgets/TabWidget.h"

#include "ExportFixture.h"
#include "datamodelsupport/ServiceSession.h"
#include "liborvidqt/dataset/ExperimentDataSet.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QDesktopServices>
#include <QDir>
#include <QEventLoop>
#include <QLineEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTimer>
#include <QTranslator>
#include <QUrl>

#include <chrono>
#include <cstdio>

namespace Vostra::ShellGallery {

namespace {

// Keeps the desktop's file browser shut while the gallery's runs succeed.
class FolderOpener : public QObject {
    Q_OBJECT
public:
    FolderOpener() { QDesktopServices::setUrlHandler(QStringLiteral("file"), this, "open"); }
    ~FolderOpener() override { QDesktopServices::unsetUrlHandler(QStringLiteral("file")); }

public slots:
    void open(const QUrl&) {}
};

const QSize windowSizes[] = {{1920, 1080}, {1366, 768}};

QString sized(const QString& name, const QSize& size)
{
    return name + QStringLiteral("_%1x%2").arg(size.width()).arg(size.height());
}

void saveTabs(Gallery& gallery, LibOrvidQt::Data::ExperimentDataSet& dataSet, int tab, const QString& name)
{
    for (const QSize& size : windowSizes) {
        Gui::ExportTabs screen(&dataSet, nullptr);
        screen.resize(size);
        screen.show();
        screen.checkPermissions();
        screen.findChild<Gui::TabWidget*>()->setCurrentIndex(tab);
        gallery.save(&screen, sized(name, size));
    }
}

// Clicks Export and, when a run starts, waits for it to end; the first pop-up (a question, or
// the one that ends the run) is saved as `name`. A run that has not ended after a minute is
// left to the gallery's count of missing pictures.
void saveRunPopUp(Gallery& gallery, Gui::ExportWidget& form, const QString& name)
{
    gallery.saveModal(name, [&form, &name] {
        QEventLoop run;
        bool started = false;
        bool ended = false;
        const auto starts = QObject::connect(&form, &Gui::ExportWidget::askForFreezeGui, [&started] { started = true; });
        const auto ends = QObject::connect(&form, &Gui::ExportWidget::releaseFreezeGui, [&ended, &run] {
            ended = true;
            run.quit();
        });
        form.findChild<QPushButton*>(QStringLiteral("export_button"))->click();
        if (started && !ended) {
            QTimer::singleShot(std::chrono::minutes(1), &run, [&run] { run.exit(1); });
            if (run.exec() != 0) {
                std::fprintf(stderr, "The export run of %s did not end within a minute\n", qPrintable(name));
            }
        }
        QObject::disconnect(starts);
        QObject::disconnect(ends);
    });
}

} // namespace

void addExportScreen(Gallery& gallery)
{
    FolderOpener opener;
    // The form's labels, questions and folder names as the application shows them.
    QTranslator application;
    QTranslator dataModel;
    application.load(QStringLiteral(":/translations/zephralvexor_en.qm"));
    dataModel.load(QStringLiteral(":/translations/liborvidqt_en.qm"));
    QCoreApplication::installTranslator(&application);
    QCoreApplication::installTranslator(&dataModel);
    const auto removeCatalogues = qScopeGuard([&] {
        QCoreApplication::removeTranslator(&application);
        QCoreApplication::removeTranslator(&dataModel);
    });
    {
        auto session = TestSupport::ServiceSession::research();
        auto dataSet = TestSupport::exportFixture();
        saveTabs(gallery, *dataSet, 0, QStringLiteral("export_form_research"));
    }
    auto session = TestSupport::ServiceSession::regulated();
    session.loginWithAllPermissions(L"admin");
    auto dataSet = TestSupport::exportFixture();
    saveTabs(gallery, *dataSet, 0, QStringLiteral("export_form_regulated"));
    saveTabs(gallery, *dataSet, 1, QStringLiteral("export_report_signed"));
    TestSupport::ExportFixtureOptions unsignedOptions;
    unsignedOptions.signedExperiment = false;
    auto unsignedSet = TestSupport::exportFixture(unsignedOptions);
    saveTabs(gallery, *unsignedSet, 1, QStringLiteral("export_report_unsigned"));

    TestSupport::ExportFixtureOptions uncompensated;
    uncompensated.compensated = false;
    auto withoutCompensation = TestSupport::exportFixture(uncompensated);
    Gui::ExportWidget plain(withoutCompensation.get(), nullptr);
    plain.show();
    saveRunPopUp(gallery, plain, QStringLiteral("export_question_no_compensation"));
    QTemporaryDir folder;
    Gui::ExportWidget form(dataSet.get(), nullptr);
    form.resize(1366, 768);
    form.show();
    form.findChild<QLineEdit*>(QStringLiteral("export_directory_edit"))->setText(folder.path());
    saveRunPopUp(gallery, form, QStringLiteral("export_popup_success"));
    saveRunPopUp(gallery, form, QStringLiteral("export_question_overwrite"));
    Gui::ExportWidget unsignedForm(unsignedSet.get(), nullptr);
    unsignedForm.show();
    saveRunPopUp(gallery, unsignedForm, QStringLiteral("export_popup_no_signature"));

    // A run whose plot writer fails: the plots are asked for last, the failure is kept in the
    // plot exporter as the central screen keeps it, and the run ends with the error.
    QTemporaryDir other;
    Gui::PlotExporter plots(dataSet.get());
    Gui::ExportWidget failing(dataSet.get(), &plots);
    failing.resize(1366, 768);
    failing.show();
    failing.findChild<QLineEdit*>(QStringLiteral("export_directory_edit"))->setText(other.path());
    for (auto* box : failing.findChildren<QCheckBox*>()) {
        box->setChecked(box->text() == QStringLiteral("Dot Plots (.png)") ? true : box->isChecked());
    }
    QObject::connect(&failing, &Gui::ExportWidget::requestPlotExport, &failing, [&](const QString& destination) {
        plots.recordFailure(QStringLiteral("Unable to write into ") + destination + QStringLiteral("/Exp1_C1-A1.png"));
        failing.onPoltExportDone();
    });
    saveRunPopUp(gallery, failing, QStringLiteral("export_popup_error"));
}

} // namespace Vostra::ShellGallery

#include "ExportGallery.moc"
