#pragma once

#include "toolkit/GlobalWindow.h"

#include <QTimer>
#include <functional>
#include <memory>

class DataGrid;
class QPushButton;
class Suggestions;

class TOneriSikayet;
extern TOneriSikayet* OneriSikayet;

// "Öneri ve Şikayet": the list of this computer's user's suggestions and complaints with the distributor's
// answers; writes new ones and shows one with its answer through the message dialog (`SO_Yaz`). Created
// once and shown modally from the main window. While it is on screen, and not while the dialog is open,
// the list is refreshed every minute.
class TOneriSikayet : public GlobalWindow<TOneriSikayet, OneriSikayet, QDialog>
{
    Q_OBJECT
public:
    static constexpr int RefreshMs = 60000;

    explicit TOneriSikayet(QWidget* parent = nullptr);
    ~TOneriSikayet() override;

    void FormShow() override;
    void cxButton1Click(); // "Yeni İleti"
    void cxButton2Click(); // "Cevap Görüntüle"
    void cxButton3Click(); // "Yenile"
    void Timer1Timer();

    Suggestions& suggestions() { return *m_suggestions; }
    DataGrid* grid() const { return m_grid; }
    QTimer* refreshTimer() { return &m_timer; }
    QPushButton* newButton() const { return m_new; }
    QPushButton* answerButton() const { return m_answer; }
    QPushButton* refreshButton() const { return m_refresh; }

    void done(int result) override;

protected:
    void hideEvent(QHideEvent* event) override;

private:
    void openList();
    // Shows the message dialog with the refresh stopped and runs `onOk` when it closed with OK.
    bool showDialog(const std::function<void()>& onOk);

    std::unique_ptr<Suggestions> m_suggestions;
    DataGrid* m_grid = nullptr;
    QPushButton* m_new = nullptr;
    QPushButton* m_answer = nullptr;
    QPushButton* m_refresh = nullptr;
    QTimer m_timer;
};
