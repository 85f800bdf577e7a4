#pragma once

#include <QDialog>

class DataGrid;
class DataSource;

// "Fatura Detayları": the product lines of one domestic sales invoice, opened modally by the statement
// window's "Detaylar" button over its invoice lines, and destroyed when closed.
class TFatDetay : public QDialog
{
    Q_OBJECT
public:
    explicit TFatDetay(QWidget* parent = nullptr);

    // Binds the grid to the invoice lines and fits the columns to them.
    void setLines(DataSource* lines);
    DataGrid* grid() const { return m_grid; }

private:
    DataGrid* m_grid;
};
