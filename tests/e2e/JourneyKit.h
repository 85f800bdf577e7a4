#pragma once

#include "Journey.h"
#include "engine/Engine.h"

#include <QString>
#include <QVariant>
#include <QVector>

class DataGrid;
class QAction;
class QFileDialog;
class QWidget;

// Small helpers the journeys share: reading the ERP behind the program's back, finding rows, and the inputs a
// dealer gives to the standard windows.
namespace JourneyKit {

// The first value of a query on the ERP database (its own connection, as the ERP staff would use).
QVariant erp(const QString& database, const QString& sql, const QVector<QVariant>& binds = {});
// Every row of a query on the ERP database.
ResultSet erpRows(const QString& database, const QString& sql, const QVector<QVariant>& binds = {});
void erpExecute(const QString& database, const QString& sql, const QVector<QVariant>& binds = {});

// The listed row whose field has the value, -1 without one.
int rowOf(DataGrid* grid, const QString& field, const QVariant& value);
// The data row's value of a field.
QVariant valueAt(DataGrid* grid, int dataRow, const QString& field);
// The middle of a listed row's cell, in the grid's viewport.
QPoint cellCentre(DataGrid* grid, int dataRow, int column);

// Posted real clicks in a grid's viewport.
void clickCell(DataGrid* grid, int dataRow, int column);
void doubleClickCell(DataGrid* grid, int dataRow, int column);
// Posted: a menu item chosen the way the menu would choose it.
void choose(QAction* action);
QAction* menuItem(QWidget* menuOwner, const QString& text);

// Types the text key by key, Turkish letters included.
void type(QWidget* widget, const QString& text);

// The visible file dialog, if any.
QFileDialog* fileDialog();
// Types the path into the visible file dialog and accepts it.
void saveAs(QFileDialog* dialog, const QString& path);

// A visible widget of the type, if any.
template <typename T>
T* shown(T* w)
{
    return w && w->isVisible() ? w : nullptr;
}

} // namespace JourneyKit
