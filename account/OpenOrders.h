#pragma once

#include "app/Reorder.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

// The logged-in dealer's open orders: sales orders (TIP 20) on neither an invoice nor a delivery note, on
// the data module's `GetSiparis`, with the lines of the current order on `GetSiparisDt`. The order's
// `NOTLAR` and the line's `ACIKLAMA` are written back by `ID` when an edited row is posted.
namespace OpenOrders {

QString sql();

// The money columns of each level, shown "#,##0.00 TL".
const QStringList& orderMoneyFields();
const QStringList& lineMoneyFields();
QString moneyPattern(); // "#,##0.00 TL"

// Re-opens `GetSiparis` for the dealer, then the lines of its current order.
void open();

// `FISNO` of the current order; null without one.
QVariant currentFisno();
// Makes the order with that `FISNO` current again; false when it is not listed.
bool moveToFisno(const QVariant& fisno);

// The lines of the current order as lines to order again: every line, or the lines of the given rows of
// `GetSiparisDt`. Lines without a product (services) are left out.
QList<Reorder::Line> reorderLines(const QList<int>& rows = {});

} // namespace OpenOrders
