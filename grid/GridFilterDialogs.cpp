/*
 * Provides the dialogs the grid uses to build filters: a two-condition custom filter for one
 * column, a tree-shaped filter builder, and a column chooser. Typed text becomes a value of the
 * field's ValueKind through parseFilterValue, and stored values are shown again through
 * filterValueText, whose formats are among those the parser reads. CustomFilterDialog turns its
 * two operator and value rows into one group joined by AND or OR. FilterBuilderDialog edits its
 * own FilterNode tree in m_root, finds nodes by index paths, and rebuilds every row after each
 * structural change; only a validated copy leaves it, through the applied signal or a .flt file.
 * ColumnChooser lists the model's chooser columns with check boxes and reports each toggle.
 */
#include "grid/GridFilterDialogs.h"

#include "toolkit/Dialogs.h"
#include "toolkit/ErrorBox.h"
#include "toolkit/GridTexts.h"
#include "toolkit/NumberFormat.h"

#include <QAction>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QLocale>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

// Reads typed text as a value of the given kind. It writes *value only when the text reads and
// returns whether it did, so callers can keep the raw text on failure.
bool parseFilterValue(const QString& raw, ValueKind kind, QVariant* value)
{
    const QString text = raw.trimmed();
    switch (kind) {
    // Text is the only kind kept untrimmed, so leading and trailing spaces stay part of a text
    // value.
    case ValueKind::Text: *value = raw; return true;
    case ValueKind::Number: {
        double d = 0;
        // The program's own decimal reader is tried first. The locale's reading, with its own
        // group and decimal signs, is the fallback.
        if (NumberFormat::parseDecimal(text, &d)) {
            *value = d;
            return true;
        }
        bool ok = false;
        d = QLocale().toDouble(text, &ok); // grouping as the dealer sees it
        if (ok)
            *value = d;
        return ok;
    }
    case ValueKind::Date: {
        // Forms with a time come first, so text shaped like dd.MM.yyyy HH:mm becomes a QDateTime.
        // Text with only a date fails both and falls through to the QDate forms below.
        for (const QString& format : {QStringLiteral("dd.MM.yyyy HH:mm:ss"), QStringLiteral("dd.MM.yyyy HH:mm")})
            if (const QDateTime dt = QDateTime::fromString(text, format); dt.isValid()) {
                *value = dt;
                return true;
            }
        // Day-first with leading zeros, then without them, then ISO order. The locale's short date
        // form is the last attempt.
        for (const QString& format :
             {QStringLiteral("dd.MM.yyyy"), QStringLiteral("d.M.yyyy"), QStringLiteral("yyyy-MM-dd")})
            if (const QDate d = QDate::fromString(text, format); d.isValid()) {
                *value = d;
                return true;
            }
        if (const QDate d = QLocale().toDate(text, QLocale::ShortFormat); d.isValid()) {
            *value = d;
            return true;
        }
        return false;
    }
    // Only "1", "0", "true" and "false" (in any case) read. Words such as "yes" fail and are
    // reported as invalid.
    case ValueKind::Boolean:
        if (text == u"1" || text.compare(QStringLiteral("true"), Qt::CaseInsensitive) == 0) {
            *value = true;
            return true;
        }
        if (text == u"0" || text.compare(QStringLiteral("false"), Qt::CaseInsensitive) == 0) {
            *value = false;
            return true;
        }
        return false;
    }
    // Reached only if kind holds a value outside the four enumerators.
    return false;
}

