/*
 * Builds the application's modal message and question boxes from a common content widget, an icon
 * beside a wrapped text, and a row of buttons inside a PopUpWidget. The message variants differ in
 * icon, text and the rectangle passed on as geometry, and all end in showMessage. Both showMessage
 * and askQuestion hand the pop-up to execAndDelete, which blocks until it is closed and then
 * deletes it, so the pop-up must not be touched afterwards.
 */
#include "liborvidgui/popup/Messages.h"

#include "liborvidgui/BackgroundRect.h"
#include "liborvidgui/layout/BoxLayouts.h"
#include "liborvidgui/popup/PopUpWidget.h"

#include <QFontMetricsF>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>

#include <memory>

namespace Vostra::LibOrvidGui {

namespace {

const QString errorIconPath = QStringLiteral(":/images/Global_Close_1.png");
const QString successIconPath = QStringLiteral(":/images/Global_Check.png");

// The label is returned next to its container so that showMessage can measure the text against it.
struct MessageContent {
    QWidget* widget;
    QLabel* messageLabel;
};

// Icon and message side by side, between two stretches.
MessageContent makeMessageContent(const QString& message, const QPixmap& icon)
{
    auto* widget = new QWidget;
    auto* layout = Gui::createHBoxLayout(8, 20, widget);
    auto* iconLabel = new QLabel;
    // A missing icon is passed on as it is, since scaling a null pixmap makes Qt print a warning.
    iconLabel->setPixmap(icon.isNull() ? icon : icon.scaled(50, 50, Qt::KeepAspectRatio, Qt::SmoothTransformation));
    auto* messageLabel = new QLabel(message);
    messageLabel->setStyleSheet(QStringLiteral("color:black;"));
    messageLabel->setWordWrap(true);
    layout->addStretch(0);
    layout->addWidget(iconLabel);
    layout->addWidget(messageLabel);
    layout->addStretch(0);
    return {widget, messageLabel};
}

QPushButton* makeButton(const QString& text, const QString& styleSheet)
{
    auto* button = new QPushButton(text);
    button->setStyleSheet(styleSheet);
    return button;
}

// Shows the pop-up until it closes, then frees it (a pop-up without parent would otherwise
// never be freed).
void execAndDelete(PopUpWidget* popUp)
{
    const std::unique_ptr<PopUpWidget> owner(popUp);
    owner->exec();
}

} // namespace

void showMessage(QWidget* parent, const QString& message, const QString& iconPath, const QString& buttonStyleSheet,
                 const QRect& geometry)
{
    const MessageContent content = makeMessageContent(message, QPixmap(iconPath));
    const qreal oneLineWidth = QFontMetricsF(content.messageLabel->font()).boundingRect(message).width();
    // Compares the text set on a single line with the label's width; a longer text gets a pop-up
    // 250 high, not 200. This has to be settled first, because the size is a constructor argument.
    const bool tall = oneLineWidth > content.messageLabel->width();

    auto* buttonRow = new QWidget;
    auto* rowLayout = Gui::createHBoxLayout(8, 20, buttonRow);
    auto* okButton = makeButton(PopUpWidget::tr("OK"), buttonStyleSheet);
    rowLayout->addStretch(1);
    rowLayout->addWidget(okButton, 1);
    rowLayout->addStretch(1);

    auto* popUp = new PopUpWidget(parent, content.widget, QSize(360, tall ? 250 : 200), buttonRow, false, geometry);
    // Closing the pop-up ends the exec() call in execAndDelete, which lets showMessage return.
    QObject::connect(okButton, &QPushButton::clicked, popUp, &QWidget::close);
    execAndDelete(popUp);
}

void showErrorMessage(QWidget* parent, QString message, const QString& buttonStyleSheet)
{
    showMessage(parent, message, errorIconPath, buttonStyleSheet, backgroundRect());
}

void showSuccessMessage(QWidget* parent, QString message, const QString& buttonStyleSheet)
{
    showMessage(parent, message, successIconPath, buttonStyleSheet, backgroundRect());
}

void showNoExperimentMessage(QWidget* parent, const QString& buttonStyleSheet)
{
    showMessage(parent, PopUpWidget::tr("Please load an experiment to use this feature."), errorIconPath,
                buttonStyleSheet, backgroundRect());
}

void showStartupErrorMessage(QWidget* parent, QString message, const QString& buttonStyleSheet)
{
    const QScreen* screen = QGuiApplication::primaryScreen();
    // Takes the whole primary screen where the other messages use backgroundRect(). Without a
    // screen, an empty rectangle is passed on.
    showMessage(parent, message, errorIconPath, buttonStyleSheet, screen != nullptr ? screen->geometry() : QRect());
}

int askQuestion(QWidget* parent, QString message, bool withCancel, QString firstText, QString secondText,
                const QString& buttonStyleSheet, const QPixmap& icon)
{
    // The answer for a pop-up that closes without a choice, so callers must expect Cancel even
    // when withCancel is false.
    int answer = QMessageBox::Cancel;
    const MessageContent content = makeMessageContent(message, icon);

    auto* buttonRow = new QWidget;
    auto* rowLayout = Gui::createHBoxLayout(10, 10, buttonRow);
    auto* firstButton = makeButton(firstText, buttonStyleSheet);
    auto* secondButton = makeButton(secondText, buttonStyleSheet);
    rowLayout->addStretch(1);
    rowLayout->addWidget(firstButton, 2);
    rowLayout->addStretch(1);
    rowLayout->addWidget(secondButton, 2);
    QPushButton* cancelButton = nullptr;
    if (withCancel) {
        cancelButton = makeButton(PopUpWidget::tr("Cancel"), buttonStyleSheet);
        rowLayout->addStretch(1);
        rowLayout->addWidget(cancelButton, 2);
    }
    rowLayout->addStretch(1);

    auto* popUp = new PopUpWidget(parent, content.widget, QSize(450, 220), buttonRow, false, backgroundRect());
    if (cancelButton != nullptr) {
        // Needs no assignment, because the answer already is Cancel.
        QObject::connect(cancelButton, &QPushButton::clicked, popUp, &QWidget::close);
    }
    // The first button means Yes and the second No, whatever their texts say. The answer is stored
    // before close() ends the wait, and the captured reference stays valid because execAndDelete
    // blocks in this function.
    QObject::connect(firstButton, &QPushButton::clicked, popUp, [&answer, popUp] {
        answer = QMessageBox::Yes;
        popUp->close();
    });
    QObject::connect(secondButton, &QPushButton::clicked, popUp, [&answer, popUp] {
        answer = QMessageBox::No;
        popUp->close();
    });
    execAndDelete(popUp);
    return answer;
}

} // namespace Vostra::LibOrvidGui
