/*
 * Puts the palette's colours into style sheets for small buttons, large buttons and bold labels.
 * The small-button function applies its sheet directly, the large-button one returns the text for
 * the caller to set, and the label comes back ready styled.
 */
#include "liborvidgui/style/Styles.h"

#include "liborvidgui/style/Palette.h"

#include <QLabel>
#include <QWidget>

namespace Vostra::LibOrvidGui {

void setSmallButtonStyleSheet(QWidget* button, int width)
{
    QString style = QStringLiteral("QPushButton{ font: 11px; padding-left: 4px; padding-right: 4px; "
                                   "padding-bottom: 4px; padding-top: 4px; border: 1px solid ") +
                    themeColor;
    // A width of 0 leaves the rule out, so the button keeps its natural width. The leading
    // semicolon ends the border declaration.
    if (width != 0) {
        style += QStringLiteral(";width:") + QString::number(width) + QStringLiteral(";");
    }
    // Among rules that match equally well the later one wins, so pressed overrides hover, and a
    // checked button keeps the selection colour.
    style += QStringLiteral(";background-color: white ; }QPushButton:hover { background-color: ") + selectionColor +
             QStringLiteral("; }QPushButton:disabled { background-color: ") + lightGrayColor +
             QStringLiteral("; border-color:gray}QPushButton:pressed { background-color: ") + themeColor +
             QStringLiteral("; }QPushButton:checked { background-color: ") + selectionColor + QStringLiteral("; }");
    button->setStyleSheet(style);
}

QString largeButtonStyleSheet()
{
    static const QString style =
        QStringLiteral("QPushButton{border: none;  color: white; background-color: ") + themeColor +
        QStringLiteral(";color: white;font-family:Familiar Pro; font-weight : 600; font-size: 11pt;min-height:60px;"
                       "min-width:160px}QPushButton:pressed{background-color: ") +
        darkThemeColor + QStringLiteral("}QPushButton:hover{background-color: ") + accentColor +
        QStringLiteral("}QPushButton:disabled{background-color: ") + disabledColor + QStringLiteral("}");
    return style;
}

QLabel* createBoldLabel(const QString& text)
{
    // The label has no parent: the caller must put it into a layout or delete it.
    auto* label = new QLabel(text);
    label->setStyleSheet(QStringLiteral("QLabel{color:") + themeColor + QStringLiteral(";font-weight: bold}"));
    return label;
}

} // namespace Vostra::LibOrvidGui