// Renders a stored filter value for an edit box. A null QVariant gives an empty string, so the
// edit shows its placeholder instead.
QString filterValueText(const QVariant& v)
{
    switch (v.typeId()) {
    case QMetaType::UnknownType: return QString();
    case QMetaType::Double: return NumberFormat::shortest(v.toDouble());
    case QMetaType::QDate: return v.toDate().toString(QStringLiteral("dd.MM.yyyy"));
    case QMetaType::QDateTime: {
        const QDateTime d = v.toDateTime();
        // A QDateTime at midnight is shown as a date only. Read back through parseFilterValue,
        // that text becomes a QDate, not a QDateTime.
        return d.time() == QTime(0, 0) ? d.toString(QStringLiteral("dd.MM.yyyy"))
                                       : d.toString(QStringLiteral("dd.MM.yyyy HH:mm:ss"));
    }
    // Booleans are shown as 1 or 0, which parseFilterValue reads back.
    case QMetaType::Bool: return v.toBool() ? QStringLiteral("1") : QStringLiteral("0");
    default: return v.toString();
    }
}

// ---------------------------------------------------------------- custom filter

CustomFilterDialog::CustomFilterDialog(const QString& field, const QString& caption, ValueKind kind,
                                       std::vector<GridModel::DistinctValue> values, QWidget* parent)
    : QDialog(parent)
    , m_field(field)
    , m_kind(kind)
    , m_distinct(std::move(values))
{
    // Builds two operator and value rows with AND and OR choices between them. The value boxes
    // list the texts of the column's distinct values but also take free text; NoInsert keeps typed
    // text out of the list.
    setWindowTitle(gridText(GridText::DialogCaption));
    auto* layout = new QVBoxLayout(this);
    auto* rows = new QLabel(gridText(GridText::DialogRows), this);
    QFont bold = rows->font();
    bold.setBold(true);
    rows->setFont(bold);
    layout->addWidget(rows);
    auto* columnName = new QLabel(caption, this);
    columnName->setContentsMargins(12, 0, 0, 0);
    layout->addWidget(columnName);

    auto* grid = new QGridLayout;
    QStringList valueTexts;
    valueTexts.reserve(qsizetype(m_distinct.size()));
    for (const auto& v : m_distinct)
        valueTexts << v.text;
    // Only the second row gets a leading blank item with data -1, meaning "no second condition".
    // The first row therefore always holds a real operator.
    for (int i = 0; i < 2; ++i) {
        m_ops[i] = new QComboBox(this);
        if (i == 1)
            m_ops[i]->addItem(QString(), -1); // no second condition
        for (FilterOperator op : offeredOperators())
            m_ops[i]->addItem(operatorText(op), int(op));
        m_values[i] = new QComboBox(this);
        m_values[i]->setEditable(true);
        m_values[i]->setInsertPolicy(QComboBox::NoInsert);
        m_values[i]->addItems(valueTexts);
        // Index -1 leaves the value empty instead of preselecting the first distinct value.
        m_values[i]->setCurrentIndex(-1);
        m_values[i]->setMinimumWidth(200);
        // The value box is disabled for the blank row (-1) and for operators that take no value,
        // such as IsNull.
        connect(m_ops[i], &QComboBox::currentIndexChanged, this, [this, i] {
            const int op = m_ops[i]->currentData().toInt();
            m_values[i]->setEnabled(op >= 0 && operatorArity(FilterOperator(op)) != 0);
        });
    }
    m_and = new QRadioButton(gridText(GridText::DialogOperationAnd), this);
    m_or = new QRadioButton(gridText(GridText::DialogOperationOr), this);
    m_and->setChecked(true);
    grid->addWidget(m_ops[0], 0, 0);
    grid->addWidget(m_values[0], 0, 1);
    auto* boolRow = new QHBoxLayout;
    boolRow->addWidget(m_and);
    boolRow->addWidget(m_or);
    boolRow->addStretch();
    grid->addLayout(boolRow, 1, 0, 1, 2);
    grid->addWidget(m_ops[1], 2, 0);
    grid->addWidget(m_values[1], 2, 1);
    layout->addLayout(grid);
    // The second row starts on its blank item. The handler above was connected after the items
    // were added, so it never ran for that start state, and the box must be disabled here.
    m_values[1]->setEnabled(false);

    // These hint lines explain the "_" and "%" wildcards used by the Like operators.
    const QString use = gridText(GridText::DialogUse);
    layout->addWidget(new QLabel(use + QStringLiteral(" _ ") + gridText(GridText::DialogSingleCharacter), this));
    layout->addWidget(new QLabel(use + QStringLiteral(" % ") + gridText(GridText::DialogCharactersSeries), this));

    auto* buttons = new QDialogButtonBox(this);
    buttons->addButton(gridText(GridText::ControlDialogActionOkCaption), QDialogButtonBox::AcceptRole);
    buttons->addButton(gridText(GridText::ControlDialogActionCancelCaption), QDialogButtonBox::RejectRole);
    ErrorBox::connect(buttons, &QDialogButtonBox::accepted, this, &CustomFilterDialog::accept);
    ErrorBox::connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
}

