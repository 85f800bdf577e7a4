/*
 * Maps a caught exception to the text the dealer sees and shows it through Dialogs::error. guarded
 * wraps an action so that any exception ends only that action.
 */
#include "toolkit/ErrorBox.h"

#include "platform/Failure.h"
#include "toolkit/Dialogs.h"

#include <new>
#include <system_error>

namespace ErrorBox {

QString textOf(std::exception_ptr error)
{
    try {
        // Catch order matters: std::system_error derives from std::runtime_error and must come
        // first, or its English what() would be shown. It and other standard exceptions are only
        // logged and get the general sentence.
        std::rethrow_exception(error);
    } catch (const Failure& e) {
        return e.text();
    } catch (const std::bad_alloc&) {
        return QStringLiteral("Bellek yetersiz; işlem tamamlanamadı.");
    } catch (const std::system_error& e) {
        // The library's own text is English and says nothing to a dealer.
        qWarning("%s", e.what());
    } catch (const std::runtime_error& e) {
        return QString::fromUtf8(e.what());
    } catch (const std::exception& e) {
        qWarning("%s", e.what());
    } catch (...) {
    }
    return QStringLiteral("Beklenmeyen bir hata oluştu.");
}

void show(std::exception_ptr error)
{
    if (!error)
        return;
    try {
        Dialogs::error(textOf(error));
    } catch (...) {
        // Nothing more can be shown.
    }
}

bool guarded(const std::function<void()>& action)
{
    try {
        action();
        return true;
    } catch (...) {
        show(std::current_exception());
        return false;
    }
}

} // namespace ErrorBox
