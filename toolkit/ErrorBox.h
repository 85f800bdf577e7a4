#pragma once

#include <QObject>
#include <QString>

#include <exception>
#include <functional>
#include <type_traits>
#include <utility>

// The one way a failure reaches the dealer. Every handler of every window runs guarded: a failure it does
// not catch ends that action, its text is shown in the error box (Dialogs::error), and the program goes on.
// A Failure shows its own text (the database's, the report writer's, the download's); any other exception
// its what(); anything else a general sentence.
namespace ErrorBox {

// The text the error box shows for a failure.
QString textOf(std::exception_ptr error);

// Shows the error box for a failure (the one in flight when called from a catch block).
void show(std::exception_ptr error = std::current_exception());

// Runs an action the way a handler runs: a failure goes to the error box. Returns false on failure.
bool guarded(const std::function<void()>& action);

namespace detail {
template <typename Receiver, typename Handler, typename... Args>
void invoke(Receiver* receiver, Handler& handler, Args&&... args)
{
    if constexpr (std::is_member_function_pointer_v<Handler>) {
        if constexpr (std::is_invocable_v<Handler, Receiver*, Args...>)
            std::invoke(handler, receiver, std::forward<Args>(args)...);
        else
            std::invoke(handler, receiver);
    } else {
        if constexpr (std::is_invocable_v<Handler, Args...>)
            std::invoke(handler, std::forward<Args>(args)...);
        else
            std::invoke(handler);
    }
}
} // namespace detail

// Connects a signal to a handler that runs guarded. The handler is a member function of the receiver or a
// callable; it takes all of the signal's arguments or none. The connection ends with the receiver.
template <typename Sender, typename Signal, typename Receiver, typename Handler>
QMetaObject::Connection connect(Sender* sender, Signal signal, Receiver* receiver, Handler handler,
                                Qt::ConnectionType type = Qt::AutoConnection)
{
    return QObject::connect(
        sender, signal, receiver,
        [receiver, handler](auto&&... args) mutable {
            guarded([&] { detail::invoke(receiver, handler, std::forward<decltype(args)>(args)...); });
        },
        type);
}

} // namespace ErrorBox
