#pragma once

#include <QObject>
#include <QPointer>

class ColumnChooser;
class DataGrid;
class GridModel;
class QHeaderView;

// Showing and hiding a grid's columns: the menu of columns on the header's right click, and the column
// chooser ("Özelleştirme") it leads to.
class GridColumnMenu : public QObject
{
public:
    GridColumnMenu(DataGrid* grid, GridModel* model, QHeaderView* header);

    ColumnChooser* showChooser();
    void reloadChooser(); // after a column was shown or hidden elsewhere

private:
    void showMenu(const QPoint& pos);

    DataGrid* m_grid;
    GridModel* m_model;
    QHeaderView* m_header;
    QPointer<ColumnChooser> m_chooser;
};
