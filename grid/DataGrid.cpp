#include "grid/DataGrid.h"

#include "data/DataSet.h"
#include "data/DataSource.h"
#include "toolkit/Dialogs.h"
#include "grid/GridFilterDialogs.h"
#include "toolkit/GridTexts.h"
#include "toolkit/NumberFormat.h"
#include "toolkit/TurkishText.h"
#include "toolkit/ErrorBox.h"

#include <QApplication>
#include <QHeaderView>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMenu>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScopedValueRollback>
#include <QScrollBar>
#include <QStringListModel>
#include <QStyledItemDelegate>
#include <QToolButton>
#include <QToolTip>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {
constexpr int FilterButtonWidth = 14;
constexpr int ExpanderWidth = 18;
} // namespace

// ---------------------------------------------------------------- header with filter buttons

class GridHeader : public QHeaderView
{
public:
    GridHeader(QWidget* parent)
        : QHeaderView(Qt::Horizontal, parent)
    {
        setSectionsClickable(true);
        setHighlightSections(false);
        setDefaultAlignment(Qt::AlignCenter);
    }
    bool filterButtons = true;
    std::function<bool(int)> isFiltered;
    std::function<bool(int)> offersFilter; // columns without a field have no filter button
    std::function<void(int)> filterClicked;

    QRect buttonRect(const QRect& section) const
    {
        return QRect(section.right() - FilterButtonWidth, section.top() + 2, FilterButtonWidth - 2, section.height() - 4);
    }

protected:
    void paintSection(QPainter* painter, const QRect& rect, int logicalIndex) const override
    {
        painter->save();
        QHeaderView::paintSection(painter, rect, logicalIndex);
        painter->restore();
        if (!filterButtons || rect.width() < FilterButtonWidth * 2 || (offersFilter && !offersFilter(logicalIndex)))
            return;
        const QRect b = buttonRect(rect);
        const bool active = isFiltered && isFiltered(logicalIndex);
        QStyleOption opt;
        opt.initFrom(this);
        opt.rect = b.adjusted(2, b.height() / 2 - 5, -2, -(b.height() / 2 - 5));
        if (active)
            opt.palette.setColor(QPalette::ButtonText, QColor(0, 90, 200));
        painter->save();
        if (active)
            painter->fillRect(b, QColor(0, 90, 200, 40));
        style()->drawPrimitive(QStyle::PE_IndicatorArrowDown, &opt, painter, this);
        painter->restore();
    }
    void mousePressEvent(QMouseEvent* e) override
    {
        if (filterButtons && e->button() == Qt::LeftButton) {
            const int logical = logicalIndexAt(e->position().toPoint());
            if (logical >= 0 && (!offersFilter || offersFilter(logical))) {
                const QRect section(sectionViewportPosition(logical), 0, sectionSize(logical), height());
                if (section.width() >= FilterButtonWidth * 2 && buttonRect(section).contains(e->position().toPoint())) {
                    if (filterClicked)
                        filterClicked(logical);
                    e->accept();
                    return;
                }
            }
        }
        QHeaderView::mousePressEvent(e);
    }
};

// ---------------------------------------------------------------- expander column of the detail level

class RowHeader : public QHeaderView
{
public:
    RowHeader(GridModel* model, QWidget* parent)
        : QHeaderView(Qt::Vertical, parent)
        , m_model(model)
    {
        setSectionsClickable(false);
        setFixedWidth(ExpanderWidth);
    }
    std::function<void(int)> toggle;
    QSize sizeHint() const override { return QSize(ExpanderWidth, QHeaderView::sizeHint().height()); }

protected:
    void paintSection(QPainter* painter, const QRect& rect, int logicalIndex) const override
    {
        painter->fillRect(rect, palette().window());
        if (m_model->dataRow(logicalIndex) < 0)
            return; // the detail row itself
        const QRect box(rect.center().x() - 5, rect.top() + qMin(rect.height() / 2, 12) - 5, 10, 10);
        painter->setPen(palette().color(QPalette::Mid));
        painter->drawRect(box);
        painter->setPen(palette().color(QPalette::WindowText));
        painter->drawLine(box.left() + 2, box.center().y(), box.right() - 2, box.center().y());
        if (m_model->expandedRow() != logicalIndex)
            painter->drawLine(box.center().x(), box.top() + 2, box.center().x(), box.bottom() - 2);
    }
    void mousePressEvent(QMouseEvent* e) override
    {
        const int row = logicalIndexAt(e->position().toPoint());
        if (row >= 0 && m_model->dataRow(row) >= 0 && toggle)
            toggle(row);
        e->accept();
    }

private:
    GridModel* m_model;
};

// ---------------------------------------------------------------- footer

class GridFooter : public QWidget
{
public:
    GridFooter(GridModel* model, QTableView* view, QWidget* parent)
        : QWidget(parent)
        , m_model(model)
        , m_view(view)
    {
        setFixedHeight(fontMetrics().height() + 8);
        setAutoFillBackground(true);
        setBackgroundRole(QPalette::Window);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        QHeaderView* header = m_view->horizontalHeader();
        const int offset = m_view->viewport()->mapTo(parentWidget(), QPoint(0, 0)).x() - x();
        p.setPen(palette().color(QPalette::Mid));
        p.drawLine(0, 0, width(), 0);
        for (int logical = 0; logical < m_model->columnCount(); ++logical) {
            if (header->isSectionHidden(logical))
                continue;
            const QString text = m_model->summaryText(logical);
            if (text.isEmpty())
                continue;
            const QRect r(offset + header->sectionViewportPosition(logical), 2, header->sectionSize(logical), height() - 4);
            p.setPen(palette().color(QPalette::Mid));
            p.drawRect(r.adjusted(1, 0, -2, -1));
            p.setPen(palette().color(QPalette::WindowText));
            const GridColumn& c = m_model->columns()[logical];
            Qt::Alignment align = c.alignment ? c.alignment & Qt::AlignHorizontal_Mask : Qt::Alignment();
            if (!align)
                align = c.summary == GridColumn::Summary::Sum || c.kind == GridColumn::Kind::Number ? Qt::AlignRight : Qt::AlignLeft;
            p.drawText(r.adjusted(4, 0, -5, 0), int(align | Qt::AlignVCenter),
                       fontMetrics().elidedText(text, Qt::ElideRight, r.width() - 9));
        }
    }

private:
    GridModel* m_model;
    QTableView* m_view;
};

