#pragma once

#include <QHeaderView>

#include <functional>

// The grid's column header: sections sort on a click, and a column with a field carries a filter button at
// the right end of its section.
class GridHeader : public QHeaderView
{
    Q_OBJECT
public:
    static constexpr int FilterButtonWidth = 14;

    explicit GridHeader(QWidget* parent);

    bool filterButtons = true;
    std::function<bool(int)> isFiltered;
    std::function<bool(int)> offersFilter; // columns without a field have no filter button

    QRect buttonRect(const QRect& section) const;

Q_SIGNALS:
    void filterButtonClicked(int logicalIndex);

protected:
    void paintSection(QPainter* painter, const QRect& rect, int logicalIndex) const override;
    void mousePressEvent(QMouseEvent* e) override;
};
