#pragma once

#include <QObject>
#include <QPointer>

#include <functional>
#include <memory>

class ColumnChooser;
class QWidget;
class GridModel;
class QHeaderView;
class QMenu;

// Showing and hiding a grid's columns: the menu of columns on the header's right click, and the column
// chooser ("Özelleştirme") it leads to. The same menu copies the selected cells and exports the grid.
class GridColumnMenu : public QObject
{
    Q_OBJECT
public:
    GridColumnMenu(QWidget* host, GridModel* model, QHeaderView* header);

    ColumnChooser* showChooser();
    void reloadChooser(); // after a column was shown or hidden elsewhere
    // The header's menu: the columns to show or hide, "Özelleştirme", "Kopyala" and, where offered,
    // "Excel'e Aktar".
    std::unique_ptr<QMenu> createMenu();
    std::function<bool()> exportOffered;

Q_SIGNALS:
    // The dealer showed or hid a column; the grid does it.
    void visibilityChosen(int column, bool visible);
    void copyChosen();
    void exportChosen();

private:
    void showMenu(const QPoint& pos);

    QWidget* m_host; // the grid: parent of the menu and the chooser
    GridModel* m_model;
    QHeaderView* m_header;
    QPointer<ColumnChooser> m_chooser;
};
