#pragma once
// One stage of the stage menu: a tab-shaped item that grows when open or hovered and then
// shows its sub-tabs in a second row.

#include <QFont>
#include <QGraphicsObject>
#include <QList>
#include <QPointF>
#include <QRectF>
#include <QString>
#include <QStringList>

#include <cstddef>

namespace Vostra::Gui::CentralTabWidget {

class TabItem : public QGraphicsObject {
    Q_OBJECT

public:
    enum State { Open = 0, Normal = 1, Hovered = 2 };

    explicit TabItem(const QString& label, QGraphicsItem* parent = nullptr);

    // Returns the new sub-tab's id.
    std::size_t addSubTab(const QString& label);
    // Normal and Hovered forget the current sub-tab.
    void setState(int state);
    int state() const;
    // An index at or above the sub-tab count changes nothing; otherwise the stage opens.
    void setCurrentSubTab(std::size_t index);
    int currentSubTab() const;
    // The position in scene coordinates; kept in item coordinates.
    void setHoverPosition(QPointF scenePosition);
    // The sub-tab whose cell holds the position becomes current; without one the current
    // sub-tab stays, or becomes 0 when there was none. Returns the current sub-tab.
    std::size_t subTabAt(QPointF scenePosition);

    // Set by the menu's layout pass.
    void setMenuScale(double scale);
    double menuScale() const;
    std::size_t tabId() const;
    void setTabId(std::size_t tabId);
    QString label() const;
    QStringList subTabLabels() const;
    // The cells of the sub-tab row, in item coordinates, as last painted.
    QList<QRectF> subTabRectangles() const;

    // The fonts painting uses at the current scale.
    QFont labelFont() const;
    QFont titleFont() const;
    QFont subTabFont(bool emphasised) const;

    QRectF boundingRect() const override;
    QPainterPath shape() const override;
    void paint(QPainter* painter, const QStyleOptionGraphicsItem* option, QWidget* widget) override;

private:
    bool expanded() const;
    bool smallFonts() const;
    // The band of the stage's own title above the sub-tab row, as tall as its font.
    QRectF titleBand() const;
    void paintSubTabRow(QPainter* painter);

    double m_scale = 1.0;
    std::size_t m_tabId = 0;
    int m_state = Normal;
    QString m_label;
    int m_currentSubTab = -1;
    QStringList m_subTabLabels;
    QList<QRectF> m_subTabRectangles;
    QPointF m_hoverPoint;
};

} // namespace Vostra::Gui::CentralTabWidget
