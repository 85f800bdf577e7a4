/*
 * Draws and edits the grid's cells according to the kind of each cell's column, read from the
 * model. Text cells are painted directly with the painter. Check boxes, buttons and images are
 * drawn over a background that the style paints with its text and icon emptied. Check boxes toggle
 * in editorEvent without opening an editor. Editors are a line edit or, for memo columns, a
 * plain-text box larger than its cell. The open editor is kept in m_editor so commitOpenEditor and
 * the Enter filter can write it at once. setModelData records in m_refused whether the model
 * rejected the text.
 */
#include "grid/GridDelegate.h"

#include "grid/GridFilterDialogs.h"
#include "grid/GridModel.h"

#include <QApplication>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPainter>
#include <QPlainTextEdit>
#include <QTableView>
#include <QToolTip>

GridDelegate::GridDelegate(GridModel* model, QObject* parent)
    : QStyledItemDelegate(parent)
    , m_model(model)
{
}

void GridDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    // A view row whose data row is negative is left entirely unpainted, background included.
    if (m_model->dataRow(index.row()) < 0)
        return;
    const GridColumn& c = m_model->columns()[index.column()];
    QStyleOptionViewItem opt = option;
    initStyleOption(&opt, index);
    if (c.kind != GridColumn::Kind::Button && c.kind != GridColumn::Kind::CheckBox
        && c.kind != GridColumn::Kind::Image) {
        paintText(painter, opt);
        return;
    }
    // The style draws only background, selection and focus, with no text, icon or check indicator,
    // so only the column's own control is drawn on top of it.
    opt.features &= ~QStyleOptionViewItem::HasCheckIndicator;
    opt.icon = QIcon();
    opt.text.clear();
    QStyle* style = opt.widget ? opt.widget->style() : QApplication::style();
    style->drawControl(QStyle::CE_ItemViewItem, &opt, painter, opt.widget);
    if (c.kind == GridColumn::Kind::Button) {
        QStyleOptionButton b;
        // The button is inset 2 pixels on each side: a 100×22 cell gives a 96×18 button.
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
        // The indicator is centred in the cell whatever the column's alignment is.
        check.rect = QStyle::alignedRect(opt.direction, Qt::AlignCenter, QSize(size, size), option.rect);
        // The focus state is dropped so the indicator itself is drawn without a focus frame.
        check.state = check.state & ~QStyle::State_HasFocus;
        check.state |= index.data(Qt::CheckStateRole).toInt() == Qt::Checked ? QStyle::State_On : QStyle::State_Off;
        style->drawPrimitive(QStyle::PE_IndicatorItemViewItemCheck, &check, painter, opt.widget);
    } else {
        const QIcon icon = qvariant_cast<QIcon>(index.data(Qt::DecorationRole));
        if (!icon.isNull()) {
            // An empty alignment centres the picture; the picture keeps the column's imageSize
            // rather than filling the cell.
            const Qt::Alignment align = c.alignment ? c.alignment : Qt::AlignCenter;
            const QRect r = QStyle::alignedRect(opt.direction, align, c.imageSize, option.rect);
            icon.paint(painter, r);
        }
    }
}

// Text cells are drawn straight with the painter: the style's text path lays out every cell, which is
// what makes a full screen of cells slow.
void GridDelegate::paintText(QPainter* painter, QStyleOptionViewItem& opt)
{
    // The text is kept aside and cleared so the style paints only the background and selection.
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
    // The text is drawn with 4 pixels of margin left and right and 1 pixel top and bottom.
    const QRect r = opt.rect.adjusted(4, 1, -4, -1);
    const Qt::Alignment align = opt.displayAlignment;
    const QFontMetrics& fm = opt.fontMetrics;
    // Wrapping is tried only when the option asks for it and the inner rect is taller than one and
    // a half lines; with 16-pixel lines it must be over 24 pixels high. Text that fits on one line
    // is still drawn single-line, and anything else is elided at the right.
    const bool wrap = (opt.features & QStyleOptionViewItem::WrapText) && r.height() > fm.height() * 3 / 2;
    if (wrap && fm.horizontalAdvance(text) > r.width())
        painter->drawText(r, int(align | Qt::TextWordWrap), text);
    else
        painter->drawText(r, int(align | Qt::TextSingleLine), fm.elidedText(text, Qt::ElideRight, r.width()));
    painter->restore();
}

