#pragma once

#include <QString>

// The note of an order line (`SIP_HAR.ACIKLAMA`), added through the line-note dialog.
namespace OrderNote {

// The text the dealer sees when a note cannot be stored, whatever the reason: the distributor may be
// reviewing the order (the ERP then refuses changes to it), or the note is longer than the column.
QString reviewText();

// The text the dealer sees when the line the note was written for no longer exists (the update found no
// row): the note is stored nowhere.
QString goneText();

// Opens the lines of the current order when they are not open.
void ensureLinesOpen();

// `ACIKLAMA` of the current line of `GetSiparisDt`; empty without a line.
QString current();

// Stores the note (line breaks as CR LF) on the current line and re-reads the lines, keeping that line
// current. Any failure throws a Failure with reviewText(), followed on its own line by the database's text
// when the database refused; the line then keeps its previous note. When the line no longer exists, the
// lines are read again and a Failure with goneText() is thrown.
void save(const QString& text);

} // namespace OrderNote
