#pragma once
// The stage menu's widget: the view of the stage scene between two boxes the main window
// fills with its own widgets.

#include <QString>
#include <QWidget>

#include <cstddef>

class QGraphicsView;
class QHBoxLayout;

namespace Vostra::Gui::CentralTabWidget {

class GraphicSceneWithClick;

class Menu : public QWidget {
    Q_OBJECT

public:
    explicit Menu(const QString& name, QWidget* parent = nullptr);
    ~Menu() override;

    std::size_t addTab(const QString& label);
    std::size_t addSubTab(std::size_t tabId, const QString& label);
    void select(std::size_t tabId, std::size_t subTabId);

    QHBoxLayout* leftLayout() const;
    QHBoxLayout* rightLayout() const;
    GraphicSceneWithClick* scene() const;
    QGraphicsView* view() const;

signals:
    void itemOpened(size_t tab_id, size_t sub_tab_id);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    QHBoxLayout* m_left;
    QHBoxLayout* m_right;
    GraphicSceneWithClick* m_scene;
    QGraphicsView* m_view;
};

} // namespace Vostra::Gui::CentralTabWidget
