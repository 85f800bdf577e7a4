#pragma once

#include "grid/GridModel.h"

#include <QObject>

#include <memory>
#include <vector>

class CustomFilterDialog;
class FilterBuilderDialog;
class GridHeader;
class QAbstractItemView;
class QLabel;
class QWidget;

// What the dealer filters a grid with: the header's filter buttons and the drop-down of values each opens,
// the custom filter and filter builder dialogs, and the bar under the grid that shows the filter in force.
// Filters are set on the model, which also says what is in force.
class GridFilterUi : public QObject
{
public:
    GridFilterUi(QWidget* host, GridModel* model, GridHeader* header);

    QWidget* panel() const { return m_panel; }
    QLabel* panelText() const { return m_panelText; }

    QAbstractItemView* openDropDown(int column);
    std::unique_ptr<CustomFilterDialog> createCustomFilterDialog(int column);
    std::unique_ptr<FilterBuilderDialog> createFilterBuilder();

private:
    void chooseFromDropDown(int column, int entry, const std::vector<GridModel::DistinctValue>& values);
    void openCustomFilter(int column);
    void openFilterBuilder();
    void updatePanel();

    QWidget* m_host; // the grid: parent of the bar, the drop-down and the dialogs
    GridModel* m_model;
    GridHeader* m_header;
    QWidget* m_panel;
    QLabel* m_panelText;
};
