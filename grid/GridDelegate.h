#pragma once

#include <QPointer>
#include <QStyledItemDelegate>

#include <functional>

class GridModel;

// Paints and edits the grid's cells by column kind: text, check boxes, buttons and images, and a memo that
// drops down from its cell. A cut-off cell shows its whole text as a hint.
class GridDelegate : public QStyledItemDelegate
{
public:
    GridDelegate(GridModel* model, QObject* parent);

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    bool editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
                     const QModelIndex& index) override;
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem&, const QModelIndex& index) const override;
    void setEditorData(QWidget* editor, const QModelIndex& index) const override;
    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override;
    void updateEditorGeometry(QWidget* editor, const QStyleOptionViewItem& option, const QModelIndex&) const override;
    bool helpEvent(QHelpEvent* event, QAbstractItemView* view, const QStyleOptionViewItem& option,
                   const QModelIndex& index) override;

    // Writes the open editor's text to its cell (the row is posted) and closes the editor. False when the text
    // was refused (not a number, the database refused the row): the dealer has been told, nothing changed.
    bool commitOpenEditor();

    // Called after Enter ended an edit whose text was taken.
    void setEnterCommitted(std::function<void()> handler) { m_enterCommitted = std::move(handler); }

protected:
    bool eventFilter(QObject* object, QEvent* event) override;

private:
    static void paintText(QPainter* painter, QStyleOptionViewItem& opt);

    GridModel* m_model;
    mutable QPointer<QWidget> m_editor; // the editor open now, if any
    mutable bool m_refused = false;     // the last text written to a cell was refused
    std::function<void()> m_enterCommitted;
};
