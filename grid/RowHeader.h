#pragma once

#include <QHeaderView>

class GridModel;

// The expander column of a grid with a detail level: a box on each master row that opens or closes its
// detail row.
class RowHeader : public QHeaderView
{
    Q_OBJECT
public:
    static constexpr int ExpanderWidth = 18;

    RowHeader(GridModel* model, QWidget* parent);
    QSize sizeHint() const override;

Q_SIGNALS:
    void expanderClicked(int viewRow);

protected:
    void paintSection(QPainter* painter, const QRect& rect, int logicalIndex) const override;
    void mousePressEvent(QMouseEvent* e) override;

private:
    GridModel* m_model;
};
