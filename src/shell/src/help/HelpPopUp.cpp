/*
 * Shows a short guide as a stack of pictures, one page per step, with buttons to move back and
 * forth and a checkbox for showing it at launch. The pages are built once in the constructor, each
 * with its own row of step names in which its own step has a different style. next and previous
 * move the stack, switch the buttons off at its ends and renew the step label. The checkbox state
 * is not stored here: its changes leave as signals.
 */
#include "shell/help/HelpPopUp.h"

#include "liborvidgui/layout/BoxLayouts.h"
#include "liborvidgui/style/Palette.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QStackedLayout>
#include <QStringList>
#include <QVBoxLayout>

namespace Vostra::Gui {

namespace {

// Step names and pictures belong together by index, so both lists need the same length and order.
const QStringList stepNames{QStringLiteral("COMPENSATION"), QStringLiteral("THRESHOLDS"), QStringLiteral("RESULTS"),
                            QStringLiteral("EXPORT")};
const QStringList pictures{QStringLiteral(":/images/help1.png"), QStringLiteral(":/images/help2.png"),
                           QStringLiteral(":/images/help3.png"), QStringLiteral(":/images/help4.png")};

QString stepStyle(const QString& colour)
{
    return "font-family:\"Familiar Pro\";font-size:13pt; color: " + colour + ";";
}

// Fits the picture into a square without distortion: one of 100 by 50 with side 40 becomes 40 by
// 20.
QPixmap fitted(const QString& path, int side)
{
    return QPixmap(path).scaled(side, side, Qt::KeepAspectRatio, Qt::SmoothTransformation);
}

QPushButton* createNavigationButton(const QString& picturePath)
{
    auto* button = new QPushButton;
    button->setFlat(true);
    button->setStyleSheet("QPushButton{height:40px;width:40px;border:none;}QPushButton:hover{border: 1px solid " +
                          LibOrvidGui::themeColor + "; border-radius: 18px;}");
    button->setIcon(QIcon(fitted(picturePath, 40)));
    button->setIconSize(QSize(40, 40));
    return button;
}

} // namespace

HelpPopUp::HelpPopUp(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("HelpPopUp"));
    setStyleSheet(QStringLiteral("QWidget{background-color:white;padding:0; }"));
    setAutoFillBackground(true);
    // createPage reads both styles, so they have to be set before the pages are built.
    m_currentStepStyle = stepStyle(LibOrvidGui::themeColor);
    m_otherStepStyle = stepStyle(LibOrvidGui::darkThemeColor);

    auto* layout = createVBoxLayout(0, 10, nullptr);
    m_pages = new QStackedLayout;
    for (int index = 0; index < pictures.size(); ++index) {
        m_pages->addWidget(createPage(index, pictures.at(index)));
    }
    m_pages->setCurrentIndex(0);

    auto* navigation = createHBoxLayout(10, 10, nullptr);
    m_previousButton = createNavigationButton(QStringLiteral(":/images/Previous_1.png"));
    m_previousButton->setEnabled(false);
    connect(m_previousButton, &QPushButton::clicked, this, &HelpPopUp::previous);
    m_nextButton = createNavigationButton(QStringLiteral(":/images/Next_1.png"));
    connect(m_nextButton, &QPushButton::clicked, this, &HelpPopUp::next);
    // Index and count are read from the stack, so the pages must be in it by now; index 0 of 4
    // gives step 1.
    m_stepLabel = new QLabel(tr("Step %1 of %2").arg(m_pages->currentIndex() + 1).arg(m_pages->count()));
    m_stepLabel->setAlignment(Qt::AlignCenter);
    m_stepLabel->setStyleSheet(m_otherStepStyle);
    navigation->addStretch();
    navigation->addWidget(m_previousButton);
    navigation->addWidget(m_stepLabel);
    navigation->addWidget(m_nextButton);
    navigation->addStretch();

    auto* bottom = createHBoxLayout(10, 30, nullptr);
    m_displayAtLaunch = new QCheckBox(tr("Display this pop-up at launch"));
    connect(m_displayAtLaunch, &QCheckBox::stateChanged, this, [this](int state) {
        // Unchecked is 0 and checked is 2, so a value above 0 means the box is ticked.
        if (state > 0) {
            emit enableDisplayAtLaunch();
        } else {
            emit disableDisplayAtLaunch();
        }
    });
    bottom->addStretch();
    bottom->addWidget(m_displayAtLaunch);

    layout->addLayout(m_pages);
    layout->addLayout(navigation);
    layout->addLayout(bottom);
    // The widgets were made without a parent and get this one here, which then deletes them.
    setLayout(layout);
}

QWidget* HelpPopUp::createPage(int index, const QString& picturePath) const
{
    auto* page = new QWidget;
    auto* layout = createVBoxLayout(0, 10, page);
    auto* steps = createHBoxLayout(0, 10, nullptr);
    steps->addStretch();
    for (int step = 0; step < stepNames.size(); ++step) {
        if (step > 0) {
            auto* arrow = new QLabel;
            arrow->setAlignment(Qt::AlignCenter);
            arrow->setPixmap(fitted(QStringLiteral(":/images/Next_1.png"), 24));
            steps->addWidget(arrow);
        }
        auto* name = new QLabel(stepNames.at(step));
        name->setAlignment(Qt::AlignCenter);
        name->setStyleSheet(step == index ? m_currentStepStyle : m_otherStepStyle);
        steps->addWidget(name);
    }
    steps->addStretch();
    auto* picture = new QLabel;
    picture->setAlignment(Qt::AlignCenter);
    picture->setPixmap(QPixmap(picturePath));
    layout->addLayout(steps, 0);
    layout->addWidget(picture, 1);
    return page;
}

// The test uses the index before the move. With 4 pages, leaving index 2 reaches the last page and
// disables the button; leaving an earlier page enables the way back instead.
void HelpPopUp::next()
{
    if (m_pages->currentIndex() == m_pages->count() - 2) {
        m_nextButton->setEnabled(false);
    } else {
        m_previousButton->setEnabled(true);
    }
    m_pages->setCurrentIndex(m_pages->currentIndex() + 1);
    showStep();
}

// Mirrors next: leaving index 1 reaches the first page and disables the button, while leaving
// index 3 enables the next button again.
void HelpPopUp::previous()
{
    if (m_pages->currentIndex() == 1) {
        m_previousButton->setEnabled(false);
    } else {
        m_nextButton->setEnabled(true);
    }
    m_pages->setCurrentIndex(m_pages->currentIndex() - 1);
    showStep();
}

void HelpPopUp::showStep()
{
    m_stepLabel->setText(tr("Step %1 / %2").arg(m_pages->currentIndex() + 1).arg(m_pages->count()));
}

// A real change of the box also emits the matching signal through stateChanged; setting the state
// it already has emits nothing.
void HelpPopUp::setDisplayAtLaunch(bool state)
{
    m_displayAtLaunch->setChecked(state);
}

} // namespace Vostra::Gui
