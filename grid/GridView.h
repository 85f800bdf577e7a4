#pragma once

#include <QTableView>

class DataGrid;

// The grid's table: the empty text, Ctrl+C, Enter, Delete and incremental search keys, button and double clicks
// reported as the grid's signals, the grid's context menu on cells, and the hand cursor of the columns that
// ask for it.
class GridView : public QTableView
{
public:
    explicit GridView(DataGrid* grid);

    void moveToNextCell();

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
};