// Only these operators are offered here; Between, the list operators and the relative dates are
// left out. setFilter skips any condition that uses another operator.
QList<FilterOperator> CustomFilterDialog::offeredOperators()
{
    return {FilterOperator::Equal,         FilterOperator::NotEqual,       FilterOperator::Less,
            FilterOperator::LessEqual,     FilterOperator::Greater,        FilterOperator::GreaterEqual,
            FilterOperator::Like,          FilterOperator::NotLike,        FilterOperator::IsNull,
            FilterOperator::IsNotNull,     FilterOperator::BeginsWith,     FilterOperator::DoesNotBeginWith,
            FilterOperator::EndsWith,      FilterOperator::DoesNotEndWith, FilterOperator::Contains,
            FilterOperator::DoesNotContain};
}

// Picks the operator whose item data matches, using -1 for nullopt (the blank item, which only row
// 1 has). If no item matches, the current operator stays, but the value text is set either way.
void CustomFilterDialog::setCondition(int which, std::optional<FilterOperator> op, const QString& value)
{
    const int at = m_ops[which]->findData(op ? int(*op) : -1);
    if (at >= 0)
        m_ops[which]->setCurrentIndex(at);
    m_values[which]->setEditText(value);
}

void CustomFilterDialog::setOr(bool useOr)
{
    (useOr ? m_or : m_and)->setChecked(true);
}

// Loads at most the first two conditions, taken from a lone condition or from the group's direct
// children; nested groups are ignored. The OR choice is set only for a plain Or group, so NotAnd
// and NotOr show as AND.
void CustomFilterDialog::setFilter(const FilterNode& node)
{
    std::vector<const FilterNode*> conditions;
    if (!node.isGroup())
        conditions.push_back(&node);
    else
        for (const FilterNode& c : node.children)
            if (!c.isGroup())
                conditions.push_back(&c);
    setOr(node.isGroup() && node.boolOp == FilterBool::Or);
    for (int i = 0; i < 2 && i < int(conditions.size()); ++i) {
        const FilterNode* c = conditions[size_t(i)];
        // A skipped condition leaves row i as it was. The next condition goes to the next row and
        // does not move up into this one.
        if (!offeredOperators().contains(c->op))
            continue;
        QString text;
        // Only the first value is shown. When it equals a distinct value, that value's display
        // text is used instead, and the last match wins.
        if (!c->values.isEmpty()) {
            text = filterValueText(c->values.front());
            for (const auto& d : m_distinct)
                if (d.value == c->values.front())
                    text = d.text;
        }
        setCondition(i, c->op, text);
    }
}

// Returns the value for one row. *ok stays true for operators that take no value and for text
// operators, whose typed text is kept as it is. Text matching a distinct value gives back that
// value's raw value exactly; anything else is parsed by the column's kind.
QVariant CustomFilterDialog::valueOf(int which, bool* ok) const
{
    const FilterOperator op = FilterOperator(m_ops[which]->currentData().toInt());
    const QString text = m_values[which]->currentText();
    *ok = true;
    if (operatorArity(op) == 0)
        return QVariant();
    if (isTextOperator(op))
        return text; // wildcards and parts of the text as typed
    for (const auto& d : m_distinct)
        if (d.text == text)
            return d.value;
    QVariant v;
    *ok = parseFilterValue(text, m_kind, &v);
    return v;
}

