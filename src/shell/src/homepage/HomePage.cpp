/*
 * Builds the start page: logo and welcome text in a left column, and two cards in a right column,
 * one for opening experiments and one for help and downloads. The page opens no experiment itself:
 * a click is handed on through its openExperiment, help or doOpenExperiment members, while the web
 * links go to the desktop's browser. The list of recent files is turned into buttons once, in the
 * constructor, so a page shows the list as it was when it was built. The helpers create widgets
 * without a parent, and ownership passes to the page as the layouts holding them are installed.
 */
#include "shell/homepage/HomePage.h"

#include "gui/about/ApplicationInformation.h"
#include "gui/style/StyleSheetRegistry.h"
#include "gui/widgets/SimpleImageLabel.h"
#include "liborvidgui/popup/Messages.h"
#include "liborvidgui/style/Palette.h"

#include <QDesktopServices>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QImage>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QUrl>
#include <QVBoxLayout>

namespace Vostra::Gui {

namespace {

using LibOrvidGui::darkThemeColor;
using LibOrvidGui::lightGrayColor;
using LibOrvidGui::selectionColor;
using LibOrvidGui::themeColor;

// The web pages behind the links; settings of the build.
const char* const demoDataAddress = VEXOR_HOME_DEMO_ADDRESS;
const char* const userGuideAddress = VEXOR_HOME_GUIDE_ADDRESS;
const char* const tutorialAddress = VEXOR_HOME_TUTORIAL_ADDRESS;

// Scales to the largest size that fits a square of the given side and keeps the proportions: a 600
// by 300 image with side 300 becomes 300 by 150. An image that cannot be read stays null through
// the scaling, so the label is simply left without a picture.
QPixmap fittedPicture(const QString& path, int side)
{
    return QPixmap::fromImage(QImage(path).scaled(side, side, Qt::KeepAspectRatio, Qt::SmoothTransformation));
}

// A card: a dark header with its icon and title above a white bordered body laid out by `content`.
QWidget* createCard(const QString& iconPath, const QString& title, QLayout* content)
{
    // Has no parent yet: the caller must place the card in a layout, whose widget then owns it.
    auto* card = new QWidget;
    auto* cardLayout = new QVBoxLayout(card);
    cardLayout->setContentsMargins(0, 0, 0, 0);
    cardLayout->setSpacing(0);

    auto* header = new QWidget;
    // The leading dot limits the rule to plain QWidget objects, so the labels inside, being
    // subclasses, do not take it.
    header->setStyleSheet(".QWidget{background-color: " + darkThemeColor + ";}");
    auto* headerLayout = new QHBoxLayout(header);
    headerLayout->setContentsMargins(5, 5, 5, 5);
    auto* icon = new QLabel;
    icon->setPixmap(fittedPicture(iconPath, 40));
    auto* titleLabel = new QLabel(title);
    titleLabel->setStyleSheet(QStringLiteral(".QLabel{color: white;font-family:\"Familiar Pro\" ;font:20pt;}"));
    // The stretches 1, 1 and 2 share out the spare width: of 40 spare pixels, 10 go before the
    // icon, 10 between icon and title and 20 after, which keeps the pair left of the centre.
    headerLayout->addStretch(1);
    headerLayout->addWidget(icon);
    headerLayout->addStretch(1);
    headerLayout->addWidget(titleLabel);
    headerLayout->addStretch(2);

    auto* body = new QWidget;
    body->setStyleSheet(".QWidget{background-color: white; border: 1px solid " + lightGrayColor + ";}");
    // The body takes over the layout and becomes the parent of the widgets already in it, so
    // `content` must not belong to another widget.
    body->setLayout(content);

    // With stretch 0 the header keeps its natural height, and extra height goes to the body.
    cardLayout->addWidget(header, 0);
    cardLayout->addWidget(body, 4);
    return card;
}

// A push button dressed as a link, with no border and an underline under the mouse. The caller
// connects the click.
QPushButton* createLink(const QString& text, const QString& iconPath)
{
    auto* link = new QPushButton(text);
    link->setCursor(Qt::PointingHandCursor);
    link->setIcon(QIcon(QPixmap(iconPath)));
    link->setIconSize(QSize(32, 32));
    link->setStyleSheet("QPushButton{background-color: white; border: none;text-align:left; color: " + themeColor +
                        ";font-size: 13pt;}QPushButton:hover{text-decoration: underline;}");
    return link;
}

// The result of the desktop's handler is not used: a failure to open a page is the browser's.
void openAddress(const char* address)
{
    QDesktopServices::openUrl(QUrl(QString::fromUtf8(address), QUrl::TolerantMode));
}

QWidget* createCompanyLogoBlock()
{
    auto* block = new QWidget;
    auto* layout = new QVBoxLayout(block);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    auto* logo = new QLabel;
    logo->setPixmap(fittedPicture(QStringLiteral(":/images/Vostra Final-Gold.png"), 300));
    layout->addWidget(logo);
    return block;
}

} // namespace

HomePage::HomePage(QStringList recent_files, QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("HomePage"));
    setAutoFillBackground(true);
    // Children inherit this sheet, and the parts that need a colour of their own, such as the card
    // bodies, set a sheet that takes precedence over it.
    setStyleSheet(QStringLiteral("QWidget{background: transparent;border-image: none}"));

