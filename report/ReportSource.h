#pragma once

#include <QString>
#include <QVariant>

class DataSet;

// The rows a report reads: in the data's own order, after its client-side filter.
class ReportSource
{
public:
    virtual ~ReportSource() = default;
    virtual int rowCount() const = 0;
    virtual int fieldIndex(const QString& name) const = 0; // -1 when unknown
    virtual QVariant value(int row, int field) const = 0;
    // Makes the row current, so that a detail source linked to this one follows it.
    virtual void select(int row) {}
};

// A dataset of the data layer as a report source. Selecting a row moves the dataset's current row, which
// re-queries any dataset linked to it as detail (link the detail and open it before the report runs, so it
// already holds the lines of the current row). The current row is put back when the source goes.
class DataSetSource : public ReportSource
{
public:
    explicit DataSetSource(DataSet* dataSet);
    ~DataSetSource() override;
    int rowCount() const override;
    int fieldIndex(const QString& name) const override;
    QVariant value(int row, int field) const override;
    void select(int row) override;

private:
    DataSet* m_ds;
    int m_savedRow;
};
