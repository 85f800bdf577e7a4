/*
 * Drives GridKeys without a widget. The fixture's Table callbacks read and write a list of row
 * texts, a focused cell and an editable column held as members, and its Actions callbacks count
 * copies, enters and deletes. Each test presses keys through keyPress, passing an editing flag
 * when an editor is open. It then checks the returned taken flag, the focus the callbacks
 * recorded, the search text and the counters.
 */
#include "grid/GridKeys.h"

#include <QKeyEvent>

#include <gtest/gtest.h>

namespace {

// A table of three columns (the middle one hidden) without any widget: row 2 is an expanded detail row.
class GridKeysTest : public ::testing::Test
{
protected:
    // keys is declared after every member its callbacks read, so those are initialized before its
    // constructor receives the callbacks.
    GridKeysTest()
        : keys(table(), actions())
    {
    }

    GridKeys::Table table()
    {
        GridKeys::Table t;
        t.listedRows = [this] { return int(rows.size()); };
        // The empty row 2 is the detail row that isDataRow rejects.
        t.isDataRow = [this](int row) { return !rows[row].isEmpty(); };
        t.shownText = [this](int row, int column) { return rows[row].value(column); };
        t.columnTotal = [] { return 3; };
        // Column 1 is left out of the visible order, which makes it the hidden one.
        t.columnOrder = [] { return QList<int>{0, 2}; };
        t.focusedCell = [this] { return focus; };
        // An editableColumn of -1 leaves every cell read-only until a test sets it.
        t.cellEditable = [this](int, int column) { return column == editableColumn; };
        t.focusCell = [this](int row, int column) { focus = {row, column}; };
        return t;
    }
    GridKeys::Actions actions()
    {
        // The three callbacks count copies, enters and deletes for the tests to check.
        return {[this] { ++copies; }, [this] { ++enters; }, [this] { ++deletes; }};
    }

    bool press(int key, const QString& text = QString(), Qt::KeyboardModifiers modifiers = Qt::NoModifier,
               bool editing = false)
    {
        const QKeyEvent e(QEvent::KeyPress, key, modifiers, text);
        return keys.keyPress(e, editing);
    }
    bool type(const QString& text)
    {
        bool taken = true;
        // press comes before && so every character is sent even after one is refused; the result
        // is true only if all were taken.
        for (const QChar c : text)
            taken = press(Qt::Key_unknown, QString(c)) && taken;
        return taken;
    }

    QList<QStringList> rows{{QStringLiteral("FRN-100"), QString(), QStringLiteral("Fren")},
                            {QStringLiteral("İNC-500"), QString(), QStringLiteral("İnce conta")},
                            {},
                            {QStringLiteral("ISK-400"), QString(), QStringLiteral("Işık")},
                            {QStringLiteral("ıSI-700"), QString(), QStringLiteral("Isı")}};
    QPair<int, int> focus{0, 0};
    int editableColumn = -1;
    int copies = 0, enters = 0, deletes = 0;
    GridKeys keys;
};

TEST_F(GridKeysTest, TypingSearchesTheColumnTheTurkishWay)
{
    keys.setIncrementalSearch(true, 0);
    // On column 0 a typed i matches İNC-500 in row 1, not FRN-100.
    EXPECT_TRUE(type(QStringLiteral("i")));
    EXPECT_EQ(focus, qMakePair(1, 0)) << "i is the dotted capital İ";
    keys.resetSearch();
    EXPECT_TRUE(type(QStringLiteral("ıs")));
    EXPECT_EQ(focus, qMakePair(3, 0)) << "dotless ı is I; the detail row is skipped";
    EXPECT_TRUE(type(QStringLiteral("x"))) << "a letter is taken even when nothing matches";
    EXPECT_EQ(focus, qMakePair(3, 0));
    // The unmatched x is not added, so the search text stays ıs.
    EXPECT_EQ(keys.searchText(), QStringLiteral("ıs"));

    // Backspace searches again with one letter less; Escape ends the search and is left to the table.
    EXPECT_TRUE(type(QStringLiteral("ı")));
    EXPECT_EQ(focus, qMakePair(4, 0));
    // Backspace drops the last letter and searches again, landing back on ISK-400.
    EXPECT_TRUE(press(Qt::Key_Backspace, QStringLiteral("\b")));
    EXPECT_EQ(focus, qMakePair(3, 0));
    EXPECT_EQ(keys.searchText(), QStringLiteral("ıs"));
    EXPECT_FALSE(press(Qt::Key_Escape));
    EXPECT_EQ(keys.searchText(), QString());

    // A move the search did not make starts afresh; the search's own moves do not.
    type(QStringLiteral("f"));
    // Without this reset the next letter would extend f to fı, which no row starts with; after it,
    // ı alone finds row 3.
    keys.cellMoved();
    type(QStringLiteral("ı"));
    EXPECT_EQ(focus, qMakePair(3, 0));
}

TEST_F(GridKeysTest, SearchFollowsTheFocusedColumnAndLeavesEditsAndShortcutsAlone)
{
    // With no column given the search uses the focused cell's column, here 2, where ince finds
    // İnce conta.
    keys.setIncrementalSearch(true);
    focus = {0, 2};
    type(QStringLiteral("ince"));
    EXPECT_EQ(focus, qMakePair(1, 2));
    editableColumn = 2;
    EXPECT_FALSE(type(QStringLiteral("x"))) << "a letter on an editable cell starts an edit";
    editableColumn = -1;
    // A letter with Alt is left to the shortcuts.
    EXPECT_FALSE(press(Qt::Key_F, QStringLiteral("f"), Qt::AltModifier));
    EXPECT_FALSE(press(Qt::Key_unknown, QStringLiteral("f"), Qt::NoModifier, true)) << "the open editor has the keys";

    // Once search is off, a letter is refused and the focus stays.
    keys.setIncrementalSearch(false);
    EXPECT_FALSE(type(QStringLiteral("f")));
    EXPECT_EQ(focus, qMakePair(1, 2));
}

TEST_F(GridKeysTest, EnterMovesToTheNextVisibleCellWhenAskedAndIsReported)
{
    // Return is taken and reported even when it does not move the focus.
    EXPECT_TRUE(press(Qt::Key_Return));
    EXPECT_EQ(focus, qMakePair(0, 0));
    keys.setEnterMovesToNextCell(true);
    EXPECT_TRUE(press(Qt::Key_Enter));
    EXPECT_EQ(focus, qMakePair(0, 2)) << "the hidden column is skipped";
    focus = {1, 2};
    keys.enter(); // an edit ended with Enter
    EXPECT_EQ(focus, qMakePair(3, 0)) << "to the next data row's first cell";
    focus = {4, 2};
    keys.enter();
    EXPECT_EQ(focus, qMakePair(4, 2)) << "the last cell stays";
    // Four enters: the two key presses and the two enter calls, including the one that could not
    // move.
    EXPECT_EQ(enters, 4);
}

TEST_F(GridKeysTest, DeleteOnlyWhereAllowedAndCopy)
{
    // Delete is refused until deleting is allowed, and again while an editor is open, so only one
    // delete is counted.
    EXPECT_FALSE(press(Qt::Key_Delete));
    keys.setDeletingAllowed(true);
    EXPECT_TRUE(press(Qt::Key_Delete));
    EXPECT_FALSE(press(Qt::Key_Delete, QString(), Qt::NoModifier, true));
    EXPECT_EQ(deletes, 1);
    EXPECT_TRUE(press(Qt::Key_C, QStringLiteral("c"), Qt::ControlModifier));
    EXPECT_EQ(copies, 1);
}

} // namespace
