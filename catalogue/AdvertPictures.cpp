#include "catalogue/AdvertPictures.h"

#include "data/DataSet.h"
#include "toolkit/ErrorBox.h"

#include <QCoreApplication>

AdvertPictures::AdvertPictures(Connection* connection, QObject* parent)
    : QObject(parent)
    , m_media(std::make_unique<DataSet>(QStringLiteral("ReklamMedia"), connection))
    , m_alive(std::make_shared<std::atomic_bool>(true))
{
    m_media->setSql(QStringLiteral("select * FROM REKLAM_MEDIA"));
    m_timer.setInterval(IntervalMs);
    m_timer.setSingleShot(false);
    connect(&m_timer, &QTimer::timeout, this, &AdvertPictures::timerFired);
}

AdvertPictures::~AdvertPictures()
{
    *m_alive = false;
    m_timer.stop();
    waitForWorker();
}

void AdvertPictures::step()
{
    if (!m_media->isOpen()) {
        m_media->open();
        m_media->first();
    } else {
        m_media->next();
        if (m_media->eof())
            m_media->first();
    }
    Q_EMIT pictureChanged();
    m_timer.start();
}

void AdvertPictures::previous()
{
    if (!m_media->isOpen() || m_media->recordCount() == 0)
        return;
    if (m_media->recNo() <= 0)
        m_media->last();
    else
        m_media->prior();
    Q_EMIT pictureChanged();
}

void AdvertPictures::next()
{
    if (!m_media->isOpen() || m_media->recordCount() == 0)
        return;
    if (m_media->recNo() >= m_media->recordCount() - 1)
        m_media->first();
    else
        m_media->next();
    Q_EMIT pictureChanged();
}

void AdvertPictures::startWorker()
{
    if (isWorkerRunning())
        return;
    waitForWorker();
    // The dataset shares the one connection and feeds a control: its step belongs to this thread, so the
    // worker only hands it over and waits. The flag keeps a step queued during destruction from running.
    std::shared_ptr<std::atomic_bool> alive = m_alive;
    m_worker = QThread::create([this, alive] {
        QMetaObject::invokeMethod(
            this,
            [this, alive] {
                if (*alive)
                    ErrorBox::guarded([this] { step(); });
            },
            Qt::BlockingQueuedConnection);
    });
    m_worker->start();
}

void AdvertPictures::waitForWorker()
{
    if (!m_worker)
        return;
    while (!m_worker->wait(5))
        QCoreApplication::sendPostedEvents(this, QEvent::MetaCall);
    delete m_worker;
    m_worker = nullptr;
}

void AdvertPictures::timerFired()
{
    m_timer.stop();
    startWorker();
}

bool AdvertPictures::hasPicture() const
{
    return m_media->isOpen() && m_media->recNo() >= 0;
}

QByteArray AdvertPictures::picture() const
{
    return hasPicture() ? m_media->fieldByName(QStringLiteral("PICTURE")).value().toByteArray() : QByteArray();
}

QVariant AdvertPictures::currentId() const
{
    return hasPicture() ? m_media->fieldByName(QStringLiteral("ID")).value() : QVariant();
}

QVariant AdvertPictures::currentStokId() const
{
    return hasPicture() ? m_media->fieldByName(QStringLiteral("STOKID")).value() : QVariant();
}