// Builds a group of zero, one or two conditions on m_field; an unset second row is skipped. A
// single condition is still wrapped in a group. On an unreadable value it returns nullopt and
// fills *error when given.
std::optional<FilterNode> CustomFilterDialog::result(QString* error) const
{
    std::vector<FilterNode> conditions;
    for (int i = 0; i < 2; ++i) {
        const int op = m_ops[i]->currentData().toInt();
        if (op < 0)
            continue;
        bool ok = false;
        const QVariant v = valueOf(i, &ok);
        if (!ok) {
            if (error)
                *error = gridText(GridText::DialogInvalidValue);
            return std::nullopt;
        }
        const FilterOperator fop = FilterOperator(op);
        conditions.push_back(
            FilterNode::condition(m_field, fop, operatorArity(fop) == 0 ? QVariantList() : QVariantList{v}));
    }
    return FilterNode::group(m_or->isChecked() ? FilterBool::Or : FilterBool::And, std::move(conditions));
}

// An invalid value shows an error and keeps the dialog open, so the user can correct it.
void CustomFilterDialog::accept()
{
    QString error;
    if (!result(&error)) {
        Dialogs::error(error);
        return;
    }
    QDialog::accept();
}

// ---------------------------------------------------------------- filter builder

FilterBuilderDialog::FilterBuilderDialog(std::vector<Field> fields, const FilterNode& filter, QWidget* parent)
    : QDialog(parent)
    , m_fields(std::move(fields))
{
    // Builds the tree view and an add button that appends a condition to the root. It also adds
    // open and save actions and the OK, Cancel and Apply buttons.
    setWindowTitle(gridText(GridText::ControlDialogCaption));
    resize(620, 380);
    auto* layout = new QVBoxLayout(this);
    m_tree = new QTreeWidget(this);
    m_tree->setHeaderHidden(true);
    m_tree->setColumnCount(1);
    m_tree->setRootIsDecorated(false);
    m_tree->setIndentation(24);
    m_tree->setSelectionMode(QAbstractItemView::NoSelection);
    layout->addWidget(m_tree, 1);

    auto* footer = new QHBoxLayout;
    auto* add = new QToolButton(this);
    add->setText(QStringLiteral("..."));
    ErrorBox::connect(add, &QToolButton::clicked, this, [this] { addCondition({}); });
    footer->addWidget(add);
    footer->addWidget(new QLabel(gridText(GridText::FooterAddCondition), this));
    footer->addStretch();
    layout->addLayout(footer);

    m_open = new QAction(gridText(GridText::ControlDialogActionOpenCaption), this);
    m_save = new QAction(gridText(GridText::ControlDialogActionSaveCaption), this);
    ErrorBox::connect(m_open, &QAction::triggered, this, &FilterBuilderDialog::openFile);
    ErrorBox::connect(m_save, &QAction::triggered, this, &FilterBuilderDialog::saveFile);
    auto* buttons = new QHBoxLayout;
    auto* openButton = new QToolButton(this);
    openButton->setDefaultAction(m_open);
    auto* saveButton = new QToolButton(this);
    saveButton->setDefaultAction(m_save);
    buttons->addWidget(openButton);
    buttons->addWidget(saveButton);
    buttons->addStretch();
    m_ok = new QPushButton(gridText(GridText::ControlDialogActionOkCaption), this);
    auto* cancel = new QPushButton(gridText(GridText::ControlDialogActionCancelCaption), this);
    m_apply = new QPushButton(gridText(GridText::ControlDialogActionApplyCaption), this);
    m_ok->setDefault(true);
    // OK closes the dialog only when apply succeeded. Apply emits the filter but leaves the dialog
    // open.
    ErrorBox::connect(m_ok, &QPushButton::clicked, this, [this] {
        if (apply())
            QDialog::accept();
    });
    ErrorBox::connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    ErrorBox::connect(m_apply, &QPushButton::clicked, this, &FilterBuilderDialog::apply);
    buttons->addWidget(m_ok);
    buttons->addWidget(cancel);
    buttons->addWidget(m_apply);
    layout->addLayout(buttons);

    // Runs last because rebuild fills m_tree, which must already exist.
    setFilter(filter);
}

