#pragma once

#include <QString>

struct lxw_workbook;

namespace report {

// An .xlsx workbook written in constant-memory mode (rows go to disk as they are written) into a temporary
// file beside its destination. commit() closes it and renames it over the destination; a workbook not
// committed (cancelled, failed) leaves nothing behind. Failures throw ReportError naming the destination.
class WorkbookFile
{
public:
    explicit WorkbookFile(const QString& path);
    ~WorkbookFile();
    WorkbookFile(const WorkbookFile&) = delete;
    WorkbookFile& operator=(const WorkbookFile&) = delete;

    lxw_workbook* workbook() const { return m_workbook; }
    void commit();

private:
    QString m_path;
    // The temporary file, made and closed before the workbook writes into it: Windows renames no file a
    // handle is still open on, and QTemporaryFile keeps its handle until it is destroyed.
    QString m_tempPath;
    bool m_committed = false;
    lxw_workbook* m_workbook = nullptr;
};

// "<path> dosyası yazılamıyor: <reason>"
QString cannotWrite(const QString& path, const QString& reason);

} // namespace report