// ---------------------------------------------------------------- delegate

class GridDelegate : public QStyledItemDelegate
{
public:
    GridDelegate(GridModel* model, DataGrid* grid)
        : QStyledItemDelegate(grid)
        , m_model(model)
        , m_grid(grid)
    {
    }

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        if (m_model->dataRow(index.row()) < 0)
            return;
        const GridColumn& c = m_model->columns()[index.column()];
        QStyleOptionViewItem opt = option;
        initStyleOption(&opt, index);
        if (c.kind != GridColumn::Kind::Button && c.kind != GridColumn::Kind::CheckBox && c.kind != GridColumn::Kind::Image) {
            paintText(painter, opt);
            return;
        }
        opt.features &= ~QStyleOptionViewItem::HasCheckIndicator;
        opt.icon = QIcon();
        opt.text.clear();
        QStyle* style = opt.widget ? opt.widget->style() : QApplication::style();
        style->drawControl(QStyle::CE_ItemViewItem, &opt, painter, opt.widget);
        if (c.kind == GridColumn::Kind::Button) {
            QStyleOptionButton b;
            b.rect = option.rect.adjusted(2, 2, -2, -2);
            b.text = c.buttonText;
            b.icon = c.buttonIcon;
            b.iconSize = c.imageSize;
            b.state = QStyle::State_Enabled | QStyle::State_Raised;
            b.palette = option.palette;
            style->drawControl(QStyle::CE_PushButton, &b, painter, opt.widget);
        } else if (c.kind == GridColumn::Kind::CheckBox) {
            QStyleOptionViewItem check = opt;
            const int size = style->pixelMetric(QStyle::PM_IndicatorWidth, &opt, opt.widget);
            check.rect = QStyle::alignedRect(opt.direction, Qt::AlignCenter, QSize(size, size), option.rect);
            check.state = check.state & ~QStyle::State_HasFocus;
            check.state |= index.data(Qt::CheckStateRole).toInt() == Qt::Checked ? QStyle::State_On : QStyle::State_Off;
            style->drawPrimitive(QStyle::PE_IndicatorItemViewItemCheck, &check, painter, opt.widget);
        } else {
            const QIcon icon = qvariant_cast<QIcon>(index.data(Qt::DecorationRole));
            if (!icon.isNull()) {
                const Qt::Alignment align = c.alignment ? c.alignment : Qt::AlignCenter;
                const QRect r = QStyle::alignedRect(opt.direction, align, c.imageSize, option.rect);
                icon.paint(painter, r);
            }
        }
    }

    // Text cells are drawn straight with the painter: the style's text path lays out every cell, which is
    // what makes a full screen of cells slow.
    static void paintText(QPainter* painter, QStyleOptionViewItem& opt)
    {
        const QString text = opt.text;
        opt.text.clear();
        QStyle* style = opt.widget ? opt.widget->style() : QApplication::style();
        style->drawControl(QStyle::CE_ItemViewItem, &opt, painter, opt.widget);
        if (text.isEmpty())
            return;
        const bool selected = opt.state & QStyle::State_Selected;
        const QPalette::ColorGroup group = opt.state & QStyle::State_Enabled ? QPalette::Normal : QPalette::Disabled;
        painter->save();
        painter->setPen(opt.palette.color(group, selected ? QPalette::HighlightedText : QPalette::Text));
        painter->setFont(opt.font);
        const QRect r = opt.rect.adjusted(4, 1, -4, -1);
        const Qt::Alignment align = opt.displayAlignment;
        const QFontMetrics& fm = opt.fontMetrics;
        const bool wrap = (opt.features & QStyleOptionViewItem::WrapText) && r.height() > fm.height() * 3 / 2;
        if (wrap && fm.horizontalAdvance(text) > r.width())
            painter->drawText(r, int(align | Qt::TextWordWrap), text);
        else
            painter->drawText(r, int(align | Qt::TextSingleLine), fm.elidedText(text, Qt::ElideRight, r.width()));
        painter->restore();
    }

    bool editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
                     const QModelIndex& index) override
    {
        const GridColumn& c = m_model->columns()[index.column()];
        if (c.kind == GridColumn::Kind::CheckBox) {
            if (!(index.flags() & Qt::ItemIsUserCheckable))
                return false;
            bool toggle = false;
            if (event->type() == QEvent::MouseButtonRelease) {
                auto* me = static_cast<QMouseEvent*>(event);
                toggle = me->button() == Qt::LeftButton && option.rect.contains(me->position().toPoint());
            } else if (event->type() == QEvent::MouseButtonDblClick) {
                return true; // a double click is two toggles, not an edit
            } else if (event->type() == QEvent::KeyPress) {
                toggle = static_cast<QKeyEvent*>(event)->key() == Qt::Key_Space;
            }
            if (!toggle)
                return false;
            const bool on = index.data(Qt::CheckStateRole).toInt() == Qt::Checked;
            model->setData(index, on ? Qt::Unchecked : Qt::Checked, Qt::CheckStateRole);
            return true;
        }
        return QStyledItemDelegate::editorEvent(event, model, option, index);
    }

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem&, const QModelIndex& index) const override
    {
        const GridColumn& c = m_model->columns()[index.column()];
        if (c.kind == GridColumn::Kind::Memo) {
            auto* edit = new QPlainTextEdit(parent);
            edit->setFrameShape(QFrame::Box);
            return edit;
        }
        auto* edit = new QLineEdit(parent);
        edit->setFrame(false);
        return edit;
    }

    void setEditorData(QWidget* editor, const QModelIndex& index) const override
    {
        const QVariant v = index.data(Qt::EditRole);
        if (auto* memo = qobject_cast<QPlainTextEdit*>(editor))
            memo->setPlainText(v.toString().replace(u"\r\n"_s, u"\n"_s)); // stored with CR LF line ends
        else if (auto* line = qobject_cast<QLineEdit*>(editor))
            line->setText(filterValueText(v));
    }

    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override
    {
        if (auto* memo = qobject_cast<QPlainTextEdit*>(editor)) {
            QString text = memo->toPlainText();
            text.replace(u"\n"_s, u"\r\n"_s);
            if (text != index.data(Qt::EditRole).toString())
                model->setData(index, text, Qt::EditRole);
        } else if (auto* line = qobject_cast<QLineEdit*>(editor)) {
            if (line->text() != filterValueText(index.data(Qt::EditRole)))
                model->setData(index, line->text(), Qt::EditRole);
        }
    }

    void updateEditorGeometry(QWidget* editor, const QStyleOptionViewItem& option, const QModelIndex&) const override
    {
        if (qobject_cast<QPlainTextEdit*>(editor)) {
            // The memo drops down from its cell.
            QRect r = option.rect;
            r.setHeight(qMax(r.height(), 120));
            r.setWidth(qMax(r.width(), 260));
            const QWidget* area = editor->parentWidget();
            if (r.bottom() > area->height())
                r.moveBottom(area->height() - 1);
            if (r.right() > area->width())
                r.moveRight(area->width() - 1);
            editor->setGeometry(r);
            return;
        }
        editor->setGeometry(option.rect);
    }

    bool helpEvent(QHelpEvent* event, QAbstractItemView* view, const QStyleOptionViewItem& option,
                   const QModelIndex& index) override
    {
        if (event->type() == QEvent::ToolTip && index.isValid()) {
            QString tip = index.data(Qt::ToolTipRole).toString();
            if (tip.isEmpty()) {
                // a cut-off cell shows its whole text
                const QString text = index.data(Qt::DisplayRole).toString();
                const QRect needed = option.fontMetrics.boundingRect(
                    QRect(0, 0, qMax(option.rect.width() - 8, 10), 100000), Qt::TextWordWrap, text);
                const bool wraps = static_cast<QTableView*>(view)->wordWrap();
                if ((!wraps && option.fontMetrics.horizontalAdvance(text) > option.rect.width() - 6)
                    || (wraps && needed.height() > option.rect.height()))
                    tip = text;
            }
            if (!tip.isEmpty()) {
                QToolTip::showText(event->globalPos(), tip, view);
                return true;
            }
            QToolTip::hideText();
            return true;
        }
        return QStyledItemDelegate::helpEvent(event, view, option, index);
    }

