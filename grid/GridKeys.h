#pragma once

#include <QList>
#include <QString>
#include <functional>

class QKeyEvent;

// The keys of a grid's table: Enter (and, when asked, a move to the next visible cell), Delete where the grid
// allows it, Ctrl+C, and incremental search: typed characters move to the first row whose text in the search
// column starts with everything typed since the search began. It knows the table only through the few
// questions below, so it runs without a widget; what a key does beyond moving is the grid's, handed in.
class GridKeys
{
public:
    // The table as listed. Rows are the table's rows, some of which may not be data (a grid's expanded detail
    // row): those are neither searched nor moved to. A cell is {row, column}; -1 without one.
    struct Table {
        std::function<int()> listedRows;
        std::function<bool(int row)> isDataRow;
        std::function<QString(int row, int column)> shownText;
        std::function<int()> columnTotal;        // hidden columns too
        std::function<QList<int>()> columnOrder; // the visible columns, left to right
        std::function<QPair<int, int>()> focusedCell;
        std::function<bool(int row, int column)> cellEditable;
        std::function<void(int row, int column)> focusCell; // made current and scrolled to
    };
    struct Actions {
        std::function<void()> onCopy;   // Ctrl+C
        std::function<void()> onEnter;  // Enter, after the move to the next cell if any
        std::function<void()> onDelete; // Delete, where allowed
    };

    GridKeys(Table table, Actions actions);

    void setIncrementalSearch(bool on, int column = -1); // -1: the focused column
    void setEnterMovesToNextCell(bool on);
    void setDeletingAllowed(bool allowed);

    // A key pressed on the table; `editing` while a cell editor is open (the editor has the keys then). True
    // when the key was taken and the table must not handle it.
    bool keyPress(const QKeyEvent& e, bool editing);
    // Enter on the table, or an edit ended with Enter.
    void enter();
    // Searches with `typed` added to what was typed before; false (nothing taken) when no row matches.
    bool search(const QString& typed);
    void resetSearch();
    QString searchText() const { return m_search; }
    // The focused cell moved. A move the search did not make starts the next search afresh.
    void cellMoved();
    // To the next visible cell of the row, or the first of the next data row.
    void moveToNextCell();

private:
    Table m_table;
    Actions m_actions;
    bool m_searchOn = false;
    int m_searchColumn = -1;
    QString m_search;
    bool m_searchMoving = false;
    bool m_enterNext = false;
    bool m_deleting = false;
};
