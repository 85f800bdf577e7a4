/*
 * Reports export progress through a replaceable ExportProgress: a function-local DialogProgress is
 * the default and setCurrent swaps in another. ExportProgressTracker starts the current progress
 * only once more than QuietPages pages are done, passes the rows done on every later page and
 * finishes it on destruction only if it was started, so short exports show nothing.
 */
#include "report/ExportProgress.h"

#include <QApplication>
#include <QPointer>
#include <QProgressDialog>

namespace {

class DialogProgress : public ExportProgress
{
public:
    void start(const QString& label, int maximum) override
    {
        QWidget* owner = QApplication::activeWindow();
        // Qt shows a busy indicator for a 0 to 0 range; a maximum of at least 1 keeps a measured
        // bar.
        m_dialog = new QProgressDialog(label, QStringLiteral("İptal"), 0, std::max(maximum, 1), owner);
        // Named after the window whose work it shows (a quick order's look-up is no report).
        m_dialog->setWindowTitle(owner && !owner->windowTitle().isEmpty() ? owner->windowTitle()
                                                                          : QStringLiteral("Rapor"));
        m_dialog->setWindowModality(Qt::ApplicationModal);
        // The dialog appears at once instead of after Qt's usual delay.
        m_dialog->setMinimumDuration(0);
        // With these off, the dialog stays shown and keeps its value until finish, even at the
        // maximum.
        m_dialog->setAutoClose(false);
        m_dialog->setAutoReset(false);
        m_dialog->setValue(0);
        m_dialog->show();
    }
    bool update(int value) override
    {
        // Before start, or once the dialog is gone, an update means carry on.
        if (!m_dialog)
            return true;
        m_dialog->setValue(value);
        // Processing events here lets painting and the cancel click through while the export runs
        // on this thread.
        QCoreApplication::processEvents();
        return !m_dialog->wasCanceled();
    }
    // QPointer turns null once the dialog is deleted, so later updates return true and a second
    // finish deletes nothing.
    void finish() override { delete m_dialog.data(); }

private:
    QPointer<QProgressDialog> m_dialog;
};

ExportProgress* g_progress = nullptr;

} // namespace

ExportProgress& ExportProgress::current()
{
    static DialogProgress dialog;
    // The dialog object is built on first use and lives to program end; a progress set through
    // setCurrent is used while non-null and is not owned here.
    return g_progress ? *g_progress : dialog;
}

void ExportProgress::setCurrent(ExportProgress* progress)
{
    g_progress = progress;
}

ExportProgressTracker::ExportProgressTracker(const QString& label, int rows)
    : m_label(label)
    , m_rows(rows)
{
}

ExportProgressTracker::~ExportProgressTracker()
{
    if (m_started)
        ExportProgress::current().finish();
}

bool ExportProgressTracker::pageDone(int pages, int rowsDone)
{
    if (!m_started) {
        // With QuietPages 3, pages 1 to 3 return true at once and page 4 shows the progress.
        if (pages <= QuietPages)
            return true;
        m_started = true;
        // The maximum is the row count given at construction, the value the rows done so far.
        ExportProgress::current().start(m_label, m_rows);
    }
    return ExportProgress::current().update(rowsDone);
}