private:
    GridModel* m_model;
    DataGrid* m_grid;
};

// ---------------------------------------------------------------- view

class GridView : public QTableView
{
public:
    GridView(DataGrid* grid)
        : QTableView(grid)
        , m_grid(grid)
    {
    }

protected:
    void paintEvent(QPaintEvent* e) override
    {
        QTableView::paintEvent(e);
        if (model() && model()->rowCount() == 0) {
            QPainter p(viewport());
            p.setPen(palette().color(QPalette::Disabled, QPalette::Text));
            const QRect r(0, 8, viewport()->width(), fontMetrics().height() + 8);
            p.drawText(r, Qt::AlignHCenter | Qt::AlignTop, m_grid->emptyText());
        }
    }

    void keyPressEvent(QKeyEvent* e) override
    {
        const bool editing = state() == QAbstractItemView::EditingState;
        if (!editing) {
            if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) {
                if (m_grid->m_enterNext)
                    moveToNextCell();
                Q_EMIT m_grid->enterPressed();
                e->accept();
                return;
            }
            if (e->key() == Qt::Key_Delete && m_grid->m_deleting) {
                m_grid->deleteFocused();
                e->accept();
                return;
            }
            if (m_grid->m_searchOn) {
                const QModelIndex cur = currentIndex();
                const bool editable = cur.isValid() && (cur.flags() & Qt::ItemIsEditable);
                if (e->key() == Qt::Key_Escape) {
                    m_grid->resetIncrementalSearch();
                } else if (e->key() == Qt::Key_Backspace && !m_grid->m_search.isEmpty()) {
                    const QString text = m_grid->m_search.chopped(1);
                    m_grid->m_search.clear();
                    if (!text.isEmpty())
                        m_grid->incrementalSearch(text);
                    e->accept();
                    return;
                } else if (!editable && !e->text().isEmpty() && e->text().at(0).isPrint()
                           && !(e->modifiers() & (Qt::ControlModifier | Qt::AltModifier))) {
                    m_grid->incrementalSearch(e->text());
                    e->accept();
                    return;
                }
            }
        }
        QTableView::keyPressEvent(e);
    }

    void mouseReleaseEvent(QMouseEvent* e) override
    {
        const QModelIndex index = indexAt(e->position().toPoint());
        QTableView::mouseReleaseEvent(e);
        if (e->button() == Qt::LeftButton && index.isValid()) {
            const GridModel* m = m_grid->model();
            const int row = m->dataRow(index.row());
            if (row >= 0 && m->columns()[index.column()].kind == GridColumn::Kind::Button)
                Q_EMIT m_grid->buttonClicked(index.column(), row);
        }
    }

    void mouseDoubleClickEvent(QMouseEvent* e) override
    {
        const QModelIndex index = indexAt(e->position().toPoint());
        QTableView::mouseDoubleClickEvent(e);
        if (index.isValid() && e->button() == Qt::LeftButton && state() != QAbstractItemView::EditingState) {
            const GridModel* m = m_grid->model();
            const int row = m->dataRow(index.row());
            if (row >= 0 && m->columns()[index.column()].kind != GridColumn::Kind::Button)
                Q_EMIT m_grid->cellDoubleClicked(row, index.column());
        }
    }

    void contextMenuEvent(QContextMenuEvent* e) override
    {
        const QModelIndex index = indexAt(e->pos());
        if (!m_grid->m_contextMenu || !index.isValid() || m_grid->model()->dataRow(index.row()) < 0)
            return;
        setCurrentIndex(index);
        m_grid->m_contextMenu->exec(e->globalPos());
    }

    void scrollContentsBy(int dx, int dy) override
    {
        QTableView::scrollContentsBy(dx, dy);
        if (dx != 0)
            m_grid->footer()->update();
        if (dy != 0 && m_grid->m_growRows)
            m_grid->m_heightTimer.start();
    }

    void moveToNextCell()
    {
        const QModelIndex cur = currentIndex();
        if (!cur.isValid())
            return;
        QHeaderView* h = horizontalHeader();
        for (int v = h->visualIndex(cur.column()) + 1; v < h->count(); ++v) {
            const int logical = h->logicalIndex(v);
            if (!h->isSectionHidden(logical)) {
                setCurrentIndex(model()->index(cur.row(), logical));
                return;
            }
        }
        for (int row = cur.row() + 1; row < model()->rowCount(); ++row) {
            if (m_grid->model()->dataRow(row) < 0)
                continue;
            for (int v = 0; v < h->count(); ++v) {
                const int logical = h->logicalIndex(v);
                if (!h->isSectionHidden(logical)) {
                    setCurrentIndex(model()->index(row, logical));
                    return;
                }
            }
        }
    }