void FilterBuilderDialog::setFilter(const FilterNode& filter)
{
    // The root is always a group. A lone condition is wrapped in an AND group, so every path
    // starts at a group.
    m_root = filter.isGroup() ? filter : FilterNode::group(FilterBool::And, {filter});
    rebuild();
}

// Follows a path of child indices from the root; an empty path is the root itself. For example,
// {1, 0} is the first child of the root's second child. It returns nullptr if any step leaves a
// group or goes out of range.
FilterNode* FilterBuilderDialog::node(const std::vector<int>& path)
{
    FilterNode* n = &m_root;
    for (int i : path) {
        if (!n->isGroup() || i < 0 || i >= int(n->children.size()))
            return nullptr;
        n = &n->children[size_t(i)];
    }
    return n;
}

void FilterBuilderDialog::addCondition(const std::vector<int>& groupPath)
{
    // A new condition uses the first field, Equal and one null value. Nothing is added when there
    // are no fields.
    FilterNode* g = node(groupPath);
    if (!g || !g->isGroup() || m_fields.empty())
        return;
    const Field& f = m_fields.front();
    g->children.push_back(FilterNode::condition(f.name, FilterOperator::Equal, {QVariant()}));
    rebuild();
}

void FilterBuilderDialog::addGroup(const std::vector<int>& groupPath)
{
    FilterNode* g = node(groupPath);
    if (!g || !g->isGroup())
        return;
    g->children.push_back(FilterNode::group(FilterBool::And));
    rebuild();
}

void FilterBuilderDialog::removeRow(const std::vector<int>& path)
{
    // The root has an empty path and is never removed.
    if (path.empty())
        return;
    std::vector<int> parentPath(path.begin(), path.end() - 1);
    FilterNode* g = node(parentPath);
    if (g && path.back() < int(g->children.size()))
        g->children.erase(g->children.begin() + path.back());
    rebuild();
}

void FilterBuilderDialog::clearAll()
{
    m_root = FilterNode::group(FilterBool::And);
    rebuild();
}

// Every row is rebuilt from m_root after each structural change. Rows hold index paths rather than
// node pointers, because growing a children vector moves its nodes and would leave stored pointers
// dangling.
void FilterBuilderDialog::rebuild()
{
    m_tree->clear();
    addRows(nullptr, m_root, {});
    m_tree->expandAll();
}

// Adds one tree item per node, depth first. The path is taken by value, so each child gets its own
// extended copy.
void FilterBuilderDialog::addRows(QTreeWidgetItem* parent, FilterNode& n, std::vector<int> path)
{
    auto* item = parent ? new QTreeWidgetItem(parent) : new QTreeWidgetItem(m_tree);
    m_tree->setItemWidget(item, 0, n.isGroup() ? groupRow(n, path) : conditionRow(n, path));
    if (!n.isGroup())
        return;
    for (int i = 0; i < int(n.children.size()); ++i) {
        std::vector<int> child = path;
        child.push_back(i);
        addRows(item, n.children[size_t(i)], child);
    }
}

