/*
 * Builds the common look of buttons, progress bars, labels and number fields from the shared
 * palette colours. The setup functions restyle a widget the caller already has, while the create
 * functions return a new one. Style sheets are put together as text, so a palette colour goes
 * straight into the sheet string.
 */
#include "gui/helpers/WidgetStyling.h"

#include "liborvidgui/style/Palette.h"

#include <QAbstractButton>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QProgressBar>

namespace Vostra::Gui {

using namespace LibOrvidGui;

namespace {

// The largest 16-bit fluorescence value.
constexpr int maximumThreshold = (1 << 16) - 1;

QString iconButtonSheet(QSize size)
{
    return QStringLiteral("QPushButton{padding-left: 5px; padding-right: 5px; padding-bottom: 5px; "
                          "padding-top: 5px; border: 1px solid ") +
           themeColor + QStringLiteral(";background-color: white ; width: ") + QString::number(size.width()) +
           QStringLiteral("; height:") + QString::number(size.height()) +
           QStringLiteral(";max-width: 100; max-height:100;}QPushButton:hover { background-color: ") +
           lightAccentColor + QStringLiteral(";}QPushButton:disabled { background-color: ") + lightGrayColor +
           QStringLiteral("; border-color:gray;}QPushButton:pressed { background-color: ") + themeColor +
           QStringLiteral("; }QPushButton:checked { background-color: ") + selectionColor + QStringLiteral("; }");
}

} // namespace

void setupIconButton(QAbstractButton* button, const QString& iconPath, QSize size)
{
    button->setStyleSheet(iconButtonSheet(size));
    // The image is fitted inside the size without distortion, so a 100 x 50 picture asked for at
    // 40 x 40 becomes 40 x 20.
    button->setIcon(QPixmap(iconPath).scaled(size, Qt::KeepAspectRatio, Qt::SmoothTransformation));
    button->setIconSize(size);
}

void setupProgressBarStyle(QProgressBar* bar)
{
    bar->setStyleSheet(QStringLiteral("QProgressBar {border: 2px solid ") + themeColor +
                       QStringLiteral(";\tborder-radius: 5px;text-align: center;}QProgressBar::chunk {background-color:") +
                       selectionColor + QStringLiteral(";width: 10px;margin: 0.5px;}"));
}

// The field is returned without a parent, so the caller must place it in a layout or take
// ownership. It starts empty, and an empty text is not acceptable input to the validator, so check
// before converting it to a number.
QLineEdit* createThresholdLineEdit()
{
    auto* edit = new QLineEdit;
    // The range is 0 to 65535, whose longest value has the five digits allowed below. The
    // validator is a child of the field and is deleted with it.
    edit->setValidator(new QIntValidator(0, maximumThreshold, edit));
    edit->setMaxLength(5);
    edit->setFixedWidth(100);
    edit->setStyleSheet(QStringLiteral("font-size: 16px; font: bold; margin-left: 10px; margin-right: 25px;"));
    edit->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return edit;
}

QLabel* createCentredLabel(const QString& text, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    label->setAlignment(Qt::AlignCenter);
    return label;
}

const QString& iconButtonStyleSheet()
{
    // Built on the first call and kept, so the returned reference stays valid for later callers.
    static const QString sheet =
        QStringLiteral("QPushButton{border:none;min-width:50;min-height:50;background-color:transparent;"
                       "border: 1px solid white;}QPushButton:hover{border: 1px solid") +
        selectionColor + QStringLiteral("; background-color:white;border-radius: 5px;}QPushButton:pressed{border: 1px solid") +
        themeColor + QStringLiteral("; background-color: ") + selectionColor + QStringLiteral(";border-radius: 5px;}");
    return sheet;
}

} // namespace Vostra::Gui
