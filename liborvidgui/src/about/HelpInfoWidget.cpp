/*
 * Builds an information page as one vertical column, from the logo and version down to a scrolling
 * area of notices. The constructor creates all the widgets, taking the name, version, legal text
 * and optional device row from the application information, and leaves a placeholder in the
 * notices label. Each showing then starts a short timer, whose slot reads the notices text and
 * swaps it for the placeholder. The helpers return labels and rows without a parent; they get one
 * when the constructor adds them to the page's layout.
 */
#include "liborvidgui/about/HelpInfoWidget.h"

#include "liborvidgui/layout/BoxLayouts.h"
#include "liborvidgui/style/Palette.h"

#include <QFile>
#include <QHBoxLayout>
#include <QLabel>
#include <QLayout>
#include <QPixmap>
#include <QScrollArea>
#include <QTimer>
#include <QVBoxLayout>

namespace Vostra::LibOrvidGui {
namespace {

const QString makerSite = QStringLiteral("https://www.vostra.example/");
const QString makerPatents = QStringLiteral("https://www.vostra.example/patents");
const QString noticesResource = QStringLiteral(":/text/resource/vostra_text_info.txt");
// Giving addWidget an alignment also keeps the widget at its preferred size instead of stretching
// it over the full width of the column.
constexpr Qt::Alignment centredAtTop = Qt::AlignCenter | Qt::AlignTop;

// A link whose shown text is its address, in gray.
QString grayLink(const QString& address)
{
    // One escaped copy serves both the quoted attribute and the shown text: an ampersand or a
    // quote in the address would otherwise be read as markup. The ampersand in "a?x=1&y=2" is
    // escaped here and displays as a plain ampersand again.
    const QString escaped = address.toHtmlEscaped();
    return QStringLiteral("<a href = \"") + escaped + QStringLiteral("\"><font color=\"gray\">") + escaped
        + QStringLiteral("</font color></a><br>");
}

// Joins the pieces into one rich text. The about text and the link titles are inserted as they
// stand, so markup in them takes effect; only the addresses are escaped, by grayLink, which also
// ends each link with a line break.
QString legalText(const Gui::ApplicationInfo& info)
{
    QString text = HelpInfoWidget::tr("&copy; 2022 Vostra Instruments. All rights reserved.<br>");
    text += QString::fromStdWString(info.aboutText);
    text += HelpInfoWidget::tr("<br>Please refer to the user manual:<br>");
    for (const auto& [title, address] : info.manualLinks) {
        // A link titled "Guide" gives "Guide: " before its address; an untitled one shows the
        // address alone, without a stray colon.
        if (!title.empty()) {
            text += QString::fromStdWString(title) + QStringLiteral(": ");
        }
        text += grayLink(QString::fromStdWString(address));
    }
    text += HelpInfoWidget::tr("<br>If support is needed, please contact the regional service & support team for questions.");
    text += QStringLiteral("<br>Pat.: ") + grayLink(makerPatents);
    return text;
}

// The size is a bounding box, not the final size: a 400 x 100 picture asked for at 200 x 200 is
// shown at 200 x 50. When the resource can't be loaded the label is still returned, empty, so
// callers never have to check for null.
QLabel* pixmapLabel(const QString& resource, QSize size, const QString& name)
{
    auto* label = new QLabel();
    label->setObjectName(name);
    const QPixmap pixmap(resource);
    if (!pixmap.isNull()) {
        label->setPixmap(pixmap.scaled(size, Qt::KeepAspectRatio, Qt::SmoothTransformation));
    }
    return label;
}

QHBoxLayout* centredRow(const std::vector<QWidget*>& widgets, int spacing)
{
    QHBoxLayout* row = Gui::createHBoxLayout(0, spacing, nullptr);
    // The stretches at both ends share the spare width equally, which keeps the widgets together
    // in the middle.
    row->addStretch(0);
    for (QWidget* widget : widgets) {
        row->addWidget(widget);
    }
    row->addStretch(0);
    return row;
}

// The sheet is cut in two where the scroll handle's colour belongs; the constructor joins the
// halves around themeColor, so neither half is a valid sheet by itself.
const QString scrollAreaStyle = QStringLiteral(
    "QScrollBar:vertical {border: 0px solid gray; border-radius: 3px; background: white;padding: 1px; max-width: "
    "12px}QScrollBar::handle:vertical {background: ");
const QString scrollAreaStyleEnd = QStringLiteral(
    "; border-radius: 4px;min-height: 30px;}QScrollBar::add-line:vertical {border:none;}QScrollBar::sub-line:vertical "
    "{border:none;}QScrollBar::up-arrow:vertical,QScrollBar::down-arrow:vertical {border:none;}QScrollBar::add-page:"
    "vertical,QScrollBar::sub-page:vertical {border:none;}QScrollArea{margin: 20px 30px 40px 30px;}");

} // namespace

HelpInfoWidget::HelpInfoWidget(const Gui::ApplicationInfo& info, QWidget* parent)
    : QWidget(parent)
    , m_application_info(info)
{
    setObjectName(QStringLiteral("HelpInfoWidget"));
    setStyleSheet(QStringLiteral("QWidget{background-color:white;padding:0; }"));
    setAutoFillBackground(true);
    QVBoxLayout* layout = Gui::createVBoxLayout(0, 0, this);

    layout->addWidget(pixmapLabel(QStringLiteral(":/images/logo-vostra-petit.png"), QSize(200, 200),
                          QStringLiteral("logo")),
        0, centredAtTop);
    layout->addSpacing(10);

    // The label's automatic text format recognises the line-break tag as rich text, which puts the
    // catalogue reference on a second line.
    auto* title = new QLabel(QString::fromStdWString(info.displayName) + QStringLiteral("<br>")
        + QString::fromStdWString(info.catalogueReference));
    title->setObjectName(QStringLiteral("title"));
    title->setAlignment(Qt::AlignCenter);
    title->setStyleSheet(QStringLiteral("font-size:14pt"));
    layout->addWidget(title);
    layout->addSpacing(10);

    m_version_label = new QLabel(tr("Version : ") + QString::fromStdString(info.version.toString()));
    m_version_label->setObjectName(QStringLiteral("version"));
    layout->addWidget(m_version_label, 0, centredAtTop);
    layout->addWidget(new QLabel(tr("Release Date: 2022-12")), 0, centredAtTop);
    layout->addSpacing(10);

    // Decides two separate parts of the page, the device identifier row here and the third symbol
    // further down, so both appear or disappear together.
    const bool labelledForDiagnostics = info.useCategory == 0;
    if (labelledForDiagnostics) {
        // A missing identifier leaves the row in place with its symbol and an empty text.
        auto* udi = new QLabel(QString::fromStdWString(info.deviceIdentifier.value_or(std::wstring())));
        udi->setObjectName(QStringLiteral("udiText"));
        udi->setTextInteractionFlags(Qt::TextSelectableByMouse);
        udi->setAlignment(centredAtTop);
        layout->addLayout(
            centredRow({pixmapLabel(QStringLiteral(":/images/udi_icon.png"), QSize(24, 24), QStringLiteral("udiSymbol")),
                           udi},
                10));
        layout->addSpacing(5);
    }

    auto* legal = new QLabel(legalText(info));
    legal->setObjectName(QStringLiteral("legalText"));
    legal->setTextFormat(Qt::RichText);
    // Setting the flags replaces the label's defaults, so the two link flags must be listed beside
    // text selection; without them the links would not react, even with external opening on.
    legal->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::LinksAccessibleByMouse
        | Qt::LinksAccessibleByKeyboard);
    legal->setOpenExternalLinks(true);
    legal->setAlignment(Qt::AlignCenter);
    legal->setStyleSheet(QStringLiteral("color: ") + themeColor + QStringLiteral(";font-size:7pt"));
    layout->addWidget(legal);
    layout->addSpacing(5);

