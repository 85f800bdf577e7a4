#pragma once

#include <QLocale>
#include <QString>
#include <functional>

class QWidget;
class ReportSource;

namespace report {
class Report;
}

// The order report: one order with its lines, A4 portrait. The four report buttons of the open-orders
// window restrict `GetSiparis` to the current order for the time of their action, prepare the report over
// it and its lines, and afterwards list every order again with the same order current.
namespace OrderReport {

// The layout over the two sources (master: order headers, detail: their lines).
void build(report::Report& report, ReportSource* master, ReportSource* detail);

// Money in the report: two decimals, the locale's grouping and currency symbol ("₺1.234,56" in Turkish).
QString moneyPattern(const QLocale& locale);

// Runs `action` on the report of the current order; the list is restored however the action ends.
void withCurrentOrder(const std::function<void(report::Report&)>& action);

// The buttons' actions.
void preview(QWidget* parent); // "Rapor Görüntüle": the modal preview
void print(QWidget* parent);   // "Yazdır": the printer dialog, then printing
void exportPdf();              // "PDF Aktar"
void exportExcel();            // "Excel Aktar"

} // namespace OrderReport