QWidget* FilterBuilderDialog::groupRow(FilterNode& n, const std::vector<int>& path)
{
    auto* row = new QWidget;
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 1, 0, 1);
    // Only the root row gets the extra button, whose menu can add at the root or clear the whole
    // tree.
    if (path.empty()) {
        auto* rootButton = new QToolButton(row);
        rootButton->setText(gridText(GridText::RootButtonCaption));
        rootButton->setPopupMode(QToolButton::InstantPopup);
        auto* menu = new QMenu(rootButton);
        ErrorBox::connect(menu->addAction(gridText(GridText::AddCondition)), &QAction::triggered, this,
                          [this] { addCondition({}); });
        ErrorBox::connect(menu->addAction(gridText(GridText::AddGroup)), &QAction::triggered, this,
                          [this] { addGroup({}); });
        ErrorBox::connect(menu->addAction(gridText(GridText::ClearAll)), &QAction::triggered, this,
                          [this] { clearAll(); });
        rootButton->setMenu(menu);
        layout->addWidget(rootButton);
    }
    auto* boolButton = new QToolButton(row);
    boolButton->setText(boolText(n.boolOp));
    boolButton->setPopupMode(QToolButton::InstantPopup);
    auto* menu = new QMenu(boolButton);
    for (FilterBool op : {FilterBool::And, FilterBool::Or, FilterBool::NotAnd, FilterBool::NotOr})
        ErrorBox::connect(menu->addAction(boolText(op)), &QAction::triggered, this, [this, path, op] {
            if (FilterNode* g = node(path))
                g->boolOp = op;
            rebuild();
        });
    menu->addSeparator();
    ErrorBox::connect(menu->addAction(gridText(GridText::AddCondition)), &QAction::triggered, this,
                      [this, path] { addCondition(path); });
    ErrorBox::connect(menu->addAction(gridText(GridText::AddGroup)), &QAction::triggered, this,
                      [this, path] { addGroup(path); });
    // Groups below the root can be removed; the root cannot.
    if (!path.empty())
        ErrorBox::connect(menu->addAction(gridText(GridText::RemoveRow)), &QAction::triggered, this,
                          [this, path] { removeRow(path); });
    boolButton->setMenu(menu);
    layout->addWidget(boolButton);
    layout->addWidget(new QLabel(path.empty()
                                     ? gridText(GridText::RootGroupCaption) + u' ' + gridText(GridText::GroupCaption)
                                     : gridText(GridText::GroupCaption),
                                 row));
    layout->addStretch();
    return row;
}

