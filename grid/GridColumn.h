#pragma once

#include <QHash>
#include <QIcon>
#include <QSize>
#include <QString>

// One column of a data grid, declared by the window that owns the grid.
struct GridColumn {
    enum class Kind {
        Text,     // the value as text (numbers and dates formatted)
        Number,   // right-aligned, display pattern
        Date,     // date format
        CheckBox, // a check box; when editable, a click posts the row at once
        Image,    // the picture that `images` holds for the value's text
        Button,   // a push button in every row; the grid signals the row
        Memo,     // long text, edited in a drop-down multi-line editor
    };
    enum class Summary { None, Count, Sum };

    QString field; // empty for a button column without a field
    QString caption;
    Kind kind = Kind::Text;
    int width = 100;
    bool visible = true;
    bool offeredInChooser = true; // false: never listed in the column chooser
    Qt::Alignment alignment;      // empty: numbers right, check boxes, images and buttons centred, text left
    QString displayPattern;       // numbers: "#,##0.00 TL" and the like
    QString dateFormat;           // dates: "dd.MM.yyyy"; empty: the locale's short form
    bool editable = false;
    bool valueList = true;    // the filter drop-down lists the column's values
    bool singleLine = false;  // text: line ends shown as spaces, the cell keeps one line
    bool filterButton = true; // false: no filter button on the header (a column too narrow for its caption and one)

    QHash<QString, QIcon> images; // image column: value text -> picture
    QSize imageSize = QSize(16, 16);
    // An image column showing a status: a copy or an export, which carries no pictures, writes the value's
    // text under this caption (unless a text column of the same field is shown). Empty: left out.
    QString textCaption;

    QString buttonText;
    QIcon buttonIcon;
    bool handCursor = false; // the mouse cursor is a hand over this column's cells

    Summary summary = Summary::None;
    QString summaryPattern; // pattern of the footer value; empty: the column's display pattern

    bool hasField() const { return !field.isEmpty(); }
};