private:
    DataGrid* m_grid;
};

// ---------------------------------------------------------------- DataGrid

DataGrid::DataGrid(QWidget* parent)
    : QWidget(parent)
    , m_model(new GridModel(this))
{
    m_view = new GridView(this);
    m_header = new GridHeader(m_view);
    m_view->setHorizontalHeader(m_header);
    m_view->setModel(m_model);
    m_view->setItemDelegate(new GridDelegate(m_model, this));
    m_view->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_view->setSelectionMode(QAbstractItemView::SingleSelection);
    m_view->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed
                            | QAbstractItemView::AnyKeyPressed | QAbstractItemView::SelectedClicked);
    m_view->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    m_view->setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    m_view->setWordWrap(false);
    m_view->setTextElideMode(Qt::ElideRight);
    m_view->setAlternatingRowColors(false);
    m_view->setCornerButtonEnabled(false);
    auto* rows = new RowHeader(m_model, m_view);
    rows->toggle = [this](int row) { setExpanded(row, m_model->expandedRow() != row); };
    m_view->setVerticalHeader(rows);
    rows->setSectionResizeMode(QHeaderView::Interactive);
    rows->setDefaultSectionSize(m_view->fontMetrics().height() + 8);
    rows->hide();
    m_header->setContextMenuPolicy(Qt::CustomContextMenu);
    m_header->setToolTip(gridText(GridText::ColumnsQuickCustomizationHint));
    connect(m_header, &QWidget::customContextMenuRequested, this, &DataGrid::showHeaderMenu);
    m_header->isFiltered = [this](int column) {
        const GridColumn& c = m_model->columns()[column];
        return c.hasField() && m_model->fieldFilter(c.field).has_value();
    };
    m_header->offersFilter = [this](int column) { return m_model->columns()[column].hasField(); };
    m_header->filterClicked = [this](int column) { openFilterDropDown(column); };
    connect(m_header, &QHeaderView::sectionClicked, this, [this](int column) {
        if (!m_model->columns()[column].hasField())
            return;
        const Qt::SortOrder order = m_model->sortColumn() == column && m_model->sortOrder() == Qt::AscendingOrder
            ? Qt::DescendingOrder
            : Qt::AscendingOrder;
        sortByColumn(column, order);
    });

    m_footer = new GridFooter(m_model, m_view, this);
    m_footer->hide();

    m_panel = new QWidget(this);
    auto* panelLayout = new QHBoxLayout(m_panel);
    panelLayout->setContentsMargins(4, 2, 4, 2);
    auto* clear = new QToolButton(m_panel);
    clear->setText(u"×"_s);
    clear->setAutoRaise(true);
    connect(clear, &QToolButton::clicked, this, &DataGrid::clearFilter);
    m_panelText = new QLabel(m_panel);
    m_panelText->setTextFormat(Qt::PlainText);
    auto* customize = new QPushButton(gridText(GridText::FilterCustomizeButtonCaption), m_panel);
    connect(customize, &QPushButton::clicked, this, &DataGrid::openFilterBuilder);
    panelLayout->addWidget(clear);
    panelLayout->addWidget(m_panelText, 1);
    panelLayout->addWidget(customize);
    m_panel->hide();

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_view, 1);
    layout->addWidget(m_footer);
    layout->addWidget(m_panel);

    // A loop over the dataset's rows moves its current row many times in one go; the grid follows once,
    // when the loop is done, instead of scrolling to every row on the way.
    m_followTimer.setSingleShot(true);
    m_followTimer.setInterval(0);
    connect(&m_followTimer, &QTimer::timeout, this, &DataGrid::followDataSet);
    m_heightTimer.setSingleShot(true);
    m_heightTimer.setInterval(0);
    connect(&m_heightTimer, &QTimer::timeout, this, &DataGrid::updateVisibleRowHeights);

    connect(m_model, &QAbstractItemModel::modelAboutToBeReset, this, &DataGrid::rescueDetail);
    connect(m_model, &GridModel::rowsRebuilt, this, &DataGrid::afterRowsRebuilt);
    connect(m_model, &GridModel::filterChanged, this, &DataGrid::updateFilterPanel);
    connect(m_model, &GridModel::summariesChanged, m_footer, qOverload<>(&QWidget::update));
    connect(m_model, &QAbstractItemModel::dataChanged, this, [this] {
        if (m_growRows)
            m_heightTimer.start();
    });
    connect(m_header, &QHeaderView::sectionResized, this, [this](int logical, int, int size) {
        // A width the dealer drags stays through later searches and filters.
        if (!m_applyingWidths && logical < m_model->columnCount() && size > 0)
            m_model->column(logical).width = size;
        m_footer->update();
        if (m_growRows)
            m_heightTimer.start();
    });
    connect(m_header, &QHeaderView::sectionMoved, m_footer, qOverload<>(&QWidget::update));
    connect(m_header, &QHeaderView::geometriesChanged, m_footer, qOverload<>(&QWidget::update));
    connect(m_view->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this](const QModelIndex& current) { viewCurrentChanged(current); });
    m_view->viewport()->installEventFilter(this);
    setFocusProxy(m_view);
}

