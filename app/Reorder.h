#pragma once

#include <QList>
#include <QString>
#include <QVariant>
#include <functional>

// "Tekrar Sipariş": lines of an open order or of the purchase history put into the basket again. The windows
// that list them sit in another folder than the quick order whose adding path does the work, so start-up
// registers that path here and the windows hand their lines over.
namespace Reorder {

struct Line {
    QVariant productId;
    QString text; // how the dealer knows the line: code and name, as listed where it was chosen
    double quantity = 0;
};

using Handler = std::function<void(const QList<Line>& lines)>;
void setHandler(Handler handler);
// Runs the registered handler; false when none is registered (a window tested alone).
bool run(const QList<Line>& lines);

} // namespace Reorder
