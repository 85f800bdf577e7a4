/*
 * Builds the menu a grid's header shows on right click and opens the column chooser that menu
 * leads to. The menu is rebuilt on every right click from the model's columns, so its check marks
 * reflect the current visibility. Its entries only emit signals and leave the work to the grid.
 * The chooser is made once, reused while it lives and reloaded each time it is shown. It deletes
 * itself on close, which nulls the guarded pointer, so the next call makes a new one.
 */
#include "grid/GridColumnMenu.h"

#include "grid/GridFilterDialogs.h"
#include "toolkit/ErrorBox.h"
#include "toolkit/GridTexts.h"

#include <QHeaderView>
#include <QMenu>

GridColumnMenu::GridColumnMenu(QWidget* host, GridModel* model, QHeaderView* header)
    : QObject(host)
    , m_host(host)
    , m_model(model)
    , m_header(header)
{
    // With CustomContextMenu the header emits customContextMenuRequested instead of showing a menu
    // of its own, and showMenu answers that signal.
    m_header->setContextMenuPolicy(Qt::CustomContextMenu);
    m_header->setToolTip(gridText(GridText::ColumnsQuickCustomizationHint));
    ErrorBox::connect(m_header, &QWidget::customContextMenuRequested, this, &GridColumnMenu::showMenu);
}

ColumnChooser* GridColumnMenu::showChooser()
{
    if (!m_chooser) {
        m_chooser = new ColumnChooser(m_model, m_host);
        m_chooser->setAttribute(Qt::WA_DeleteOnClose);
        connect(m_chooser.data(), &ColumnChooser::visibilityChanged, this, &GridColumnMenu::visibilityChosen);
    }
    m_chooser->reload();
    m_chooser->show();
    m_chooser->raise();
    return m_chooser;
}

void GridColumnMenu::reloadChooser()
{
    if (m_chooser)
        m_chooser->reload();
}

void GridColumnMenu::showMenu(const QPoint& pos)
{
    // The returned unique_ptr holds the menu only for the modal exec, so the menu is destroyed as
    // soon as the call returns.
    createMenu()->exec(m_header->mapToGlobal(pos));
}

std::unique_ptr<QMenu> GridColumnMenu::createMenu()
{
    auto owned = std::make_unique<QMenu>(m_host);
    QMenu& menu = *owned;
    const auto& columns = m_model->columns();
    for (int i = 0; i < columns.size(); ++i) {
        // Columns kept out of the chooser are left out of this menu too.
        if (!columns[i].offeredInChooser)
            continue;
        QAction* a = menu.addAction(columns[i].caption.isEmpty() ? columns[i].field : columns[i].caption);
        a->setCheckable(true);
        a->setChecked(columns[i].visible);
        // i is the model's column index, not the entry's position in the menu, because skipped
        // columns take no entry.
        ErrorBox::connect(a, &QAction::toggled, this, [this, i](bool on) { Q_EMIT visibilityChosen(i, on); });
    }
    menu.addSeparator();
    ErrorBox::connect(menu.addAction(gridText(GridText::CustomizationFormCaption)), &QAction::triggered, this,
                      &GridColumnMenu::showChooser);
    menu.addSeparator();
    QAction* copy = menu.addAction(QStringLiteral("Kopyala"));
    copy->setShortcut(QKeySequence::Copy); // shown only: the grid's table takes the key itself
    ErrorBox::connect(copy, &QAction::triggered, this, [this] { Q_EMIT copyChosen(); });
    // The export entry is added only when a callback is set and that callback returns true when
    // the menu is built.
    if (exportOffered && exportOffered()) {
        QAction* excel = menu.addAction(QStringLiteral("Excel'e Aktar"));
        ErrorBox::connect(excel, &QAction::triggered, this, [this] { Q_EMIT exportChosen(); });
    }
    return owned;
}