DataGrid::~DataGrid()
{
    rescueDetail();
}

QTableView* DataGrid::view() const
{
    return m_view;
}

QWidget* DataGrid::footer() const
{
    return m_footer;
}

// ---------------------------------------------------------------- binding

void DataGrid::setDataSource(DataSource* source)
{
    if (source == m_model->source())
        return;
    if (DataSource* old = m_model->source())
        disconnect(old, nullptr, this, nullptr);
    m_model->setSource(source);
    if (source)
        connect(source, &DataSource::currentRowChanged, this, [this] { m_followTimer.start(); });
    syncFromDataSet(dataSet() && dataSet()->isOpen() ? dataSet()->recNo() : -1);
}

DataSource* DataGrid::dataSource() const
{
    return m_model->source();
}

DataSet* DataGrid::dataSet() const
{
    return m_model->dataSet();
}

void DataGrid::afterRowsRebuilt()
{
    rebuildColumns();
    DataSet* ds = dataSet();
    syncFromDataSet(ds && ds->isOpen() ? ds->recNo() : -1);
    if (m_growRows)
        m_heightTimer.start();
    m_footer->update();
    m_view->viewport()->update();
}

void DataGrid::followDataSet()
{
    m_followTimer.stop();
    DataSet* ds = dataSet();
    syncFromDataSet(ds && ds->isOpen() ? ds->recNo() : -1);
}

void DataGrid::syncFromDataSet(int dataRow)
{
    if (m_syncing)
        return;
    if (m_model->expandedRow() >= 0 && m_model->dataRow(m_model->expandedRow()) != dataRow)
        setExpanded(m_model->expandedRow(), false);
    const int v = m_model->viewRow(dataRow);
    const QModelIndex cur = m_view->currentIndex();
    if (v < 0 || (cur.isValid() && cur.row() == v))
        return;
    int column = cur.isValid() ? cur.column() : -1;
    for (int c = 0; column < 0 && c < m_model->columnCount(); ++c)
        if (!m_view->isColumnHidden(c))
            column = c;
    if (column < 0)
        return;
    m_syncing = true;
    m_view->setCurrentIndex(m_model->index(v, column));
    m_syncing = false;
}

void DataGrid::viewCurrentChanged(const QModelIndex& current)
{
    if (!m_searchTyping)
        m_search.clear();
    const int row = current.isValid() ? m_model->dataRow(current.row()) : -1;
    if (row < 0)
        return;
    if (m_model->expandedRow() >= 0 && m_model->expandedRow() != current.row())
        QTimer::singleShot(0, this, [this] {
            const QModelIndex cur = m_view->currentIndex();
            if (m_model->expandedRow() >= 0 && cur.isValid() && m_model->dataRow(cur.row()) >= 0
                && cur.row() != m_model->expandedRow())
                setExpanded(m_model->expandedRow(), false);
        });
    if (!m_syncing) {
        DataSet* ds = dataSet();
        if (ds && ds->isOpen() && ds->recNo() != row) {
            m_syncing = true;
            ErrorBox::guarded([&] { ds->moveTo(row); });
            m_syncing = false;
        }
    }
    Q_EMIT currentRowChanged(row);
}

int DataGrid::rowCount() const
{
    return m_model->dataRowCount();
}

int DataGrid::dataRowAt(int viewRow) const
{
    return m_model->dataRow(viewRow);
}

int DataGrid::currentDataRow() const
{
    const QModelIndex cur = m_view->currentIndex();
    return cur.isValid() ? m_model->dataRow(cur.row()) : -1;
}

void DataGrid::setCurrentDataRow(int dataRow)
{
    const int v = m_model->viewRow(dataRow);
    if (v < 0)
        return;
    const QModelIndex cur = m_view->currentIndex();
    int column = cur.isValid() ? cur.column() : 0;
    for (int c = 0; m_view->isColumnHidden(column) && c < m_model->columnCount(); ++c)
        column = c;
    m_view->setCurrentIndex(m_model->index(v, column));
}

QString DataGrid::cellText(int viewRow, int column) const
{
    const int row = m_model->dataRow(viewRow);
    return row < 0 ? QString() : m_model->displayText(row, column);
}

// ---------------------------------------------------------------- columns

GridColumn& DataGrid::addColumn(const QString& field, const QString& caption, GridColumn::Kind kind)
{
    QVector<GridColumn> columns = m_model->columns();
    GridColumn c;
    c.field = field;
    c.caption = caption;
    c.kind = kind;
    if (kind == GridColumn::Kind::CheckBox || kind == GridColumn::Kind::Image)
        c.width = 50;
    columns << c;
    m_model->setColumns(columns);
    return m_model->column(int(columns.size()) - 1);
}

int DataGrid::columnCount() const
{
    return m_model->columnCount();
}

GridColumn& DataGrid::column(int index)
{
    return m_model->column(index);
}

int DataGrid::columnIndex(const QString& name) const
{
    const auto& columns = m_model->columns();
    for (int i = 0; i < columns.size(); ++i)
        if (columns[i].field.compare(name, Qt::CaseInsensitive) == 0)
            return i;
    for (int i = 0; i < columns.size(); ++i)
        if (columns[i].caption == name)
            return i;
    return -1;
}

void DataGrid::setColumnCaption(int index, const QString& caption)
{
    m_model->column(index).caption = caption;
    m_model->columnsChanged();
    m_footer->update();
}

void DataGrid::setColumnVisible(int index, bool visible)
{
    m_model->column(index).visible = visible;
    m_view->setColumnHidden(index, !visible);
    applyColumnWidths();
    m_footer->update();
    if (m_chooser)
        m_chooser->reload();
}

bool DataGrid::isColumnVisible(int index) const
{
    return !m_view->isColumnHidden(index);
}

