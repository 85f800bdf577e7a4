#pragma once

#include <QObject>
#include <QTimer>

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

    // The step: open on the first row, else the next row, after the last the first; then the timer.
    void step();
    void previous();
    void next();

    // Starts the steps unless they run: the first one as soon as this thread is free, so that showing the
    // window does not wait for the pictures to be read.
    void startWorker();
    QTimer* timer() { return &m_timer; }
    void timerFired(); // the timer's slot: switch off, run the step

    bool hasPicture() const;
    QByteArray picture() const;
    QVariant currentId() const;     // REKLAM_MEDIA.ID
    QVariant currentStokId() const; // the advertised product

Q_SIGNALS:
    void pictureChanged();

private:
    std::unique_ptr<DataSet> m_media;
    QTimer m_timer;
};
