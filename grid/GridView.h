#pragma once

#include <QTableView>
#include <functional>

class DataGrid;
class GridKeys;
class QMenu;

// The grid's table: the empty text, the keys (GridKeys), button and double clicks reported as the grid's
// signals, the grid's context menu on cells, and the hand cursor of the columns that ask for it.
class GridView : public QTableView
{
public:
    explicit GridView(DataGrid* grid);

    void setKeys(GridKeys* keys) { m_keys = keys; }
    void setCellMenu(QMenu* menu) { m_cellMenu = menu; } // not owned
    // Told after the table scrolled (the footer follows sideways, grown rows are measured again).
    void setScrolled(std::function<void(int dx, int dy)> scrolled) { m_scrolled = std::move(scrolled); }

protected:
    void paintEvent(QPaintEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void mouseDoubleClickEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void contextMenuEvent(QContextMenuEvent* e) override;
    void scrollContentsBy(int dx, int dy) override;

private:
    DataGrid* m_grid;
    GridKeys* m_keys = nullptr;
    QMenu* m_cellMenu = nullptr;
    std::function<void(int dx, int dy)> m_scrolled;
};
