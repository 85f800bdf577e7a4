/*
 * Shows one row of REKLAM_MEDIA at a time as the current advert picture. startWorker fires a
 * zero-delay timer shot, and timerFired stops the timer and calls step. step opens the dataset on
 * first use or advances with wraparound, emits pictureChanged and restarts the timer at ten
 * seconds. previous and next move the row by hand, also wrapping, without touching the timer.
 */
#include "catalogue/AdvertPictures.h"

#include "data/DataSet.h"
#include "toolkit/ErrorBox.h"

AdvertPictures::AdvertPictures(Connection* connection, QObject* parent)
    : QObject(parent)
    , m_media(std::make_unique<DataSet>(QStringLiteral("ReklamMedia"), connection))
{
    m_media->setSql(QStringLiteral("SELECT ID,STOKID,PICTURE FROM REKLAM_MEDIA"));
    m_timer.setInterval(IntervalMs);
    m_timer.setSingleShot(false);
    // The dataset shares the one connection and feeds a control: the steps run on this thread, from the timer.
    ErrorBox::connect(&m_timer, &QTimer::timeout, this, &AdvertPictures::timerFired);
}

AdvertPictures::~AdvertPictures() = default;

void AdvertPictures::step()
{
    // The first step opens and reads the table, so the constructor does no query.
    if (!m_media->isOpen()) {
        m_media->open();
        m_media->first();
    } else {
        m_media->next();
        if (m_media->eof())
            m_media->first();
    }
    Q_EMIT pictureChanged();
    // Restarting here turns the zero-delay first shot into the ten-second interval.
    m_timer.start(IntervalMs);
}

void AdvertPictures::previous()
{
    if (!m_media->isOpen() || m_media->recordCount() == 0)
        return;
    // With three rows, recNo 0 wraps to the last row, index 2.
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
    // A zero-time shot of the timer: the first step comes once the events in hand are done.
    if (!m_timer.isActive())
        m_timer.start(0);
}

void AdvertPictures::timerFired()
{
    m_timer.stop();
    step();
}

bool AdvertPictures::hasPicture() const
{
    // A recNo below zero means no current row, so the accessors return empty values.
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
