#pragma once
// The step-by-step help: four pages, one per step of a typical analysis (compensation,
// thresholds, results, export), paged back and forth, with the choice whether the help opens
// by itself at start-up.

#include <QString>
#include <QWidget>

class QCheckBox;
class QLabel;
class QPushButton;
class QStackedLayout;

namespace Vostra::Gui {

class HelpPopUp : public QWidget {
    Q_OBJECT

public:
    // Starts on the first page with the launch box clear.
    explicit HelpPopUp(QWidget* parent = nullptr);

signals:
    // The launch box was cleared or ticked, by the user or by setDisplayAtLaunch.
    void disableDisplayAtLaunch();
    void enableDisplayAtLaunch();

private slots:
    void next();
    void previous();

public slots:
    // Ticks or clears the launch box; a change is reported by the two signals.
    void setDisplayAtLaunch(bool state);

private:
    QWidget* createPage(int index, const QString& picturePath) const;
    void showStep();

    QLabel* m_stepLabel;
    QPushButton* m_nextButton;
    QPushButton* m_previousButton;
    QStackedLayout* m_pages;
    QCheckBox* m_displayAtLaunch;
    QString m_currentStepStyle;
    QString m_otherStepStyle;
};

} // namespace Vostra::Gui
