#pragma once

#include "liborvidgui/about/ApplicationInfo.h"

#include <QString>
#include <QWidget>

class QLabel;

namespace Vostra::LibOrvidGui {

// The about page: logo, name and catalogue reference, version and release date, the
// labelling symbols, the legal text with the manual links, the manufacturer, and below
// them the licence notices of the libraries used. The notices are loaded 200 ms after
// each show, so the page appears at once with a loading text.
class HelpInfoWidget : public QWidget {
    Q_OBJECT

public:
    HelpInfoWidget(const Gui::ApplicationInfo& info, QWidget* parent = nullptr);

protected:
    void showEvent(QShowEvent* event) override;

private slots:
    void openThirdPartiesFile();

private:
    QLabel* m_notices_label = nullptr;
    QLabel* m_version_label = nullptr;
    Gui::ApplicationInfo m_application_info;
};

// The notices page at `resource` (an HTML text), or, when there is none, a short text with
// the link to the maker's web site.
QString noticesText(const QString& resource);

} // namespace Vostra::LibOrvidGui
