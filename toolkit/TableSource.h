#pragma once

#include <QString>
#include <QStringList>
#include <QVariant>

// A table as a window shows it, for writers that copy it elsewhere (a workbook): the columns in the order
// shown with their captions, widths and display formats, the rows in the order shown, and the footer.
// Rows of a detail level follow the row they belong to, one level down, with columns of their own; the
// first row of such a run may be their caption row.
class TableSource
{
public:
    struct Column {
        QString caption;
        int width = 100;       // pixels, as on screen
        QString numberPattern; // display pattern of numbers ("#,##0.00 TL"); empty: the number as it is
        QString dateFormat;    // display format of dates ("dd.MM.yyyy"); empty: the locale's short form
    };
    enum class Summary { None, Count, Sum };
    struct Footer {
        Summary summary = Summary::None;
        double value = 0; // the grid's own figure over the listed rows
        QString pattern;  // display pattern of the figure
    };

    virtual ~TableSource() = default;

    virtual int columnCount(int level = 0) const = 0;
    virtual Column column(int index, int level = 0) const = 0;
    virtual int rowCount() const = 0;
    // A cell's value: a null variant for a blank, numbers as numbers, dates as QDateTime, booleans as bool,
    // anything else as the text shown.
    virtual QVariant value(int row, int column) const = 0;
    virtual int rowLevel(int /*row*/) const { return 0; }
    virtual bool isCaptionRow(int /*row*/) const { return false; } // a detail level's captions
    virtual Footer footer(int /*column*/) const { return {}; }
    // What the table is, for the sheet's name and the file's suggested name ("Siparişlerim"); empty: none.
    virtual QString title() const { return {}; }
    // Lines written above the captions saying what the table holds (the search, the date, the dealer).
    virtual QStringList heading() const { return {}; }
};
