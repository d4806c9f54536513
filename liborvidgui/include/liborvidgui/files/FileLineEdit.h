#pragma once

#include <QLineEdit>

namespace Vostra::LibOrvidGui {

// A path field that checks its text on every change: when the path must exist and names
// no existing file or folder, the field turns orange (light grey while disabled).
class FileLineEdit : public QLineEdit {
    Q_OBJECT

public:
    explicit FileLineEdit(bool mustExist, QWidget* parent = nullptr);

private slots:
    void onTextChanged(QString text);
    void turnRed();

private:
    bool m_must_exist = false;
};

} // namespace Vostra::LibOrvidGui
