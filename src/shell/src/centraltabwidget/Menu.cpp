/*
 * Builds the menu bar: a graphics view showing the stages, between a left and a right layout that
 * callers can fill. Tab calls pass straight to the scene, and the scene's itemOpened is sent on as
 * the menu's own signal. The stages are scaled to the view's width, so a resize lays them out
 * again.
 */
#include "shell/centraltabwidget/Menu.h"

#include "shell/centraltabwidget/GraphicSceneWithClick.h"

#include <QGraphicsView>
#include <QHBoxLayout>
#include <QPainter>
#include <QVBoxLayout>

namespace Vostra::Gui::CentralTabWidget {

Menu::Menu(const QString& name, QWidget* parent)
    : QWidget(parent), m_left(new QHBoxLayout), m_right(new QHBoxLayout), m_scene(new GraphicSceneWithClick),
      m_view(new QGraphicsView)
{
    setObjectName(name);
    setAutoFillBackground(true);
    setStyleSheet(QStringLiteral("QWidget{background-color:#123255;}"));
    setFixedHeight(60);

    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    auto* middle = new QVBoxLayout;
    middle->setContentsMargins(0, 0, 0, 0);
    middle->setSpacing(0);
    row->addLayout(m_left);
    row->addLayout(middle);
    row->addLayout(m_right);

    m_view->setObjectName(name + QStringLiteral("_view"));
    m_view->setFixedHeight(55);
    // Without tracking, moves arrive only while a button is held, and stages would not react to
    // hovering.
    m_view->setMouseTracking(true);
    m_view->setRenderHint(QPainter::Antialiasing);
    m_view->setStyleSheet(QStringLiteral("border:none;"));
    m_view->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_view->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_view->setScene(m_scene);
    // The empty widget takes the 5 pixels left between the view's 55 and the menu's 60, which
    // keeps the stages on the bottom edge.
    middle->addWidget(new QWidget, 1);
    middle->addWidget(m_view, 0);

    connect(m_scene, &GraphicSceneWithClick::itemOpened, this, &Menu::itemOpened);
}

// The scene has no parent: the menu owns it.
Menu::~Menu()
{
    // The view is a child widget and outlives this body, so it lets go of the scene first.
    m_view->setScene(nullptr);
    delete m_scene;
}

std::size_t Menu::addTab(const QString& label) { return m_scene->addTab(label); }
std::size_t Menu::addSubTab(std::size_t tabId, const QString& label) { return m_scene->addSubTab(tabId, label); }
void Menu::select(std::size_t tabId, std::size_t subTabId) { m_scene->select(tabId, subTabId); }
QHBoxLayout* Menu::leftLayout() const { return m_left; }
QHBoxLayout* Menu::rightLayout() const { return m_right; }
GraphicSceneWithClick* Menu::scene() const { return m_scene; }
QGraphicsView* Menu::view() const { return m_view; }

void Menu::resizeEvent(QResizeEvent* event)
{
    m_scene->updateLayout();
    QWidget::resizeEvent(event);
}

} // namespace Vostra::Gui::CentralTabWidget
