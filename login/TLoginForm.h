#pragma once

#include <QDialog>
#include <QStringList>

class QLabel;
class QProgressBar;

class TLoginForm : public QDialog
{
    Q_OBJECT
public:
    explicit TLoginForm(QWidget* parent = nullptr);

    // The settings page's lines, fetched once at creation; empty when the page could not be read.
    QStringList SettingsLines;

    // Creation: fetches the settings page.
    void FormCreate();
    // First activation: the start-up check (once per run).
    void FormActivate();

    QLabel* downloadNotice() const { return m_notice; }
    QProgressBar* downloadProgress() const { return m_progress; }

protected:
    bool event(QEvent* e) override;

private:
    QLabel* m_notice = nullptr;
    QProgressBar* m_progress = nullptr;
    bool m_activated = false;
};

extern TLoginForm* LoginForm;
