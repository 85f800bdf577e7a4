/*
 * Sends every message, question, input and file dialog through one replaceable backend pointer,
 * which starts at a Qt implementation. That implementation builds each dialog on the stack and
 * runs it modally with Turkish button texts. It parents the dialog to the active modal widget,
 * else the active window, else the window given to setParentWindow. Filters written as
 * "Text|pattern" pairs are turned into Qt's filter form, and their extensions also drive the save
 * dialog's default suffix and the extension rules of saveFilePath. The application title and the
 * parent window live in function-local statics that the setters overwrite.
 */
#include "toolkit/Dialogs.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QInputDialog>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QStringList>

namespace {

// A QPointer clears itself when its widget is destroyed, so a parent window that closes later
// leaves null here rather than a dangling pointer.
QPointer<QWidget>& parentWindow()
{
    static QPointer<QWidget> parent;
    return parent;
}

// A modal dialog comes first so that a dialog opened from inside another sits over it. With no
// active window and no parent set, the result is null and the dialog is top-level.
QWidget* activeParent()
{
    if (QWidget* w = QApplication::activeModalWidget())
        return w;
    if (QWidget* w = QApplication::activeWindow())
        return w;
    return parentWindow().data();
}

QString& applicationTitleText()
{
    static QString title;
    return title;
}

// An empty caption falls back to the title; if setApplicationTitle was never called, the caption
// stays empty too.
QString titleOr(const QString& caption)
{
    return caption.isEmpty() ? applicationTitleText() : caption;
}

QMessageBox::Icon toQt(Dialogs::Icon icon)
{
    switch (icon) {
    case Dialogs::Icon::Information: return QMessageBox::Information;
    case Dialogs::Icon::Warning: return QMessageBox::Warning;
    case Dialogs::Icon::Error: return QMessageBox::Critical;
    case Dialogs::Icon::Question: return QMessageBox::Question;
    case Dialogs::Icon::None: break;
    }
    return QMessageBox::NoIcon;
}

// "Excel Dosyaları|*.xlsx|Tüm Dosyalar|*.*" -> "Excel Dosyaları (*.xlsx);;Tüm Dosyalar (*.*)"
QString qtFilter(const QString& filter)
{
    const QStringList parts = filter.split(u'|');
    QStringList out;
    // Patterns sit at odd indexes, and i + 1 < size drops a trailing text that has no pattern:
    // "A|*.a|B" gives "A (*.a)". Qt separates patterns with spaces, so "*.jpg;*.jpeg" becomes
    // "*.jpg *.jpeg".
    for (int i = 0; i + 1 < parts.size(); i += 2)
        out << parts[i] + QStringLiteral(" (") + QString(parts[i + 1]).replace(u';', u' ') + u')';
    return out.join(u";;");
}

// The extensions a filter offers, in order: "PNG|*.png|JPEG|*.jpg;*.jpeg" -> png, jpg, jpeg. "*.*" offers none.
QStringList filterSuffixes(const QString& filter)
{
    const QStringList parts = filter.split(u'|');
    QStringList out;
    for (int i = 1; i < parts.size(); i += 2)
        for (const QString& pattern : parts[i].split(u';', Qt::SkipEmptyParts)) {
            // mid(2) strips "*.". A pattern of "*.*" leaves "*" and a bare "*." leaves nothing,
            // and both are skipped. Suffixes are lowercased to match the lowercased comparison in
            // saveFilePath, and duplicates are kept.
            const QString suffix = pattern.trimmed().mid(2);
            if (pattern.trimmed().startsWith(QStringLiteral("*.")) && !suffix.isEmpty() && suffix != u"*")
                out << suffix.toLower();
        }
    return out;
}

class QtBackend final : public Dialogs::Backend
{
public:
    void message(const QString& text, const QString& caption, Dialogs::Icon icon) override
    {
        // NoButton keeps Qt's own standard buttons out, so only the Turkish button added below
        // appears.
        QMessageBox box(toQt(icon), titleOr(caption), text, QMessageBox::NoButton, activeParent());
        // Texts come from the database, the vendor's server and files too: shown as they are, never as markup.
        box.setTextFormat(Qt::PlainText);
        box.addButton(QStringLiteral("Tamam"), QMessageBox::AcceptRole);
        box.exec();
    }
    bool question(const QString& text, const QString& caption, Dialogs::Icon icon) override
    {
        QMessageBox box(toQt(icon), titleOr(caption), text, QMessageBox::NoButton, activeParent());
        box.setTextFormat(Qt::PlainText);
        QPushButton* yes = box.addButton(QStringLiteral("Evet"), QMessageBox::YesRole);
        QPushButton* no = box.addButton(QStringLiteral("Hayır"), QMessageBox::NoRole);
        box.setDefaultButton(yes);
        // Escape and closing the box both report Hayır, so anything but a click on Evet returns
        // false.
        box.setEscapeButton(no);
        box.exec();
        return box.clickedButton() == yes;
    }
    std::optional<QString> input(const QString& caption, const QString& prompt, const QString& value) override
    {
        QInputDialog dlg(activeParent());
        dlg.setWindowTitle(titleOr(caption));
        dlg.setLabelText(prompt);
        dlg.setTextValue(value);
        dlg.setOkButtonText(QStringLiteral("Tamam"));
        dlg.setCancelButtonText(QStringLiteral("İptal"));
        // Cancel gives nullopt while an accepted empty field gives an empty string, so callers can
        // tell the two apart.
        if (dlg.exec() != QDialog::Accepted)
            return std::nullopt;
        return dlg.textValue();
    }
    QString openFileName(const QString& caption, const QString& filter) override
    {
        return QFileDialog::getOpenFileName(activeParent(), titleOr(caption), QString(), qtFilter(filter));
    }
    QString saveFileName(const QString& caption, const QString& filter, const QString& suggested) override
    {
        // With the default suffix the dialog itself adds the extension to a bare name and asks before replacing
        // the file of that name, not only the one typed.
        QFileDialog dlg(activeParent(), titleOr(caption), suggested, qtFilter(filter));
        dlg.setAcceptMode(QFileDialog::AcceptSave);
        dlg.setFileMode(QFileDialog::AnyFile);
        const QStringList suffixes = filterSuffixes(filter);
        // The first extension the filter offers becomes the default, e.g. "xlsx" for
        // "Excel|*.xlsx".
        if (!suffixes.isEmpty())
            dlg.setDefaultSuffix(suffixes.first());
        if (!suggested.isEmpty())
            dlg.selectFile(suggested);
        if (dlg.exec() != QDialog::Accepted || dlg.selectedFiles().isEmpty())
            return QString();
        return dlg.selectedFiles().first();
    }
};

Dialogs::Backend& realBackend()
{
    static QtBackend qtBackend;
    return qtBackend;
}

Dialogs::Backend*& backend()
{
    // A reference to the pointer lets setBackend repoint every later call; it starts at the Qt
    // backend.
    static Dialogs::Backend* current = &realBackend();
    return current;
}

} // namespace