    std::vector<QWidget*> symbols{
        pixmapLabel(QStringLiteral(":/images/ifu_icon.png"), QSize(40, 40), QStringLiteral("ifuSymbol")),
        pixmapLabel(QStringLiteral(":/images/ce_icon.png"), QSize(40, 40), QStringLiteral("ceSymbol"))};
    // Category 0 shows three symbols, every other category two.
    if (labelledForDiagnostics) {
        symbols.push_back(pixmapLabel(QStringLiteral(":/images/ivd_icon.png"), QSize(40, 40), QStringLiteral("ivdSymbol")));
    }
    layout->addLayout(centredRow(symbols, 10));
    layout->addSpacing(5);

    layout->addWidget(pixmapLabel(QStringLiteral(":/images/factory_address.png"), QSize(270, 40),
                          QStringLiteral("manufacturer")),
        0, centredAtTop);
    layout->addStretch(0);

    auto* notices = new QScrollArea();
    notices->setObjectName(QStringLiteral("notices"));
    notices->setAutoFillBackground(true);
    notices->setFrameShape(QFrame::NoFrame);
    notices->setAlignment(Qt::AlignCenter);
    // The page follows the width of the viewport, so the word-wrapped notices break into lines
    // there and only grow downwards.
    notices->setWidgetResizable(true);
    notices->setStyleSheet(scrollAreaStyle + themeColor + scrollAreaStyleEnd);
    auto* page = new QWidget();
    page->setStyleSheet(QStringLiteral("margin: 0px; padding:0;"));
    page->setAutoFillBackground(true);
    auto* pageLayout = new QVBoxLayout(page);
    m_notices_label = new QLabel(tr(" ... Loading third-parties licenses ... "));
    m_notices_label->setObjectName(QStringLiteral("noticesText"));
    m_notices_label->setTextFormat(Qt::RichText);
    m_notices_label->setWordWrap(true);
    // Unlike in the legal text, clicking a link in the notices does not open a browser.
    m_notices_label->setOpenExternalLinks(false);
    pageLayout->addWidget(m_notices_label);
    notices->setWidget(page);
    // As the only item with a stretch factor above 0, the notices area takes the spare height of
    // the column.
    layout->addWidget(notices, 1);
}

