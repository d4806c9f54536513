// Every picture of the resources on contact sheets, each with its resource name, so that the
// drawings can be looked at side by side.

#include "ShellGallery.h"

#include <QDirIterator>
#include <QGridLayout>
#include <QLabel>
#include <QPixmap>
#include <QVBoxLayout>
#include <QWidget>

#include <algorithm>
#include <memory>

namespace Vostra::ShellGallery {

namespace {

constexpr int columns = 8;
constexpr int cell = 150;

QWidget* contactSheet(const QStringList& names, const QColor& background)
{
    auto* sheet = new QWidget;
    sheet->setAutoFillBackground(true);
    QPalette palette = sheet->palette();
    palette.setColor(QPalette::Window, background);
    sheet->setPalette(palette);
    auto* grid = new QGridLayout(sheet);
    for (int i = 0; i < names.size(); ++i) {
        auto* box = new QVBoxLayout;
        auto* picture = new QLabel;
        const QPixmap pixmap(QStringLiteral(":/images/") + names.at(i));
        picture->setPixmap(pixmap.isNull() ? QPixmap() : pixmap.scaled(cell, cell - 30, Qt::KeepAspectRatio,
                                                                       Qt::SmoothTransformation));
        picture->setAlignment(Qt::AlignCenter);
        picture->setFixedSize(cell, cell - 30);
        auto* name = new QLabel(pixmap.isNull() ? names.at(i) + QStringLiteral(" (missing)") : names.at(i));
        name->setAlignment(Qt::AlignCenter);
        name->setWordWrap(true);
        name->setFixedWidth(cell);
        box->addWidget(picture);
        box->addWidget(name);
        grid->addLayout(box, i / columns, i % columns);
    }
    return sheet;
}

} // namespace

void addPictures(Gallery& gallery)
{
    QStringList names;
    QDirIterator it(QStringLiteral(":/images"), QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        if (!QFileInfo(path).isDir()) {
            names << path.mid(QStringLiteral(":/images/").size());
        }
    }
    std::sort(names.begin(), names.end(), [](const QString& a, const QString& b) {
        return a.compare(b, Qt::CaseInsensitive) < 0;
    });
    constexpr int perSheet = 48;
    for (int first = 0; first < names.size(); first += perSheet) {
        const QStringList part = names.mid(first, perSheet);
        const int number = first / perSheet + 1;
        for (const bool dark : {false, true}) {
            const std::unique_ptr<QWidget> sheet(contactSheet(part, dark ? QColor(0x12, 0x32, 0x55) : QColor(Qt::white)));
            gallery.save(sheet.get(), QStringLiteral("pictures-%1%2").arg(number).arg(dark ? "-dark" : ""));
        }
    }
}

} // namespace Vostra::ShellGallery