void DataGrid::columnsChanged()
{
    m_model->columnsChanged();
    rebuildColumns();
}

void DataGrid::rebuildColumns()
{
    const auto& columns = m_model->columns();
    for (int i = 0; i < columns.size(); ++i)
        m_view->setColumnHidden(i, !columns[i].visible);
    applyColumnWidths();
    if (m_model->sortColumn() >= 0) {
        m_header->setSortIndicatorShown(true);
        m_header->setSortIndicator(m_model->sortColumn(), m_model->sortOrder());
    } else {
        m_header->setSortIndicatorShown(false);
    }
}

void DataGrid::applyColumnWidths()
{
    const QScopedValueRollback guard(m_applyingWidths, true);
    const auto& columns = m_model->columns();
    if (!m_fillWidth) {
        for (int i = 0; i < columns.size(); ++i)
            if (columns[i].visible)
                m_header->resizeSection(i, columns[i].width);
        return;
    }
    int total = 0;
    int last = -1;
    for (int i = 0; i < columns.size(); ++i)
        if (columns[i].visible) {
            total += qMax(columns[i].width, 1);
            last = i;
        }
    const int available = m_view->viewport()->width();
    if (total <= 0 || available <= 0)
        return;
    int used = 0;
    for (int i = 0; i < columns.size(); ++i) {
        if (!columns[i].visible)
            continue;
        const int w = i == last ? qMax(available - used, 10) : qMax(int(qint64(qMax(columns[i].width, 1)) * available / total), 10);
        used += w;
        m_header->resizeSection(i, w);
    }
}

void DataGrid::fitColumnsToContents()
{
    const QFontMetrics fm = m_view->fontMetrics();
    const QFontMetrics headerFm = m_header->fontMetrics();
    const int rows = qMin(m_model->rowCount(), 1000); // a sample is enough to size a column
    auto& columns = m_model->columns();
    for (int i = 0; i < columns.size(); ++i) {
        GridColumn& c = m_model->column(i);
        int w = headerFm.horizontalAdvance(c.caption) + 16 + (m_header->filterButtons ? FilterButtonWidth : 0);
        switch (c.kind) {
        case GridColumn::Kind::CheckBox: w = qMax(w, 28); break;
        case GridColumn::Kind::Image: w = qMax(w, c.imageSize.width() + 10); break;
        case GridColumn::Kind::Button:
            w = qMax(w, fm.horizontalAdvance(c.buttonText) + (c.buttonIcon.isNull() ? 0 : c.imageSize.width()) + 24);
            break;
        default:
            for (int r = 0; r < rows; ++r) {
                const int row = m_model->dataRow(r);
                if (row >= 0)
                    w = qMax(w, fm.horizontalAdvance(m_model->displayText(row, i)) + 12);
            }
            w = qMax(w, m_footer->fontMetrics().horizontalAdvance(m_model->summaryText(i)) + 14);
        }
        c.width = qMin(w, 600);
    }
    applyColumnWidths();
}

// ---------------------------------------------------------------- look

void DataGrid::setEmptyText(const QString& text)
{
    m_emptyText = text;
    m_view->viewport()->update();
}

QString DataGrid::emptyText() const
{
    return m_emptyText.isEmpty() ? gridText(GridText::NoDataInfoText) : m_emptyText;
}

void DataGrid::setFooterVisible(bool visible)
{
    m_footer->setVisible(visible);
}

bool DataGrid::isFooterVisible() const
{
    return !m_footer->isHidden();
}

QString DataGrid::footerText(int column) const
{
    return m_model->summaryText(column);
}

void DataGrid::setFilterButtonsVisible(bool visible)
{
    m_header->filterButtons = visible;
    m_header->viewport()->update();
}

void DataGrid::setRowHeight(int pixels)
{
    m_fixedRowHeight = pixels;
    m_growRows = false;
    m_view->verticalHeader()->setDefaultSectionSize(pixels);
    m_view->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
}

void DataGrid::setRowsGrowWithText(bool grow)
{
    m_growRows = grow;
    m_view->setWordWrap(grow);
    m_view->verticalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    m_heightTimer.start();
}

void DataGrid::updateVisibleRowHeights()
{
    if (!m_growRows || m_model->rowCount() == 0)
        return;
    QHeaderView* rows = m_view->verticalHeader();
    const int base = m_fixedRowHeight > 0 ? m_fixedRowHeight : rows->defaultSectionSize();
    const QFontMetrics fm = m_view->fontMetrics();
    // Heights change which rows are on screen; a few passes settle it.
    for (int pass = 0; pass < 3; ++pass) {
        const int first = qMax(m_view->rowAt(0), 0);
        int last = m_view->rowAt(m_view->viewport()->height() - 1);
        if (last < 0)
            last = m_model->rowCount() - 1;
        bool changed = false;
        for (int v = first; v <= last; ++v) {
            const int row = m_model->dataRow(v);
            if (row < 0)
                continue;
            int h = base;
            for (int c = 0; c < m_model->columnCount(); ++c) {
                const GridColumn& col = m_model->columns()[c];
                if (m_view->isColumnHidden(c) || col.kind == GridColumn::Kind::CheckBox || col.kind == GridColumn::Kind::Button)
                    continue;
                if (col.kind == GridColumn::Kind::Image) {
                    h = qMax(h, col.imageSize.height() + 4);
                    continue;
                }
                const QString text = m_model->displayText(row, c);
                if (text.isEmpty())
                    continue;
                const QRect r = fm.boundingRect(QRect(0, 0, qMax(m_view->columnWidth(c) - 8, 10), 100000),
                                                Qt::TextWordWrap, text);
                h = qMax(h, r.height() + 8);
            }
            if (rows->sectionSize(v) != h) {
                rows->resizeSection(v, h);
                changed = true;
            }
        }
        if (!changed)
            break;
    }
}

void DataGrid::setColumnsFillWidth(bool fill)
{
    m_fillWidth = fill;
    m_view->setHorizontalScrollBarPolicy(fill ? Qt::ScrollBarAlwaysOff : Qt::ScrollBarAsNeeded);
    applyColumnWidths();
}

