/*
 * Connects the grid header's filter buttons, the filter dialogs and a status bar to the model's
 * filter. The constructor gives the header two callbacks that read the model, so the header paints
 * and hit-tests its buttons from the model's state. A button click opens a popup list of four
 * fixed choices followed by the column's distinct values, and the chosen row becomes a column
 * filter on the model. The custom filter dialog and the filter builder start from the model's
 * current filter and write back to it. The model's filterChanged signal drives updatePanel, so a
 * filter set by any of these paths refreshes the bar and repaints the header.
 */
#include "grid/GridFilterUi.h"

#include "grid/GridFilterDialogs.h"
#include "grid/GridHeader.h"
#include "toolkit/ErrorBox.h"
#include "toolkit/GridTexts.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QListView>
#include <QPushButton>
#include <QStringListModel>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

GridFilterUi::GridFilterUi(QWidget* host, GridModel* model, GridHeader* header)
    : QObject(host)
    , m_host(host)
    , m_model(model)
    , m_header(header)
{
    // A column counts as filtered only when the model holds a per-field condition for its field;
    // fieldFilter finds nothing under a root that is not an AND group, so an OR filter marks no
    // column.
    m_header->isFiltered = [this](int column) {
        const GridColumn& c = m_model->columns()[column];
        return c.hasField() && m_model->fieldFilter(c.field).has_value();
    };
    m_header->offersFilter = [this](int column) {
        const GridColumn& c = m_model->columns()[column];
        return c.hasField() && c.filterButton;
    };
    ErrorBox::connect(m_header, &GridHeader::filterButtonClicked, this, &GridFilterUi::openDropDown);

    m_panel = new QWidget(host);
    auto* layout = new QHBoxLayout(m_panel);
    layout->setContentsMargins(4, 2, 4, 2);
    auto* clear = new QToolButton(m_panel);
    clear->setText(QStringLiteral("×"));
    clear->setAutoRaise(true);
    // The × drops the whole filter, every column's conditions together, not only one column's.
    ErrorBox::connect(clear, &QToolButton::clicked, m_model, &GridModel::clearFilter);
    m_panelText = new QLabel(m_panel);
    m_panelText->setTextFormat(Qt::PlainText);
    auto* customize = new QPushButton(gridText(GridText::FilterCustomizeButtonCaption), m_panel);
    ErrorBox::connect(customize, &QPushButton::clicked, this, &GridFilterUi::openFilterBuilder);
    layout->addWidget(clear);
    layout->addWidget(m_panelText, 1);
    layout->addWidget(customize);
    // The bar starts hidden; updatePanel shows it only while the model reports a filter in force.
    m_panel->hide();

    QObject::connect(m_model, &GridModel::filterChanged, this, &GridFilterUi::updatePanel);
}

void GridFilterUi::updatePanel()
{
    const bool active = m_model->isFiltered();
    // The empty-filter text is set even though the bar is hidden then, so the label and its
    // tooltip never keep a stale description.
    m_panelText->setText(active ? m_model->filterText() : gridText(GridText::FilterIsEmpty));
    m_panelText->setToolTip(m_panelText->text());
    m_panel->setVisible(active);
    // The header is repainted so that the highlight of each filter button follows the new filter.
    m_header->viewport()->update();
}

QAbstractItemView* GridFilterUi::openDropDown(int column)
{
    // Returns nullptr for a column out of range or without a field; otherwise the list it returns
    // lives only until the popup closes.
    if (column < 0 || column >= m_model->columnCount() || !m_model->columns()[column].hasField())
        return nullptr;
    const GridColumn& c = m_model->columns()[column];
    // The values are shared with the click handler, which outlives this call, so row i + 4 of the
    // list still maps to value i when the click arrives.
    auto values = std::make_shared<std::vector<GridModel::DistinctValue>>();
    if (c.valueList)
        *values = m_model->distinctValues(column);
    // The first four rows are fixed and match cases 0 to 3 of chooseFromDropDown; a column without
    // valueList shows only these.
    QStringList entries{gridText(GridText::BoxAllCaption), gridText(GridText::BoxCustomCaption),
                        gridText(GridText::BoxBlanksCaption), gridText(GridText::BoxNonBlanksCaption)};
    entries.reserve(qsizetype(values->size()) + 4);
    for (const auto& v : *values)
        entries << v.text;

    auto* popup = new QFrame(m_host, Qt::Popup);
    // The popup and its list are deleted once the popup closes, after a choice or a click outside
    // it.
    popup->setAttribute(Qt::WA_DeleteOnClose);
    popup->setFrameShape(QFrame::Box);
    auto* layout = new QVBoxLayout(popup);
    layout->setContentsMargins(1, 1, 1, 1);
    auto* list = new QListView(popup);
    list->setUniformItemSizes(true);
    list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    list->setModel(new QStringListModel(entries, list));
    layout->addWidget(list);
    // Preselects a value when the column's filter is a single Equal condition, alone or as the
    // only child of a group: for Brand = X, the row of X is made current. The value is compared
    // exactly, as a QVariant.
    if (const auto current = m_model->fieldFilter(c.field)) {
        const FilterNode* cond =
            current->isGroup() && current->children.size() == 1 ? &current->children.front() : &*current;
        if (!cond->isGroup() && cond->op == FilterOperator::Equal && !cond->values.isEmpty())
            for (size_t i = 0; i < values->size(); ++i)
                if ((*values)[i].value == cond->values.front())
                    list->setCurrentIndex(list->model()->index(int(i) + 4, 0));
    }
    ErrorBox::connect(list, &QListView::clicked, this, [this, popup, column, values](const QModelIndex& index) {
        popup->close();
        chooseFromDropDown(column, index.row(), *values);
    });
    const int x = m_header->sectionViewportPosition(column);
    const QPoint at = m_header->viewport()->mapToGlobal(QPoint(x, m_header->height()));
    // The popup opens under the left edge of the section, at least 180 wide; its height is entries
    // times (font height + 4) plus 8, capped at 320: ten entries with a 16-pixel font give 208.
    const int width = qMax(m_header->sectionSize(column), 180);
    const int height = qMin(int(entries.size()) * (list->fontMetrics().height() + 4) + 8, 320);
    popup->setGeometry(at.x(), at.y(), width, height);
    popup->show();
    return list;
}

