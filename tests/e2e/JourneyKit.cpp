/*
 * Helpers for journey steps. The ERP helpers open their own SqliteDb on the given path for every
 * call and read the first cell, read every row, or execute. The grid helpers map a value to a data
 * row, and a data row to a point in the viewport. The inputs are posted through Journey::later,
 * and QPointer guards skip a target deleted before its event runs. type is the exception: it sends
 * its keys at once.
 */
#include "JourneyKit.h"

#include "data/DataSet.h"
#include "erp/SqliteDb.h"
#include "grid/DataGrid.h"

#include <QAction>
#include <QApplication>
#include <QFileDialog>
#include <QLineEdit>
#include <QMenu>
#include <QTableView>
#include <QTest>

namespace JourneyKit {

QVariant erp(const QString& database, const QString& sql, const QVector<QVariant>& binds)
{
    SqliteDb db(database);
    const ResultSet r = db.query(sql, binds);
    // An empty result, or one without columns, gives an invalid QVariant.
    return r.rowCount() > 0 && r.columnCount() > 0 ? r.at(0, 0) : QVariant();
}

ResultSet erpRows(const QString& database, const QString& sql, const QVector<QVariant>& binds)
{
    SqliteDb db(database);
    return db.query(sql, binds);
}

void erpExecute(const QString& database, const QString& sql, const QVector<QVariant>& binds)
{
    SqliteDb db(database);
    db.execute(sql, binds);
}

int rowOf(DataGrid* grid, const QString& field, const QVariant& value)
{
    DataSet* ds = grid ? grid->dataSet() : nullptr;
    // A missing grid or a closed data set counts as no row.
    if (!ds || !ds->isOpen())
        return -1;
    const int f = ds->fieldIndex(field);
    // Compares by QVariant equality; the first matching record wins.
    for (int r = 0; r < ds->recordCount(); ++r)
        if (ds->value(r, f) == value)
            return r;
    return -1;
}

QVariant valueAt(DataGrid* grid, int dataRow, const QString& field)
{
    // There are no checks here: the grid and its open data set must exist.
    DataSet* ds = grid->dataSet();
    return ds->value(dataRow, ds->fieldIndex(field));
}

QPoint cellCentre(DataGrid* grid, int dataRow, int column)
{
    // The data row is made current so the view's current index gives the view row it is shown at,
    // rather than assuming the two rows are equal.
    grid->setCurrentDataRow(dataRow);
    QTableView* view = grid->view();
    const QModelIndex cell = view->model()->index(view->currentIndex().row(), column);
    // Scrolls first so the cell's rectangle lies within the viewport.
    view->scrollTo(cell);
    return view->visualRect(cell).center();
}

void clickCell(DataGrid* grid, int dataRow, int column)
{
    const QPoint at = cellCentre(grid, dataRow, column);
    QPointer<QWidget> viewport(grid->view()->viewport());
    // Posted, so a window this click opens does not hold the journey.
    Journey::later([viewport, at] {
        if (viewport)
            QTest::mouseClick(viewport, Qt::LeftButton, {}, at);
    });
}

void doubleClickCell(DataGrid* grid, int dataRow, int column)
{
    const QPoint at = cellCentre(grid, dataRow, column);
    QPointer<QWidget> viewport(grid->view()->viewport());
    Journey::later([viewport, at] {
        if (viewport)
            QTest::mouseDClick(viewport, Qt::LeftButton, {}, at);
    });
}

void choose(QAction* action)
{
    // The thrown JourneyFailure is caught by the step's poll and stops the journey.
    JCHECK(action && action->isEnabled(), QStringLiteral("a menu item to choose"));
    QPointer<QAction> item(action);
    Journey::later([item] {
        if (item)
            item->trigger();
    });
}

QAction* menuItem(QWidget* menuOwner, const QString& text)
{
    // Searches every menu below the owner, nested ones included; the first action with exactly
    // this text wins.
    for (QMenu* menu : menuOwner->findChildren<QMenu*>())
        for (QAction* a : menu->actions())
            if (a->text() == text)
                return a;
    return nullptr;
}

void type(QWidget* widget, const QString& text)
{
    for (const QChar c : text) {
        if (c.unicode() < 128) {
            QTest::keyClick(widget, char(c.unicode()));
        } else {
            // Not on the test library's ASCII keyboard: the key event carries the letter as its text.
            QTest::sendKeyEvent(QTest::Press, widget, Qt::Key_unknown, QString(c), Qt::NoModifier);
            QTest::sendKeyEvent(QTest::Release, widget, Qt::Key_unknown, QString(c), Qt::NoModifier);
        }
    }
}

QFileDialog* fileDialog()
{
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* d = qobject_cast<QFileDialog*>(w); d && d->isVisible())
            return d;
    return nullptr;
}

void saveAs(QFileDialog* dialog, const QString& path)
{
    JCHECK(dialog, QStringLiteral("the save dialog"));
    // The name box is found by its object name, which only Qt's own widget-based dialog has; a
    // native dialog fails the check.
    auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    JCHECK(name, QStringLiteral("the file name box of the save dialog"));
    // Cleared so the typed path replaces any suggested name.
    name->clear();
    type(name, path);
    QPointer<QLineEdit> box(name);
    // Return is posted after the typing, so the dialog is accepted on a later pass of the loop.
    Journey::later([box] {
        if (box)
            QTest::keyClick(box, Qt::Key_Return);
    });
}

} // namespace JourneyKit
