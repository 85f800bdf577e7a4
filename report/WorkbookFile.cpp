/*
 * Owns the temporary file a workbook is streamed into, and moves it over the destination only once
 * libxlsxwriter has closed it without error. The constructor makes the temporary file beside the
 * destination and opens the workbook on it. commit() closes and renames it, and the destructor
 * removes whatever was not committed. Every failure is thrown as a ReportError built by
 * cannotWrite, giving the destination path and a reason from the system or from workbookReason.
 */
#include "report/WorkbookFile.h"

#include "platform/FileError.h"
#include "report/ReportError.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryFile>
#include <filesystem>
#include <xlsxwriter.h>

namespace report {

namespace {

// libxlsxwriter's error in the dealer's words.
QString workbookReason(lxw_error error)
{
    switch (error) {
    case LXW_ERROR_MEMORY_MALLOC_FAILED: return QStringLiteral("bellek yetersiz");
    case LXW_ERROR_CREATING_XLSX_FILE:
    case LXW_ERROR_CREATING_TMPFILE: return QStringLiteral("dosya oluşturulamadı (klasöre yazma izni olmayabilir)");
    case LXW_ERROR_READING_TMPFILE: return QStringLiteral("geçici dosya okunamadı");
    case LXW_ERROR_ZIP_FILE_OPERATION:
    case LXW_ERROR_ZIP_FILE_ADD:
    case LXW_ERROR_ZIP_CLOSE: return QStringLiteral("dosyaya yazılamadı (disk dolu olabilir)");
    // Errors without a sentence of their own carry the library's numeric code, so messages still
    // tell them apart.
    default: return QStringLiteral("çalışma kitabı yazılamadı (hata %1)").arg(int(error));
    }
}

} // namespace

QString cannotWrite(const QString& path, const QString& reason)
{
    // The dealer sees the path as the system writes it (with backslashes on Windows).
    return QStringLiteral("%1 dosyası yazılamıyor: %2").arg(QDir::toNativeSeparators(path), reason);
}

WorkbookFile::WorkbookFile(const QString& path)
    : m_path(path)
{
    const QFileInfo target(path);
    if (target.isDir())
        throw ReportError(cannotWrite(path, QStringLiteral("bu bir klasör")));
    {
        // The file goes in the destination's directory so the final rename stays on one volume.
        // The leading dot and random suffix keep its name apart from the destination's.
        QTemporaryFile temp(target.absolutePath() + QStringLiteral("/.") + target.fileName()
                            + QStringLiteral("-XXXXXX"));
        if (!temp.open())
            throw ReportError(cannotWrite(path, FileError::reason(temp)));
        // Keeps the file after the QTemporaryFile is destroyed at the end of this block; from here
        // on, commit and the destructor are responsible for it.
        temp.setAutoRemove(false);
        m_tempPath = temp.fileName();
    }
    lxw_workbook_options options{};
    options.constant_memory = LXW_TRUE;
    m_workbook = workbook_new_opt(QFile::encodeName(m_tempPath).constData(), &options);
    if (!m_workbook) {
        // The destructor does not run when the constructor throws, so the temporary file is
        // removed here.
        QFile::remove(m_tempPath);
        throw ReportError(cannotWrite(path, QStringLiteral("çalışma kitabı açılamadı")));
    }
}

WorkbookFile::~WorkbookFile()
{
    // m_workbook is null after commit, so a workbook is never closed twice.
    if (m_workbook)
        workbook_close(m_workbook);
    if (!m_committed)
        QFile::remove(m_tempPath);
}

void WorkbookFile::commit()
{
    const lxw_error error = workbook_close(m_workbook);
    // The pointer is cleared before the error check so the destructor never closes the workbook
    // again. A failed close or rename leaves m_committed false, and the destructor then removes
    // the temporary file.
    m_workbook = nullptr;
    if (error != LXW_NO_ERROR)
        throw ReportError(cannotWrite(m_path, workbookReason(error)));
    std::error_code ec;
    std::filesystem::rename(std::filesystem::path(m_tempPath.toStdU16String()),
                            std::filesystem::path(QFileInfo(m_path).absoluteFilePath().toStdU16String()), ec);
    if (ec)
        throw ReportError(cannotWrite(
            m_path,
            QStringLiteral("dosyanın yerine yazılamadı (başka bir programda açık ya da salt okunur olabilir)")));
    m_committed = true;
}

} // namespace report
