#pragma once

#include "grid/GridFilter.h"
#include "grid/GridModel.h"

#include <QDialog>

class QAction;
class QButtonGroup;
class QComboBox;
class QLabel;
class QListWidget;
class QPushButton;
class QRadioButton;
class QTreeWidget;

// Reads a value typed by the dealer for a field of the given kind; false when it is not one.
bool parseFilterValue(const QString& text, ValueKind kind, QVariant* value);
QString filterValueText(const QVariant& value); // the editable text of a value

// "Özel filtre": two conditions on one column joined by VE or VEYA, with "_" and "%" wildcards.
class CustomFilterDialog : public QDialog
{
    Q_OBJECT
public:
    CustomFilterDialog(const QString& field, const QString& caption, ValueKind kind,
                       std::vector<GridModel::DistinctValue> values, QWidget* parent = nullptr);

    // The operators offered, in the order of the operator lists.
    static QList<FilterOperator> offeredOperators();

    void setFilter(const FilterNode& node); // what the column's filter says now
    // Condition 0 or 1; for condition 1 std::nullopt leaves it unused.
    void setCondition(int which, std::optional<FilterOperator> op, const QString& value = QString());
    void setOr(bool useOr);
    // The filter the dialog describes; nullopt (and the reason) when a value is invalid.
    std::optional<FilterNode> result(QString* error = nullptr) const;

    void accept() override;

    QComboBox* operatorBox(int which) const { return m_ops[which]; }
    QComboBox* valueBox(int which) const { return m_values[which]; }

private:
    QVariant valueOf(int which, bool* ok) const;

    QString m_field;
    ValueKind m_kind;
    std::vector<GridModel::DistinctValue> m_distinct;
    QComboBox* m_ops[2];
    QComboBox* m_values[2];
    QRadioButton* m_and;
    QRadioButton* m_or;
};

// "Filtre hazırlayıcı": the whole filter as a tree of groups and conditions, saved to and read from .flt
// files.
class FilterBuilderDialog : public QDialog
{
    Q_OBJECT
public:
    struct Field {
        QString name;
        QString caption;
        ValueKind kind = ValueKind::Text;
    };

    FilterBuilderDialog(std::vector<Field> fields, const FilterNode& filter, QWidget* parent = nullptr);

    FilterNode filter() const { return m_root; }
    void setFilter(const FilterNode& filter);
    // The node at a path of child indices from the root (empty path: the root group).
    FilterNode* node(const std::vector<int>& path);
    void addCondition(const std::vector<int>& groupPath);
    void addGroup(const std::vector<int>& groupPath);
    void removeRow(const std::vector<int>& path);
    void clearAll();

    // The filter with every typed value checked; nullopt (and the reason) when one is invalid.
    std::optional<FilterNode> validated(QString* error = nullptr) const;

    QAction* openAction() const { return m_open; }
    QAction* saveAction() const { return m_save; }
    QPushButton* applyButton() const { return m_apply; }
    QPushButton* okButton() const { return m_ok; }
    QTreeWidget* tree() const { return m_tree; }

Q_SIGNALS:
    void applied(const FilterNode& filter);

private:
    void rebuild();
    void addRows(class QTreeWidgetItem* parent, FilterNode& node, std::vector<int> path);
    QWidget* groupRow(FilterNode& node, const std::vector<int>& path);
    QWidget* conditionRow(FilterNode& node, const std::vector<int>& path);
    void openFile();
    void saveFile();
    bool apply();

    std::vector<Field> m_fields;
    FilterNode m_root;
    QTreeWidget* m_tree;
    QAction* m_open;
    QAction* m_save;
    QPushButton* m_ok;
    QPushButton* m_apply;
};

// "Özelleştirme": the columns a grid offers for showing and hiding.
class ColumnChooser : public QDialog
{
    Q_OBJECT
public:
    explicit ColumnChooser(GridModel* model, QWidget* parent = nullptr);
    QListWidget* list() const { return m_list; }
    void reload();

Q_SIGNALS:
    void visibilityChanged(int column, bool visible);

private:
    GridModel* m_model;
    QListWidget* m_list;
};