QWidget* FilterBuilderDialog::conditionRow(FilterNode& n, const std::vector<int>& path)
{
    auto* row = new QWidget;
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 1, 0, 1);
    auto* remove = new QToolButton(row);
    remove->setText(QStringLiteral("×"));
    remove->setToolTip(gridText(GridText::RemoveRow).remove(u'&'));
    ErrorBox::connect(remove, &QToolButton::clicked, this, [this, path] { removeRow(path); });
    layout->addWidget(remove);

    auto* fieldBox = new QComboBox(row);
    // kind stays Text when the node's field matches no entry in m_fields. Names are compared
    // case-insensitively and the last match wins.
    ValueKind kind = ValueKind::Text;
    for (const Field& f : m_fields) {
        fieldBox->addItem(f.caption, f.name);
        if (f.name.compare(n.field, Qt::CaseInsensitive) == 0) {
            fieldBox->setCurrentIndex(fieldBox->count() - 1);
            kind = f.kind;
        }
    }
    ErrorBox::connect(fieldBox, &QComboBox::currentIndexChanged, this, [this, path, fieldBox] {
        if (FilterNode* c = node(path)) {
            c->field = fieldBox->currentData().toString();
            // Changing the field resets the values to one null, since the old value may not suit
            // the new field's kind. The operator is kept.
            c->values = {QVariant()};
        }
        rebuild();
    });
    layout->addWidget(fieldBox);

    auto* opBox = new QComboBox(row);
    // Walks every operator by number up to DoesNotContain, the last enumerator. Date operators are
    // listed only for date fields.
    for (int i = 0; i <= int(FilterOperator::DoesNotContain); ++i) {
        const FilterOperator op = FilterOperator(i);
        if (kind != ValueKind::Date && isDateOperator(op))
            continue;
        opBox->addItem(operatorText(op), i);
    }
    opBox->setCurrentIndex(opBox->findData(int(n.op)));
    ErrorBox::connect(opBox, &QComboBox::currentIndexChanged, this, [this, path, opBox] {
        if (FilterNode* c = node(path)) {
            c->op = FilterOperator(opBox->currentData().toInt());
            // Resizes the values to the operator's arity. Going from Equal with {v} to Between
            // gives {v, null}; going to IsNull (arity 0) empties the list; for a list operator
            // (-1) the values are kept as they are.
            const int arity = operatorArity(c->op);
            while (arity > 0 && c->values.size() < arity)
                c->values << QVariant();
            if (arity >= 0)
                c->values = c->values.mid(0, arity);
        }
        rebuild();
    });
    layout->addWidget(opBox);

    const int arity = operatorArity(n.op);
    // Makes one edit for the value at index. It is captured by reference and used only while this
    // row is being built.
    auto valueEdit = [&](int index) {
        auto* edit = new QLineEdit(row);
        edit->setPlaceholderText(gridText(GridText::ControlNullString));
        if (index < n.values.size())
            edit->setText(filterValueText(n.values[index]));
        // Typing updates the node directly without a rebuild, so the edit keeps focus. Missing
        // slots are first filled with nulls.
        ErrorBox::connect(edit, &QLineEdit::textChanged, this, [this, path, index, kind](const QString& text) {
            FilterNode* c = node(path);
            if (!c)
                return;
            while (c->values.size() <= index)
                c->values << QVariant();
            QVariant v;
            // A value that does not read yet stays as typed; validated() reports it.
            c->values[index] = text.isEmpty()                                               ? QVariant()
                               : isTextOperator(c->op) || !parseFilterValue(text, kind, &v) ? QVariant(text)
                                                                                            : v;
        });
        layout->addWidget(edit, 1);
    };
    if (arity == 1) {
        valueEdit(0);
    } else if (arity == 2) {
        valueEdit(0);
        layout->addWidget(new QLabel(gridText(GridText::AndCaption), row));
        valueEdit(1);
    } else if (arity < 0) {
        // a list: values separated by ";"
        auto* edit = new QLineEdit(row);
        edit->setPlaceholderText(gridText(GridText::ControlNullString));
        QStringList texts;
        for (const QVariant& v : n.values)
            texts << filterValueText(v);
        edit->setText(texts.join(u';'));
        ErrorBox::connect(edit, &QLineEdit::textChanged, this, [this, path, kind](const QString& text) {
            if (FilterNode* c = node(path)) {
                c->values.clear();
                // Empty parts are skipped, so "a;;b" gives two values. Each part is parsed by the
                // field's kind or kept as text; text parts keep their spaces, because
                // parseFilterValue does not trim Text.
                for (const QString& part : text.split(u';', Qt::SkipEmptyParts)) {
                    QVariant v;
                    c->values << (parseFilterValue(part, kind, &v) ? v : QVariant(part));
                }
            }
        });
        layout->addWidget(edit, 1);
    } else {
        // Operators that take no value get no edit, only a stretch.
        layout->addStretch(1);
    }
    return row;
}

