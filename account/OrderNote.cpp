#include "account/OrderNote.h"

#include "data/DataSet.h"
#include "data/TDM.h"
#include "platform/Failure.h"

namespace OrderNote {

QString goneText()
{
    return QStringLiteral("Notunuz kaydedilemedi: bu sipariş satırı artık bulunmuyor. Lütfen siparişlerinizi yeniden "
                          "açıp kontrol ediniz.");
}

QString reviewText()
{
    return QStringLiteral("Siparişiniz Şu Anda Merkezimiz Tarafından İnceleniyor. Lütfen Not Eklemeyi Daha Sonra "
                          "Deneyiniz.");
}

void ensureLinesOpen()
{
    DataSet* lines = DM->GetSiparisDt;
    if (lines->isOpen())
        return;
    DataSet* orders = DM->GetSiparis;
    lines->setParam(QStringLiteral("ID"), orders->isOpen() && orders->recNo() >= 0
                                              ? orders->fieldByName(QStringLiteral("ID")).value()
                                              : QVariant());
    lines->open();
}

QString current()
{
    DataSet* lines = DM->GetSiparisDt;
    if (!lines->isOpen() || lines->recNo() < 0)
        return QString();
    return lines->fieldByName(QStringLiteral("ACIKLAMA")).asString();
}

void save(const QString& text)
{
    DataSet* lines = DM->GetSiparisDt;
    if (!lines->isOpen() || lines->recNo() < 0)
        throw Failure(reviewText());
    bool gone = false;
    try {
        const QVariant id = lines->fieldByName(QStringLiteral("ID")).value();
        QString stored = text;
        stored.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(u'\n', QStringLiteral("\r\n"));

        DataSet update(QStringLiteral("OrderNoteUpdate"), DM->VelmData);
        update.setSql(QStringLiteral("UPDATE SIP_HAR SET ACIKLAMA=:AC WHERE ID=:ID"));
        update.setParam(QStringLiteral("AC"), stored);
        update.setParam(QStringLiteral("ID"), id.toInt());
        gone = update.execSql() == 0;

        // The grid shows the new note: the lines are read again, on the same line.
        lines->close();
        lines->open();
        const int key = lines->fieldIndex(QStringLiteral("ID"));
        for (int row = 0; row < lines->recordCount(); ++row)
            if (lines->value(row, key) == id)
                lines->moveTo(row);
    } catch (const Failure& e) {
        if (gone) // the update went through and stored nothing; only the re-reading failed
            throw Failure(goneText() + u'\n' + e.text());
        // The database's own text under the sentence, so the dealer (and the support line) sees why.
        throw Failure(reviewText() + u'\n' + e.text());
    } catch (...) {
        throw Failure(gone ? goneText() : reviewText());
    }
    // No row took the note: the line was removed meanwhile. The lines were read again, so the grid shows
    // what is left of the order.
    if (gone)
        throw Failure(goneText());
}

} // namespace OrderNote
