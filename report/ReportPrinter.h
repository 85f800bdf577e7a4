#pragma once

#include <functional>

class QPrinter;
class QWidget;

namespace report {

class Report;

// Printing: the printer dialog first, then the pages the dealer chose.
class ReportPrinter
{
public:
    // Shows the printer dialog; true when the dealer chose to print. Replaceable for tests.
    using DialogHook = std::function<bool(QPrinter&, QWidget* parent)>;
    static void setDialogHook(DialogHook hook); // empty: the platform's printer dialog

    // Returns false when the dealer cancelled the dialog or the printing.
    static bool print(Report& report, QWidget* parent = nullptr);
    // Prints every page (or the range set on the printer) without a dialog.
    static bool printTo(Report& report, QPrinter& printer);
};

} // namespace report
