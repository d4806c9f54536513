#pragma once
// The report's fixture: the signed six-chamber experiment with the real 2-D dot-plot page
// registered in a plot exporter, and the report written on a pool thread as the I/O menu
// writes it, the GUI thread serving the page's rendering meanwhile.

#include "screens/plotexport/PlotExporter.h"

#include "datamodelsupport/ServiceSession.h"
#include "guitestsupport/StandInMainWindow.h"
#include "liborvidqt/dataset/ExperimentDataSet.h"

#include <QString>

#include <functional>
#include <memory>
#include <string>

namespace Vostra::Gui {
class Dotplot2dWidget;
}

namespace Vostra::ZephralVexor::Testing {

class ReportFixture {
public:
    using DataSetMaker = std::function<std::unique_ptr<LibOrvidQt::Data::ExperimentDataSet>(TestSupport::ServiceSession&)>;
    // The report experiment (TestSupport::reportDataSet) unless told otherwise.
    explicit ReportFixture(const DataSetMaker& makeDataSet = {});
    ~ReportFixture();

    // Writes the report at `path` through the installed writer's class on a pool thread;
    // returns the failure's text, empty on success.
    std::wstring write(const QString& path, bool withAuditTrail);
    std::wstring write(const QString& path, bool withAuditTrail, Gui::PlotExporter& plots);

    TestSupport::ServiceSession session = TestSupport::ServiceSession::regulated();
    std::unique_ptr<LibOrvidQt::Data::ExperimentDataSet> dataSet;
    Gui::PlotExporter exporter;
    TestSupport::StandInMainWindow window;
    Gui::Dotplot2dWidget* page = nullptr;
};

} // namespace Vostra::ZephralVexor::Testing
