#pragma once
// Small receivers that declare by-name targets exactly as the contract spells them, for the
// calls whose real receivers (the compensation matrix editor, the 2-D plot page, the quality
// flags panel) are not built yet. Each records how it was called.

#include "liborvidqt/compensation/Compensation.h"
#include "liborvidqt/data/vocabulary/Index.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QThread>

#include <optional>

class QwtPlotRenderer;

namespace Vostra::Gui::Visualization {

// As the matrix editor: setMatrix(LibOrvid::Compensation comp).
class MatrixReceiver : public QObject {
    Q_OBJECT

public slots:
    void setMatrix(LibOrvid::Compensation comp) { received = comp; }

public:
    std::optional<LibOrvid::Compensation> received;
};

// As the 2-D plot page: exportTwoD answers `answer` and remembers its arguments and the
// thread it ran on.
class TwoDExportReceiver : public QObject {
    Q_OBJECT

public slots:
    bool exportTwoD(QwtPlotRenderer* renderer, QList<Vostra::LibOrvid::Index> selec, QString file_name,
                    QString output_dir)
    {
        calledOn = QThread::currentThread();
        receivedRenderer = renderer;
        chambers = selec.size();
        path = output_dir + "/" + file_name;
        return answer;
    }

public:
    bool answer = true;
    QThread* calledOn = nullptr;
    QwtPlotRenderer* receivedRenderer = nullptr;
    int chambers = -1;
    QString path;
};

// The chamber-selection slot in its two spellings: the short one of the plots and the fully
// qualified one of the quality flags panel.
class ShortSpellingReceiver : public QObject {
    Q_OBJECT

public slots:
    void onChamberSelectionChanged(QList<LibOrvid::Index> indexes) { chambers = indexes.size(); }

public:
    int chambers = -1;
};

class FullSpellingReceiver : public QObject {
    Q_OBJECT

public slots:
    void onChamberSelectionChanged(QList<Vostra::LibOrvid::Index> indexes) { chambers = indexes.size(); }

public:
    int chambers = -1;
};

} // namespace Vostra::Gui::Visualization