bool GridDelegate::editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
                               const QModelIndex& index)
{
    const GridColumn& c = m_model->columns()[index.column()];
    if (c.kind == GridColumn::Kind::CheckBox) {
        // A check box the model does not mark user-checkable ignores clicks and keys here.
        if (!(index.flags() & Qt::ItemIsUserCheckable))
            return false;
        bool toggle = false;
        if (event->type() == QEvent::MouseButtonRelease) {
            auto* me = static_cast<QMouseEvent*>(event);
            // Only a left-button release inside the cell toggles; the press falls through to the
            // view.
            toggle = me->button() == Qt::LeftButton && option.rect.contains(me->position().toPoint());
        } else if (event->type() == QEvent::MouseButtonDblClick) {
            return true; // a double click is two toggles, not an edit
        } else if (event->type() == QEvent::KeyPress) {
            toggle = static_cast<QKeyEvent*>(event)->key() == Qt::Key_Space;
        }
        if (!toggle)
            return false;
        const bool on = index.data(Qt::CheckStateRole).toInt() == Qt::Checked;
        // Flips the current state: Checked becomes Unchecked, and anything else, partly checked
        // included, becomes Checked.
        model->setData(index, on ? Qt::Unchecked : Qt::Checked, Qt::CheckStateRole);
        return true;
    }
    return QStyledItemDelegate::editorEvent(event, model, option, index);
}

QWidget* GridDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem&, const QModelIndex& index) const
{
    const GridColumn& c = m_model->columns()[index.column()];
    // Memo columns get a framed multi-line editor; every other kind gets a frameless line edit
    // that sits inside the cell.
    if (c.kind == GridColumn::Kind::Memo) {
        auto* edit = new QPlainTextEdit(parent);
        edit->setFrameShape(QFrame::Box);
        // The editor is remembered so commitOpenEditor and eventFilter can find it; as a QPointer
        // it turns null when the editor is destroyed.
        m_editor = edit;
        return edit;
    }
    auto* edit = new QLineEdit(parent);
    edit->setFrame(false);
    m_editor = edit;
    return edit;
}

bool GridDelegate::commitOpenEditor()
{
    // With no editor open there is nothing to refuse, so the call counts as taken.
    if (!m_editor)
        return true;
    QWidget* editor = m_editor;
    // The editor is forgotten first, so after this call the delegate treats it as closed whatever
    // commitData does.
    m_editor = nullptr;
    // commitData reaches setModelData through the view, which sets m_refused when the model
    // rejects the text. Resetting the flag first keeps an earlier refusal from counting here.
    m_refused = false;
    Q_EMIT commitData(editor);
    const bool taken = !m_refused;
    // The editor is closed even when its text was refused; the false return is how the caller
    // learns of the refusal.
    Q_EMIT closeEditor(editor, QAbstractItemDelegate::NoHint);
    return taken;
}

bool GridDelegate::eventFilter(QObject* object, QEvent* event)
{
    // Enter in a cell's line editor: the text is written now rather than after the event, so that what Enter
    // does in the grid (the basket's recalculation) runs on the written row, and not at all when it was refused.
    if (event->type() == QEvent::KeyPress && object == m_editor && qobject_cast<QLineEdit*>(object)) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            // The handler runs only when the text was taken. The key is consumed either way, so
            // the view never handles this Enter itself.
            if (commitOpenEditor() && m_enterCommitted)
                m_enterCommitted();
            return true;
        }
    }
    return QStyledItemDelegate::eventFilter(object, event);
}

