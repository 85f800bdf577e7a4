#pragma once

#include <QString>

// The password of this computer's B2B user row (`UserLogin`, KRV_B2BUSERS.PASSWORD). It is stored as a
// salted one-way hash (platform/PasswordHash); rows written before that hold the password radix-64 encoded
// (EncodeText64), and a row that never had a password holds nothing.
namespace UserPassword {

// Whether `typed` is the password `stored` holds, in any of its three forms.
bool matches(const QString& typed, const QString& stored);

enum class Change { TooShort, Declined, WrongCurrent, Mismatch, Changed };

// The dealer's request to change the password: checks the new password's length, asks for confirmation,
// checks the current password and the repetition, then posts the new password's hash into the `UserLogin`
// row. Shows the refusals and the success message. A failed post leaves the row as it was and throws.
Change change(const QString& current, const QString& newPassword, const QString& repeated);

} // namespace UserPassword