    auto* welcome = new QWidget;
    auto* welcomeLayout = new QHBoxLayout(welcome);
    welcomeLayout->setContentsMargins(0, 0, 0, 0);
    welcomeLayout->setSpacing(0);
    welcomeLayout->addWidget(new SimpleImageLabel(QStringLiteral(":/images/logo_tavlo_home.png")), 1);
    auto* welcomeTexts = new QVBoxLayout;
    auto* welcomeTo = new QLabel(tr("Welcome to"));
    welcomeTo->setStyleSheet("font-size: 20pt; color: " + selectionColor + ";");
    // tr() takes its key as UTF-8 bytes, so the wide name is converted first. Without a
    // translation tr() gives back the key, and the name appears as it is.
    const QByteArray displayName = QString::fromStdWString(getApplicationInfo().displayName).toUtf8();
    auto* name = new QLabel(tr(displayName.constData()));
    name->setStyleSheet(QStringLiteral("font-size: 20pt; color: white;"));
    welcomeTexts->addStretch();
    welcomeTexts->addWidget(welcomeTo);
    welcomeTexts->addWidget(name);
    welcomeTexts->addStretch();
    welcomeLayout->addLayout(welcomeTexts, 10);
    welcomeLayout->addSpacing(50);

    auto* left = new QVBoxLayout;
    left->setContentsMargins(0, 0, 0, 0);
    left->setSpacing(0);
    left->addStretch(0);
    left->addWidget(createCompanyLogoBlock());
    left->addStretch(0);
    left->addWidget(welcome);
    left->addStretch(0);

    auto* right = new QVBoxLayout;
    right->setContentsMargins(0, 0, 0, 0);
    right->setSpacing(0);
    // The stretches 1, 6, 1, 6, 1 add up to 15: in a height of 900 each card gets 360 and each gap
    // 60, as long as no card needs more.
    right->addStretch(1);
    right->addWidget(createExperimentsCard(recent_files), 6);
    right->addStretch(1);
    right->addWidget(createGettingStartedCard(), 6);
    right->addStretch(1);

    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    // Seven parts in width: at 1400 pixels the columns get 400 each and the three gaps 200 each.
    layout->addStretch(1);
    layout->addLayout(left, 2);
    layout->addStretch(1);
    layout->addLayout(right, 2);
    layout->addStretch(1);
}