void HelpInfoWidget::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // The delay lets the page appear with its placeholder first, since the reading runs on the GUI
    // thread. Passing this as the context drops the call if the widget is destroyed within the 200
    // ms. Every showing starts the timer again, so the text is also read again.
    QTimer::singleShot(200, this, &HelpInfoWidget::openThirdPartiesFile);
}

void HelpInfoWidget::openThirdPartiesFile()
{
    m_notices_label->setText(noticesText(noticesResource));
    // The new text usually needs a different height, so the layout is recalculated at once instead
    // of at the next layout event.
    layout()->activate();
    update();
}

// The fallback text is used only when the resource can't be opened; one that opens but is empty
// gives an empty text. The file is decoded as UTF-8 and shown as rich text, where plain line
// breaks collapse into spaces, so its lines need markup to stay apart.
QString noticesText(const QString& resource)
{
    QFile file(resource);
    if (file.open(QIODevice::ReadOnly)) {
        return QString::fromUtf8(file.readAll());
    }
    return QStringLiteral("<a href=\"") + makerSite + QStringLiteral("\">") + makerSite + QStringLiteral("</a>")
        + QObject::tr("<br/><br/>Digital PCR is the 3rd generation of genetic analysis by polymerase chain reaction, "
                      "or PCR implication.It is the only method to allow highly sensitive detection and absolute "
                      "quantification of nucleic acids.");
}

} // namespace Vostra::LibOrvidGui
