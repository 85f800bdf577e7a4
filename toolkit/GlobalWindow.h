#pragma once

#include "toolkit/ErrorBox.h"

#include <QDialog>
#include <QShowEvent>
#include <QWidget>

#include <type_traits>
#include <utility>

// A window reached through one global instance (`TFooForm* FooForm`), as every window of the client is:
//
//     class TFooForm;
//     extern TFooForm* FooForm;
//     class TFooForm : public GlobalWindow<TFooForm, FooForm, QDialog> { ... void FormShow() override; };
//
// The global names the window while it lives: create() replaces the one before (destroying it), destroy()
// and the window's own destruction clear it. Every show the program makes (not the window system's, such as
// restoring a minimised window) runs FormShow the way a handler runs: a failure is shown in the error box and
// the window stays. Code that opens the window asks for the global instance, which may be null (a test builds
// one window alone): showModal() and showInFront() then do nothing.
template <typename Form, Form*& Global, typename Base>
class GlobalWindow : public Base
{
public:
    using Base::Base;

    ~GlobalWindow() override
    {
        if (Global && static_cast<GlobalWindow*>(Global) == this)
            Global = nullptr;
    }

    // Destroys the current instance, if any, and makes a new one the global instance. The arguments are
    // taken before the old instance goes: none may point into it.
    template <typename... Args>
    static Form* create(Args&&... args)
    {
        destroy();
        Global = new Form(std::forward<Args>(args)...);
        return Global;
    }

    static void destroy()
    {
        Form* old = Global;
        Global = nullptr;
        delete old;
    }

    // Runs the global instance modally; Rejected without one.
    static int showModal() requires std::is_base_of_v<QDialog, Base>
    {
        return Global ? Global->exec() : int(QDialog::Rejected);
    }

    // Shows the global instance in front of the others, without taking the focus from the window that has it.
    static void showInFront()
    {
        if (!Global)
            return;
        Global->show();
        Global->raise();
    }

protected:
    // The window's work when the program shows it.
    virtual void FormShow() {}

    void showEvent(QShowEvent* event) override
    {
        Base::showEvent(event);
        if (!event->spontaneous())
            ErrorBox::guarded([this] { FormShow(); });
    }
};
