#pragma once

#include "catalogue/SearchQuery.h"

#include <QWidget>

#include <memory>

class Connection;
class QComboBox;
class QPushButton;
class UpperCaseEdit;
class VehicleLists;

// The boxes of the detailed search: vehicle brand and model, OEM code, second code, maker code, product
// code and product name, and its "Arama" button. Choosing a brand lists its models.
class CriteriaPanel : public QWidget
{
    Q_OBJECT
public:
    explicit CriteriaPanel(Connection* connection, QWidget* parent = nullptr);
    ~CriteriaPanel() override;

    // Lists the brands anew, none chosen, and empties the model list.
    void fillBrands();
    // No brand, no model, empty boxes; the brand list stays.
    void clear();
    SearchQuery::Criteria criteria() const;

    QComboBox* brandList() const { return m_brand; }
    QComboBox* modelList() const { return m_model; }
    UpperCaseEdit* oemBox() const { return m_oem; }
    UpperCaseEdit* secondCodeBox() const { return m_second; }
    UpperCaseEdit* makerCodeBox() const { return m_maker; }
    UpperCaseEdit* productCodeBox() const { return m_code; }
    UpperCaseEdit* productNameBox() const { return m_name; }
    QPushButton* searchButton() const { return m_search; }

private:
    void brandChanged();
    void fillModels();
    QList<UpperCaseEdit*> boxes() const;

    std::unique_ptr<VehicleLists> m_lists;
    QComboBox* m_brand = nullptr;
    QComboBox* m_model = nullptr;
    UpperCaseEdit* m_oem = nullptr;
    UpperCaseEdit* m_second = nullptr;
    UpperCaseEdit* m_maker = nullptr;
    UpperCaseEdit* m_code = nullptr;
    UpperCaseEdit* m_name = nullptr;
    QPushButton* m_search = nullptr;
    // The model list is filled while events are processed (the progress stays on screen); these keep a
    // second fill from starting inside the first.
    bool m_fillingModels = false;
    bool m_refillModels = false;
};