void DataGrid::setIncrementalSearch(bool on, int column)
{
    m_searchOn = on;
    m_searchColumn = column;
    m_search.clear();
}

void DataGrid::resetIncrementalSearch()
{
    m_search.clear();
}

bool DataGrid::incrementalSearch(const QString& typed)
{
    int column = m_searchColumn;
    if (column < 0) {
        const QModelIndex cur = m_view->currentIndex();
        column = cur.isValid() ? cur.column() : -1;
    }
    if (column < 0 || column >= m_model->columnCount())
        return false;
    const QString wanted = TurkishText::toUpper(m_search + typed);
    const int n = m_model->rowCount();
    for (int v = 0; v < n; ++v) {
        const int row = m_model->dataRow(v);
        if (row < 0)
            continue;
        if (TurkishText::toUpper(m_model->displayText(row, column)).startsWith(wanted)) {
            m_searchTyping = true;
            m_view->setCurrentIndex(m_model->index(v, column));
            m_view->scrollTo(m_model->index(v, column));
            m_searchTyping = false;
            m_search += typed;
            return true;
        }
    }
    return false; // the typed character is not taken
}

void DataGrid::setEnterMovesToNextCell(bool on)
{
    m_enterNext = on;
}

void DataGrid::setContextMenu(QMenu* menu)
{
    m_contextMenu = menu;
}

void DataGrid::setDeletingAllowed(bool allowed)
{
    m_deleting = allowed;
}

void DataGrid::deleteFocused()
{
    const int row = currentDataRow();
    if (row < 0)
        return;
    if (Dialogs::question(gridText(GridText::DeletingFocusedConfirmationText), QString(), Dialogs::Icon::Question))
        Q_EMIT deleteConfirmed(row);
}

void DataGrid::setRowColors(std::function<std::optional<GridModel::RowColors>(int)> colors)
{
    m_model->rowColors = std::move(colors);
    m_view->viewport()->update();
}

void DataGrid::setCellHint(std::function<QString(int, int)> hint)
{
    m_model->cellHint = std::move(hint);
}

void DataGrid::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    if (m_fillWidth)
        applyColumnWidths();
    if (m_growRows)
        m_heightTimer.start();
}

bool DataGrid::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_view->viewport() && event->type() == QEvent::Resize) {
        if (m_fillWidth)
            applyColumnWidths();
        if (m_growRows)
            m_heightTimer.start();
    }
    return QWidget::eventFilter(watched, event);
}

// ---------------------------------------------------------------- filtering

void DataGrid::setFilter(const FilterNode& filter)
{
    m_model->setFilter(filter);
}

FilterNode DataGrid::filter() const
{
    return m_model->filter();
}

void DataGrid::setColumnFilter(int column, const FilterNode& node)
{
    const GridColumn& c = m_model->columns()[column];
    if (c.hasField())
        m_model->setFieldFilter(c.field, node);
}

void DataGrid::clearFilter()
{
    m_model->clearFilter();
}

QString DataGrid::filterText() const
{
    return m_model->filterText();
}

void DataGrid::updateFilterPanel()
{
    const bool active = m_model->isFiltered();
    m_panelText->setText(active ? m_model->filterText() : gridText(GridText::FilterIsEmpty));
    m_panelText->setToolTip(m_panelText->text());
    m_panel->setVisible(active);
    m_header->viewport()->update();
}

QAbstractItemView* DataGrid::openFilterDropDown(int column)
{
    if (column < 0 || column >= m_model->columnCount() || !m_model->columns()[column].hasField())
        return nullptr;
    const GridColumn& c = m_model->columns()[column];
    auto values = std::make_shared<std::vector<GridModel::DistinctValue>>();
    if (c.valueList)
        *values = m_model->distinctValues(column);
    QStringList entries{gridText(GridText::BoxAllCaption), gridText(GridText::BoxCustomCaption),
                        gridText(GridText::BoxBlanksCaption), gridText(GridText::BoxNonBlanksCaption)};
    entries.reserve(qsizetype(values->size()) + 4);
    for (const auto& v : *values)
        entries << v.text;

    auto* popup = new QFrame(this, Qt::Popup);
    popup->setAttribute(Qt::WA_DeleteOnClose);
    popup->setFrameShape(QFrame::Box);
    auto* layout = new QVBoxLayout(popup);
    layout->setContentsMargins(1, 1, 1, 1);
    auto* list = new QListView(popup);
    list->setUniformItemSizes(true);
    list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    list->setModel(new QStringListModel(entries, list));
    layout->addWidget(list);
    if (const auto current = m_model->fieldFilter(c.field)) {
        const FilterNode* cond = current->isGroup() && current->children.size() == 1 ? &current->children.front() : &*current;
        if (!cond->isGroup() && cond->op == FilterOperator::Equal && !cond->values.isEmpty())
            for (size_t i = 0; i < values->size(); ++i)
                if ((*values)[i].value == cond->values.front())
                    list->setCurrentIndex(list->model()->index(int(i) + 4, 0));
    }
    connect(list, &QListView::clicked, this, [this, popup, column, values](const QModelIndex& index) {
        popup->close();
        chooseFromDropDown(column, index.row(), *values);
    });
    const int x = m_header->sectionViewportPosition(column);
    const QPoint at = m_header->viewport()->mapToGlobal(QPoint(x, m_header->height()));
    const int width = qMax(m_header->sectionSize(column), 180);
    const int height = qMin(int(entries.size()) * (list->fontMetrics().height() + 4) + 8, 320);
    popup->setGeometry(at.x(), at.y(), width, height);
    popup->show();
    return list;
}

void DataGrid::chooseFromDropDown(int column, int entry, const std::vector<GridModel::DistinctValue>& values)
{
    const QString field = m_model->columns()[column].field;
    switch (entry) {
    case 0: setColumnFilter(column, FilterNode()); break;
    case 1:
        // after the drop-down has gone
        QTimer::singleShot(0, this, [this, column] { openCustomFilter(column); });
        break;
    case 2: setColumnFilter(column, FilterNode::condition(field, FilterOperator::IsNull)); break;
    case 3: setColumnFilter(column, FilterNode::condition(field, FilterOperator::IsNotNull)); break;
    default:
        if (entry - 4 < int(values.size()))
            setColumnFilter(column, FilterNode::condition(field, FilterOperator::Equal, {values[size_t(entry - 4)].value}));
    }
}