void Dialogs::setApplicationTitle(const QString& title)
{
    applicationTitleText() = title;
}

QString Dialogs::applicationTitle()
{
    return applicationTitleText();
}

void Dialogs::message(const QString& text, const QString& caption, Icon icon)
{
    backend()->message(text, caption, icon);
}

void Dialogs::error(const QString& text)
{
    // The empty caption is replaced with the application title by the Qt backend.
    backend()->message(text, QString(), Icon::Error);
}

bool Dialogs::question(const QString& text, const QString& caption, Icon icon)
{
    return backend()->question(text, caption, icon);
}

std::optional<QString> Dialogs::input(const QString& caption, const QString& prompt, const QString& value)
{
    return backend()->input(caption, prompt, value);
}

QString Dialogs::openFileName(const QString& caption, const QString& filter)
{
    return backend()->openFileName(caption, filter);
}

QString Dialogs::saveFileName(const QString& caption, const QString& filter, const QString& suggested)
{
    return backend()->saveFileName(caption, filter, suggested);
}

QString Dialogs::saveFilePath(const QString& caption, const QString& filter, const QString& suggested)
{
    // Built on whichever backend is set, so a test backend gets the same extension handling and
    // overwrite question.
    const QString chosen = saveFileName(caption, filter, suggested);
    const QStringList suffixes = filterSuffixes(filter);
    if (chosen.isEmpty() || suffixes.isEmpty())
        return chosen;
    const QFileInfo info(chosen);
    const QString suffix = info.suffix().toLower();
    if (!suffix.isEmpty() && suffixes.contains(suffix))
        return chosen;
    QString path = chosen;
    // A shortened extension of the format written (".xls" for ".xlsx") is the format the dealer meant: the
    // workbook gets the extension a spreadsheet program expects of its contents.
    bool shortened = false;
    for (const QString& s : suffixes)
        shortened = shortened || (!suffix.isEmpty() && s.startsWith(suffix));
    if (shortened)
        path.chop(suffix.size() + 1);
    path += u'.' + suffixes.first();
    // The dialog confirmed replacing only the name it returned, so the changed path is checked
    // here. Answering No gives an empty path, which callers read as cancelled.
    if (QFile::exists(path)
        && !question(QStringLiteral("%1 zaten var.\nDeğiştirmek istiyor musunuz?").arg(QDir::toNativeSeparators(path)),
                     caption.isEmpty() ? applicationTitle() : caption, Icon::Warning))
        return QString();
    return path;
}

void Dialogs::setBackend(Backend* b)
{
    // Null restores the Qt backend, so the pointer is never null.
    backend() = b ? b : &realBackend();
}

void Dialogs::setParentWindow(QWidget* parent)
{
    parentWindow() = parent;
}