QWidget* HomePage::createExperimentsCard(const QStringList& recent_files)
{
    auto* content = new QVBoxLayout;
    content->setContentsMargins(20, 20, 20, 20);

    auto* openRow = new QHBoxLayout;
    auto* open = new QPushButton(tr("OPEN"));
    open->setStyleSheet("QPushButton{background-color:" + darkThemeColor +
                        "; font-size: 12pt; color: white; border-radius: 15px; min-height:30px}"
                        ".QPushButton:hover{ background-color: " +
                        themeColor + "; }");
    connect(open, &QPushButton::clicked, this, &HomePage::openExperiment);
    openRow->addStretch(1);
    openRow->addWidget(open, 3);
    openRow->addStretch(1);
    content->addLayout(openRow);
    content->addStretch(0);

    auto* recentLabel = new QLabel(QStringLiteral("Recent files:"));
    recentLabel->setStyleSheet("QLabel{font-size: 10pt; color:" + darkThemeColor + "; }");
    content->addWidget(recentLabel);
    // Buttons keep the order of the list. An empty list leaves the label with nothing below it.
    for (const QString& path : recent_files) {
        auto* file = new QPushButton(QIcon(QPixmap(QStringLiteral(":/images/homepage_exps.png"))),
                                     QFileInfo(path).fileName());
        file->setIconSize(QSize(18, 18));
        file->setMouseTracking(true);
        file->setStyleSheet("QPushButton{background-color: white; border: none;text-align:left;}"
                            "QPushButton:hover{text-decoration: underline;color:" +
                            darkThemeColor + ";}");
        // The path is captured by value, because the loop's reference ends with its turn while the
        // click comes later. The button shows only the file name, so the full path has to travel
        // here.
        connect(file, &QPushButton::clicked, this, [this, path] { openRecentFile(path); });
        content->addWidget(file);
    }
    content->addStretch(0);

    return createCard(QStringLiteral(":/images/homepage_exps.png"), tr("EXPERIMENTS"), content);
}

QWidget* HomePage::createGettingStartedCard()
{
    auto* displayHelp = createLink(tr("Display Help"), QStringLiteral(":/images/hompage_start_help.png"));
    connect(displayHelp, &QPushButton::clicked, this, &HomePage::help);
    auto* demo = createLink(tr("Download Demo"), QStringLiteral(":/images/hompage_start_download.png"));
    connect(demo, &QPushButton::clicked, this, [] { openAddress(demoDataAddress); });
    auto* guide = createLink(tr("Download User Guide"), QStringLiteral(":/images/hompage_start_guide.png"));
    connect(guide, &QPushButton::clicked, this, [] { openAddress(userGuideAddress); });
    auto* tutorials = createLink(tr("Tutorials"), QStringLiteral(":/images/hompage_start_play.png"));
    connect(tutorials, &QPushButton::clicked, this, [] { openAddress(tutorialAddress); });

    auto* leftLinks = new QVBoxLayout;
    // The stretches 2, 1, 2 hold the single link at mid-height, beside the three links that fill
    // the other column.
    leftLinks->addStretch(2);
    leftLinks->addWidget(displayHelp, 1);
    leftLinks->addStretch(2);
    auto* rightLinks = new QVBoxLayout;
    rightLinks->addWidget(demo, 1);
    rightLinks->addWidget(guide, 1);
    rightLinks->addWidget(tutorials, 1);
    auto* content = new QHBoxLayout;
    content->addLayout(leftLinks);
    content->addLayout(rightLinks);

    return createCard(QStringLiteral(":/images/homepage_getting_started.png"), tr("GETTING STARTED"), content);
}

// The file is looked up at the click and not when the list is drawn, since it may have gone in
// between. A missing file gives a message, and the signal is not sent.
void HomePage::openRecentFile(const QString& file_path)
{
    if (QFileInfo(file_path).exists()) {
        emit doOpenExperiment(file_path);
        return;
    }
    LibOrvidGui::showErrorMessage(this, tr("This file has been renamed, moved or deleted."),
                                  StyleSheetRegistry::instance().highResolutionStyleSheet(Button));
}

} // namespace Vostra::Gui