void GridDelegate::setEditorData(QWidget* editor, const QModelIndex& index) const
{
    const QVariant v = index.data(Qt::EditRole);
    if (auto* memo = qobject_cast<QPlainTextEdit*>(editor))
        memo->setPlainText(
            v.toString().replace(QStringLiteral("\r\n"), QStringLiteral("\n"))); // stored with CR LF line ends
    else if (auto* line = qobject_cast<QLineEdit*>(editor))
        line->setText(filterValueText(v));
}

void GridDelegate::setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const
{
    if (auto* memo = qobject_cast<QPlainTextEdit*>(editor)) {
        QString text = memo->toPlainText();
        // Line ends are turned back into CR LF before comparing. The cell is written only when the
        // text differs, so opening and closing an unchanged memo leaves the row alone.
        text.replace(QStringLiteral("\n"), QStringLiteral("\r\n"));
        if (text != index.data(Qt::EditRole).toString())
            m_refused = !model->setData(index, text, Qt::EditRole);
    } else if (auto* line = qobject_cast<QLineEdit*>(editor)) {
        // Unchanged text is not written, and m_refused then keeps the false value commitOpenEditor
        // gave it.
        if (line->text() != filterValueText(index.data(Qt::EditRole)))
            m_refused = !model->setData(index, line->text(), Qt::EditRole);
    }
}

void GridDelegate::updateEditorGeometry(QWidget* editor, const QStyleOptionViewItem& option, const QModelIndex&) const
{
    if (qobject_cast<QPlainTextEdit*>(editor)) {
        // The memo drops down from its cell.
        QRect r = option.rect;
        // The memo is at least 120 pixels high and 260 wide: a 100×22 cell opens a 260×120 memo at
        // the cell's top-left corner.
        r.setHeight(qMax(r.height(), 120));
        r.setWidth(qMax(r.width(), 260));
        const QWidget* area = editor->parentWidget();
        // The memo is moved up and left so that it ends inside its parent widget rather than
        // running past its bottom or right edge.
        if (r.bottom() > area->height())
            r.moveBottom(area->height() - 1);
        if (r.right() > area->width())
            r.moveRight(area->width() - 1);
        editor->setGeometry(r);
        return;
    }
    editor->setGeometry(option.rect);
}

bool GridDelegate::helpEvent(QHelpEvent* event, QAbstractItemView* view, const QStyleOptionViewItem& option,
                             const QModelIndex& index)
{
    if (event->type() == QEvent::ToolTip && index.isValid()) {
        // A tooltip from the model takes precedence; otherwise the cell's own text is offered only
        // when it does not fit in the cell.
        QString tip = index.data(Qt::ToolTipRole).toString();
        if (tip.isEmpty()) {
            // a cut-off cell shows its whole text
            const QString text = index.data(Qt::DisplayRole).toString();
            // This is the height the text needs when word-wrapped to the cell width less 8 pixels
            // (never under 10), inside a rect tall enough to hold any text.
            const QRect needed = option.fontMetrics.boundingRect(QRect(0, 0, qMax(option.rect.width() - 8, 10), 100000),
                                                                 Qt::TextWordWrap, text);
            // The view must be a QTableView for this cast to hold.
            const bool wraps = static_cast<QTableView*>(view)->wordWrap();
            // Unwrapped text counts as cut off when it is wider than the cell less 6 pixels: in a
            // 100-pixel cell, 95 pixels of text shows a tip. Wrapped text counts as cut off when
            // its wrapped height exceeds the cell's height.
            if ((!wraps && option.fontMetrics.horizontalAdvance(text) > option.rect.width() - 6)
                || (wraps && needed.height() > option.rect.height()))
                tip = text;
        }
        if (!tip.isEmpty()) {
            QToolTip::showText(event->globalPos(), tip, view);
            return true;
        }
        // With no tip, any tooltip still showing is hidden, and the event is consumed so the base
        // class shows none either.
        QToolTip::hideText();
        return true;
    }
    return QStyledItemDelegate::helpEvent(event, view, option, index);
}
