#include "visualization/dotplots/AuditedZoningEdit.h"

#include "gui/style/StyleSheetRegistry.h"
#include "liborvidgui/popup/Messages.h"
#include "liborvidqt/dataset/ExperimentDataSet.h"
#include "libutils/Log.h"

#include <QObject>
#include <QString>
#include <QWidget>

#include <exception>

namespace Vostra::Gui::Visualization::Dotplots {

namespace {

void showRefusal(QWidget* plot, const QString& message)
{
    LibUtils::log((QString::fromLatin1(plot->metaObject()->className()) + QStringLiteral(": ") + message).toStdWString(),
                  LibUtils::Error);
    LibOrvidGui::showErrorMessage(plot, QObject::tr("Unable to change the zoning: ") + message,
                                  StyleSheetRegistry::instance().highResolutionStyleSheet());
}

} // namespace

bool auditedZoningEdit(LibOrvidQt::Data::ExperimentDataSet& dataSet, const std::wstring& entry, QWidget* plot,
                       const std::function<void()>& edit)
{
    try {
        dataSet.addAuditTrailEntry(entry);
    } catch (const std::exception& refusal) {
        showRefusal(plot, QString::fromLocal8Bit(refusal.what()));
        return false;
    }
    try {
        edit();
        return true;
    } catch (const std::exception& failure) {
        showRefusal(plot, QString::fromLocal8Bit(failure.what()));
        return false;
    }
}

} // namespace Vostra::Gui::Visualization::Dotplots