void GridFilterUi::chooseFromDropDown(int column, int entry, const std::vector<GridModel::DistinctValue>& values)
{
    const QString field = m_model->columns()[column].field;
    switch (entry) {
    // An empty node has no conditions, so setFieldFilter only removes this field's condition and
    // the column is unfiltered.
    case 0: m_model->setColumnFilter(column, FilterNode()); break;
    case 1:
        // After the drop-down has gone; the dialog runs outside the click, so it is guarded on its own.
        QTimer::singleShot(0, this, [this, column] { ErrorBox::guarded([&] { openCustomFilter(column); }); });
        break;
    case 2: m_model->setColumnFilter(column, FilterNode::condition(field, FilterOperator::IsNull)); break;
    case 3: m_model->setColumnFilter(column, FilterNode::condition(field, FilterOperator::IsNotNull)); break;
    default:
        // Value rows start at 4: entry 6 picks values[2]. The bound check stops a row beyond the
        // list from indexing past it.
        if (entry - 4 < int(values.size()))
            m_model->setColumnFilter(
                column, FilterNode::condition(field, FilterOperator::Equal, {values[size_t(entry - 4)].value}));
    }
}

std::unique_ptr<CustomFilterDialog> GridFilterUi::createCustomFilterDialog(int column)
{
    const GridColumn& c = m_model->columns()[column];
    // The caption falls back to the field name; distinct values are offered only for columns with
    // valueList.
    auto dialog = std::make_unique<CustomFilterDialog>(
        c.field, c.caption.isEmpty() ? c.field : c.caption, m_model->valueKind(c.field),
        c.valueList ? m_model->distinctValues(column) : std::vector<GridModel::DistinctValue>(), m_host);
    // The dialog is loaded with the column's condition in force, so editing starts from what the
    // header shows.
    if (const auto current = m_model->fieldFilter(c.field))
        dialog->setFilter(*current);
    return dialog;
}

void GridFilterUi::openCustomFilter(int column)
{
    auto dialog = createCustomFilterDialog(column);
    // The filter is set only when the dialog is accepted and its result is valid; a cancelled
    // dialog leaves the model as it was.
    if (dialog->exec() == QDialog::Accepted)
        if (const auto f = dialog->result())
            m_model->setColumnFilter(column, *f);
}

std::unique_ptr<FilterBuilderDialog> GridFilterUi::createFilterBuilder()
{
    std::vector<FilterBuilderDialog::Field> fields;
    for (const GridColumn& c : m_model->columns()) {
        if (!c.hasField())
            continue;
        // Fields are offered once each, compared without case: two columns on the same field give
        // one entry, with the caption of the first.
        bool seen = false;
        for (const auto& f : fields)
            seen = seen || f.name.compare(c.field, Qt::CaseInsensitive) == 0;
        if (!seen)
            fields.push_back({c.field, c.caption.isEmpty() ? c.field : c.caption, m_model->valueKind(c.field)});
    }
    auto dialog = std::make_unique<FilterBuilderDialog>(std::move(fields), m_model->filter(), m_host);
    // Not guarded here: a failure reaches the guard of the button that applied it, and the dialog stays open.
    QObject::connect(dialog.get(), &FilterBuilderDialog::applied, m_model, &GridModel::setFilter);
    return dialog;
}

void GridFilterUi::openFilterBuilder()
{
    auto dialog = createFilterBuilder();
    // The return value of exec is not used: only the applied signal changes the model, and the
    // dialog is destroyed when this function returns.
    dialog->exec();
}
