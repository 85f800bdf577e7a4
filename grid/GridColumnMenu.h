#pragma once

#include <QObject>
#include <QPointer>

class ColumnChooser;
class QWidget;
class GridModel;
class QHeaderView;

// Showing and hiding a grid's columns: the menu of columns on the header's right click, and the column
// chooser ("Özelleştirme") it leads to.
class GridColumnMenu : public QObject
{
    Q_OBJECT
public:
    GridColumnMenu(QWidget* host, GridModel* model, QHeaderView* header);

    ColumnChooser* showChooser();
    void reloadChooser(); // after a column was shown or hidden elsewhere

Q_SIGNALS:
    // The dealer showed or hid a column; the grid does it.
    void visibilityChosen(int column, bool visible);

private:
    void showMenu(const QPoint& pos);

    QWidget* m_host; // the grid: parent of the menu and the chooser
    GridModel* m_model;
    QHeaderView* m_header;
    QPointer<ColumnChooser> m_chooser;
};
