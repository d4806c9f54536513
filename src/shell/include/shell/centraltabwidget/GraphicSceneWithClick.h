#pragma once
// The scene of the stage menu: lays its stages out side by side and turns mouse moves and
// left clicks into hovered and open stages.

#include <QGraphicsScene>
#include <QString>
#include <QVector>

#include <cstddef>

namespace Vostra::Gui::CentralTabWidget {

class TabItem;

class GraphicSceneWithClick : public QGraphicsScene {
    Q_OBJECT

public:
    GraphicSceneWithClick();

    // The first stage added becomes the open one. Returns the new tab id.
    std::size_t addTab(const QString& label);
    // tabId below the number of stages (a violation ends the process).
    std::size_t addSubTab(std::size_t tabId, const QString& label);
    // A tab id at or above the number of stages is ignored.
    void select(std::size_t tabId, std::size_t subTabId);

    QVector<TabItem*> stages() const;
    TabItem* openStage() const;
    TabItem* hoveredStage() const;

    // Places the stages at the scale of the first view and repaints.
    void updateLayout();

signals:
    void itemOpened(size_t tab_id, size_t sub_tab_id);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void mouseMoveEvent(QGraphicsSceneMouseEvent* event) override;
    void mousePressEvent(QGraphicsSceneMouseEvent* event) override;

private:
    TabItem* m_hovered = nullptr;
    TabItem* m_open = nullptr;
    QVector<TabItem*> m_stages;
};

} // namespace Vostra::Gui::CentralTabWidget
