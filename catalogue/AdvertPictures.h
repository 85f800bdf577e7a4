#pragma once

#include <QObject>
#include <QThread>
#include <QTimer>

#include <atomic>
#include <memory>

class Connection;
class DataSet;

// The search window's advertising pictures: the rows of REKLAM_MEDIA, one current at a time, moved on
// every ten seconds and by the previous/next buttons, both wrapping around.
class AdvertPictures : public QObject
{
    Q_OBJECT
public:
    static constexpr int IntervalMs = 10000;

    explicit AdvertPictures(Connection* connection, QObject* parent = nullptr);
    ~AdvertPictures() override;

    DataSet* media() const { return m_media.get(); } // `ReklamMedia`

    // The worker step: open on the first row, else the next row, after the last the first; then the timer.
    void step();
    void previous();
    void next();

    // Starts the worker thread, which hands the step to this object's thread and waits for it.
    void startWorker();
    bool isWorkerRunning() const { return m_worker && m_worker->isRunning(); }
    void waitForWorker(); // processes the handed-over step while waiting
    QTimer* timer() { return &m_timer; }
    void timerFired(); // the timer's slot: switch off, run the worker step again

    bool hasPicture() const;
    QByteArray picture() const;
    QVariant currentId() const; // REKLAM_MEDIA.ID
    QVariant currentStokId() const; // the advertised product

Q_SIGNALS:
    void pictureChanged();

private:
    std::unique_ptr<DataSet> m_media;
    QTimer m_timer;
    QThread* m_worker = nullptr;
    std::shared_ptr<std::atomic_bool> m_alive;
};
