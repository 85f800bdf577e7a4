#pragma once

#include <QWidget>

class GridModel;
class QTableView;

// The grid's footer: each column's summary drawn under its section, following the header as it scrolls.
class GridFooter : public QWidget
{
public:
    GridFooter(GridModel* model, QTableView* view, QWidget* parent);

protected:
    void paintEvent(QPaintEvent*) override;

private:
    GridModel* m_model;
    QTableView* m_view;
};
