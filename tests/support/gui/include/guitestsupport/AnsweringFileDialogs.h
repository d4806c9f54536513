#pragma once
// File dialogs that answer every question with the same path, for tests and galleries that go
// through the application's file questions without a user (Gui::setFileDialogs). The code
// that uses it links the application's GUI library, which declares the dialogs.

#include "gui/helpers/FileDialogs.h"

#include <QString>

#include <utility>

namespace Vostra::TestSupport {

class AnsweringFileDialogs : public Gui::FileDialogs {
public:
    explicit AnsweringFileDialogs(QString answer) : m_answer(std::move(answer)) {}
    QString openFileName(QWidget*, const QString&, const QString&, const QString&) override { return m_answer; }
    QString saveFileName(QWidget*, const QString&, const QString&, const QString&) override { return m_answer; }

private:
    QString m_answer;
};

} // namespace Vostra::TestSupport