std::unique_ptr<CustomFilterDialog> DataGrid::createCustomFilterDialog(int column)
{
    const GridColumn& c = m_model->columns()[column];
    auto dialog = std::make_unique<CustomFilterDialog>(c.field, c.caption.isEmpty() ? c.field : c.caption,
                                                       m_model->valueKind(c.field),
                                                       c.valueList ? m_model->distinctValues(column)
                                                                   : std::vector<GridModel::DistinctValue>(),
                                                       this);
    if (const auto current = m_model->fieldFilter(c.field))
        dialog->setFilter(*current);
    return dialog;
}

void DataGrid::openCustomFilter(int column)
{
    auto dialog = createCustomFilterDialog(column);
    if (dialog->exec() == QDialog::Accepted)
        if (const auto f = dialog->result())
            setColumnFilter(column, *f);
}

std::unique_ptr<FilterBuilderDialog> DataGrid::createFilterBuilder()
{
    std::vector<FilterBuilderDialog::Field> fields;
    for (const GridColumn& c : m_model->columns()) {
        if (!c.hasField())
            continue;
        bool seen = false;
        for (const auto& f : fields)
            seen = seen || f.name.compare(c.field, Qt::CaseInsensitive) == 0;
        if (!seen)
            fields.push_back({c.field, c.caption.isEmpty() ? c.field : c.caption, m_model->valueKind(c.field)});
    }
    auto dialog = std::make_unique<FilterBuilderDialog>(std::move(fields), m_model->filter(), this);
    connect(dialog.get(), &FilterBuilderDialog::applied, this, [this](const FilterNode& f) { setFilter(f); });
    return dialog;
}

void DataGrid::openFilterBuilder()
{
    auto dialog = createFilterBuilder();
    dialog->exec();
}

void DataGrid::sortByColumn(int column, Qt::SortOrder order)
{
    m_model->sort(column, order);
}

// ---------------------------------------------------------------- column chooser

ColumnChooser* DataGrid::showColumnChooser()
{
    if (!m_chooser) {
        m_chooser = new ColumnChooser(m_model, this);
        m_chooser->setAttribute(Qt::WA_DeleteOnClose);
        connect(m_chooser, &ColumnChooser::visibilityChanged, this, &DataGrid::setColumnVisible);
    }
    m_chooser->reload();
    m_chooser->show();
    m_chooser->raise();
    return m_chooser;
}

void DataGrid::showHeaderMenu(const QPoint& pos)
{
    QMenu menu(this);
    const auto& columns = m_model->columns();
    for (int i = 0; i < columns.size(); ++i) {
        if (!columns[i].offeredInChooser)
            continue;
        QAction* a = menu.addAction(columns[i].caption.isEmpty() ? columns[i].field : columns[i].caption);
        a->setCheckable(true);
        a->setChecked(columns[i].visible);
        connect(a, &QAction::toggled, this, [this, i](bool on) { setColumnVisible(i, on); });
    }
    menu.addSeparator();
    menu.addAction(gridText(GridText::CustomizationFormCaption), this, [this] { showColumnChooser(); });
    menu.exec(m_header->mapToGlobal(pos));
}

// ---------------------------------------------------------------- detail level

DataGrid* DataGrid::addDetailLevel(DataSource* detail)
{
    if (m_isDetail)
        throw std::logic_error(gridText(GridText::RecursiveLevels).toStdString());
    if (!m_detail) {
        m_detail = new DataGrid(this);
        m_detail->m_isDetail = true;
        m_detail->hide();
        m_view->verticalHeader()->show();
    }
    m_detail->setDataSource(detail);
    return m_detail;
}

int DataGrid::expandedRow() const
{
    return m_model->expandedRow();
}

void DataGrid::rescueDetail()
{
    if (m_detail && m_detail->parentWidget() != this) {
        m_detail->hide();
        m_detail->setParent(this);
    }
    if (m_model->expandedRow() >= 0)
        m_view->clearSpans();
}

void DataGrid::setExpanded(int viewRow, bool expanded)
{
    if (!m_detail)
        return;
    const int current = m_model->expandedRow();
    if (current >= 0 && (!expanded || current != viewRow)) {
        rescueDetail();
        m_model->setExpandedRow(-1);
        if (viewRow > current)
            --viewRow; // the detail row above has gone
    }
    if (!expanded || current == viewRow)
        return;
    const int row = m_model->dataRow(viewRow);
    if (row < 0)
        return;
    // The detail dataset follows the master's current row.
    setCurrentDataRow(row);
    m_model->setExpandedRow(viewRow);
    const int host = m_model->detailViewRow();
    auto* container = new QWidget;
    auto* layout = new QVBoxLayout(container);
    layout->setContentsMargins(ExpanderWidth, 2, 2, 4);
    layout->addWidget(m_detail);
    m_detail->show();
    int first = 0;
    while (first + 1 < m_model->columnCount() && m_view->isColumnHidden(first))
        ++first;
    if (m_model->columnCount() - first > 1)
        m_view->setSpan(host, first, 1, m_model->columnCount() - first);
    m_view->setIndexWidget(m_model->index(host, first), container);
    // As high as its rows need, up to the level's height.
    QTableView* inner = m_detail->view();
    const int needed = inner->horizontalHeader()->sizeHint().height()
        + qMax(m_detail->rowCount(), 1) * inner->verticalHeader()->defaultSectionSize() + 2 * inner->frameWidth()
        + (m_detail->isFooterVisible() ? m_detail->footer()->height() : 0) + 8;
    m_view->verticalHeader()->resizeSection(host, qMin(needed, m_detailHeight));
    m_view->scrollTo(m_model->index(host, 0));
}