std::optional<FilterNode> FilterBuilderDialog::validated(QString* error) const
{
    // Works on a copy, so m_root keeps what the user typed even when validation fails.
    FilterNode copy = m_root;
    bool ok = true;
    std::function<void(FilterNode&)> check = [&](FilterNode& n) {
        if (n.isGroup()) {
            for (FilterNode& c : n.children)
                check(c);
            return;
        }
        ValueKind kind = ValueKind::Text;
        for (const Field& f : m_fields)
            if (f.name.compare(n.field, Qt::CaseInsensitive) == 0)
                kind = f.kind;
        // Values of text fields and of text operators need no parsing and are left as typed.
        if (isTextOperator(n.op) || kind == ValueKind::Text)
            return;
        for (QVariant& v : n.values) {
            // Only values still held as strings are parsed; nulls and values already typed pass
            // unchanged. A single unreadable value rejects the whole tree.
            if (v.typeId() != QMetaType::QString)
                continue;
            QVariant typed;
            if (parseFilterValue(v.toString(), kind, &typed))
                v = typed;
            else
                ok = false;
        }
    };
    check(copy);
    if (!ok) {
        if (error)
            *error = gridText(GridText::DialogInvalidValue);
        return std::nullopt;
    }
    return copy;
}

// Returns false after showing the error, so the OK button leaves the dialog open.
bool FilterBuilderDialog::apply()
{
    QString error;
    const auto f = validated(&error);
    if (!f) {
        Dialogs::error(error);
        return false;
    }
    Q_EMIT applied(*f);
    return true;
}

void FilterBuilderDialog::openFile()
{
    const QString path = Dialogs::openFileName(gridText(GridText::ControlDialogOpenDialogCaption),
                                               gridText(GridText::ControlDialogFileFilter));
    if (path.isEmpty())
        return;
    try {
        // setFilter runs only after loadFilterFile returns, so a failed load leaves the current
        // tree untouched.
        setFilter(loadFilterFile(path));
    } catch (const std::exception&) {
        // Any std::exception from loading gives the same general error.
        Dialogs::error(gridText(GridText::ErrorBuilding));
    }
}

void FilterBuilderDialog::saveFile()
{
    // An empty path means the user cancelled.
    const QString path =
        Dialogs::saveFileName(gridText(GridText::ControlDialogSaveDialogCaption),
                              gridText(GridText::ControlDialogFileFilter), gridText(GridText::ControlDialogNewFile));
    if (path.isEmpty())
        return;
    QString error;
    // The tree is validated first, so the file holds typed values rather than raw text.
    const auto f = validated(&error);
    if (!f) {
        Dialogs::error(error);
        return;
    }
    ErrorBox::guarded([&] { saveFilterFile(path, *f); });
}

// ---------------------------------------------------------------- column chooser

ColumnChooser::ColumnChooser(GridModel* model, QWidget* parent)
    : QDialog(parent, Qt::Tool)
    , m_model(model)
{
    // Opens as a tool window with one tab that lists the columns as check boxes.
    setWindowTitle(gridText(GridText::CustomizationFormCaption));
    auto* layout = new QVBoxLayout(this);
    auto* tabs = new QTabWidget(this);
    m_list = new QListWidget(tabs);
    tabs->addTab(m_list, gridText(GridText::CustomizationFormColumnsPageCaption));
    layout->addWidget(tabs);
    // UserRole holds the column's index in the model's full column list. List rows and model
    // columns differ, because columns not offered in the chooser are skipped.
    connect(m_list, &QListWidget::itemChanged, this, [this](QListWidgetItem* item) {
        Q_EMIT visibilityChanged(item->data(Qt::UserRole).toInt(), item->checkState() == Qt::Checked);
    });
    reload();
    resize(220, 300);
}

void ColumnChooser::reload()
{
    // Blocks signals while refilling, so setting each item's check state does not emit
    // visibilityChanged.
    const QSignalBlocker block(m_list);
    m_list->clear();
    const auto& columns = m_model->columns();
    for (int i = 0; i < columns.size(); ++i) {
        const GridColumn& c = columns[i];
        if (!c.offeredInChooser)
            continue;
        // A column with no caption is listed under its field name.
        auto* item = new QListWidgetItem(c.caption.isEmpty() ? c.field : c.caption, m_list);
        item->setData(Qt::UserRole, i);
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable);
        item->setCheckState(c.visible ? Qt::Checked : Qt::Unchecked);
    }
}
