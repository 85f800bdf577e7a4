/*
 * Decides what a key on the grid's table does, working only through the Table callbacks so no
 * widget is needed. keyPress checks in a fixed order: an open editor takes everything, then
 * Ctrl+C, Enter and Delete, and only then the incremental search. The search keeps the text typed
 * so far in m_search; m_searchMoving marks focus moves made by the search itself, so cellMoved,
 * reported by the grid, clears the text only after a move the user made.
 */
#include "grid/GridKeys.h"

#include "toolkit/TurkishText.h"

#include <QKeyEvent>

GridKeys::GridKeys(Table table, Actions actions)
    : m_table(std::move(table))
    , m_actions(std::move(actions))
{
}

void GridKeys::setIncrementalSearch(bool on, int column)
{
    // Switching the search mode or column starts the next search from nothing.
    m_searchOn = on;
    m_searchColumn = column;
    m_search.clear();
}

void GridKeys::setEnterMovesToNextCell(bool on)
{
    m_enterNext = on;
}

void GridKeys::setDeletingAllowed(bool allowed)
{
    m_deleting = allowed;
}

bool GridKeys::keyPress(const QKeyEvent& e, bool editing)
{
    if (editing)
        return false;
    if (e.matches(QKeySequence::Copy)) {
        if (m_actions.onCopy)
            m_actions.onCopy();
        // Ctrl+C is taken even when no copy action is set, so the table never handles it.
        return true;
    }
    if (e.key() == Qt::Key_Return || e.key() == Qt::Key_Enter) {
        enter();
        return true;
    }
    // Delete is taken only where deleting is allowed; otherwise it falls through and, being
    // unprintable, is left to the table.
    if (e.key() == Qt::Key_Delete && m_deleting) {
        if (m_actions.onDelete)
            m_actions.onDelete();
        return true;
    }
    if (!m_searchOn)
        return false;
    if (e.key() == Qt::Key_Escape) {
        resetSearch();
        return false; // the table still sees Escape
    }
    if (e.key() == Qt::Key_Backspace && !m_search.isEmpty()) {
        // Backspace repeats the search from scratch with one character fewer: with "AB" typed, "A"
        // is searched afresh. When that leaves nothing, the search text stays empty and the focus
        // stays where it is.
        const QString text = m_search.chopped(1);
        m_search.clear();
        if (!text.isEmpty())
            search(text);
        return true;
    }
    const auto [row, column] = m_table.focusedCell();
    const bool editable = row >= 0 && column >= 0 && m_table.cellEditable(row, column);
    // Only a cell that cannot be edited starts a search; printable text with Ctrl or Alt held is
    // left to the table.
    if (!editable && !e.text().isEmpty() && e.text().at(0).isPrint()
        && !(e.modifiers() & (Qt::ControlModifier | Qt::AltModifier))) {
        search(e.text()); // taken even when nothing matches: a typed letter never starts an edit here
        return true;
    }
    return false;
}

void GridKeys::enter()
{
    // The move happens before onEnter, so the action sees the new current cell.
    if (m_enterNext)
        moveToNextCell();
    if (m_actions.onEnter)
        m_actions.onEnter();
}

bool GridKeys::search(const QString& typed)
{
    // A search column of -1 means the column of the focused cell at each keystroke.
    const int column = m_searchColumn >= 0 ? m_searchColumn : m_table.focusedCell().second;
    if (column < 0 || column >= m_table.columnTotal())
        return false;
    // Both sides go through TurkishText::toUpper, so the match ignores case; with "KA" typed and
    // "L" added, the first data row whose text starts with "KAL" wins, counting from the top each
    // time.
    const QString wanted = TurkishText::toUpper(m_search + typed);
    const int n = m_table.listedRows();
    for (int row = 0; row < n; ++row) {
        if (!m_table.isDataRow(row))
            continue;
        if (TurkishText::toUpper(m_table.shownText(row, column)).startsWith(wanted)) {
            // The flag covers the focus change the search makes, so a cellMoved call it triggers
            // keeps the typed text.
            m_searchMoving = true;
            m_table.focusCell(row, column);
            m_searchMoving = false;
            // The typed text is kept only on a match, so a letter that matches nothing is dropped
            // and the next one extends the last prefix that matched.
            m_search += typed;
            return true;
        }
    }
    return false;
}

void GridKeys::resetSearch()
{
    m_search.clear();
}

void GridKeys::cellMoved()
{
    if (!m_searchMoving)
        m_search.clear();
}

void GridKeys::moveToNextCell()
{
    const auto [row, column] = m_table.focusedCell();
    if (row < 0 || column < 0)
        return;
    const QList<int> order = m_table.columnOrder();
    if (order.isEmpty())
        return;
    // A focused column not in the visible order, or the last one, moves to the first visible
    // column of the next data row.
    const qsizetype at = order.indexOf(column);
    if (at >= 0 && at + 1 < order.size()) {
        m_table.focusCell(row, order[at + 1]);
        return;
    }
    const int n = m_table.listedRows();
    // Non-data rows, such as a detail row, are skipped; on the last data row nothing moves.
    for (int next = row + 1; next < n; ++next) {
        if (m_table.isDataRow(next)) {
            m_table.focusCell(next, order.first());
            return;
        }
    }
}
