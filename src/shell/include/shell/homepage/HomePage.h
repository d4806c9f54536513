#pragma once
// The welcome page: the logos and the application's name, the "OPEN" button with the recently
// opened experiment files, and the getting-started links. It does no work itself: opening a
// file and showing the help are requests it signals to whoever shows it.

#include <QString>
#include <QStringList>
#include <QWidget>

namespace Vostra::Gui {

class HomePage : public QWidget {
    Q_OBJECT

public:
    // `recent_files` are full paths, shown in the given order.
    explicit HomePage(QStringList recent_files, QWidget* parent = nullptr);

signals:
    // A recent file that still exists was clicked.
    void doOpenExperiment(QString file_path);
    void openExperiment();
    void help();

private:
    QWidget* createExperimentsCard(const QStringList& recent_files);
    QWidget* createGettingStartedCard();
    // A file that no longer exists shows an error and emits nothing.
    void openRecentFile(const QString& file_path);
};

} // namespace Vostra::Gui
