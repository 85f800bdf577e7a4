/*
 * Builds and animates the advertisement strip. build walks the advertisement rows, writes each
 * product's picture to the cache folder the first time it is needed, and adds one tile per row
 * below the visible area. Each call to scroll moves every tile up one pixel through
 * AdvertConveyor::step, which moves a tile that has risen far enough to below the tile before it.
 * A click on a tile's picture comes out of pictureClicked carrying the picture's object name. A
 * picture that cannot be written or decoded throws std::runtime_error with a Turkish message.
 */
#include "app/AdvertStrip.h"

#include "data/DataSet.h"
#include "platform/FileError.h"

#include <QDir>
#include <QFileInfo>
#include <QImageReader>
#include <QMouseEvent>
#include <QPainter>
#include <QSaveFile>
#include <stdexcept>

namespace {
// Turns the reader's error into the Turkish reason that ends the load-failure message; any error
// not listed gets the general "resim okunamadı".
QString imageReason(const QImageReader& reader)
{
    switch (reader.error()) {
    case QImageReader::FileNotFoundError: return QStringLiteral("dosya bulunamadı");
    case QImageReader::DeviceError: return QStringLiteral("dosya okunamadı");
    case QImageReader::UnsupportedFormatError: return QStringLiteral("resim biçimi tanınmadı");
    case QImageReader::InvalidDataError: return QStringLiteral("resim verisi bozuk");
    default: return QStringLiteral("resim okunamadı");
    }
}

std::runtime_error failure(const QString& text)
{
    return std::runtime_error(text.toStdString());
}
} // namespace

namespace AdvertCache {

QString fileName(const QString& folder, qint64 productId)
{
    return QDir(folder).filePath(QString::number(productId) + QStringLiteral(".jpg"));
}

// An existing file is returned untouched, so the bytes are written only for the first call per
// product. QSaveFile writes to a temporary file that commit() puts in place, so a failed write
// leaves no half-written picture. A short write counts as a failure too.
QString ensure(const QString& folder, qint64 productId, const QByteArray& bytes)
{
    const QString path = fileName(folder, productId);
    if (QFileInfo::exists(path))
        return path;
    QDir().mkpath(folder);
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit())
        throw failure(QStringLiteral("Reklam resmi kaydedilemedi: ") + FileError::cannotWrite(file));
    return path;
}

} // namespace AdvertCache

namespace AdvertConveyor {

// Each top drops by exactly one, and the wrap test is an equality, so a tile wraps on the step it
// lands on wrapTop - WrapDepth. Example with tileHeight 270, wrapTop 0 and tops [121, -149]: tile
// 0 moves to 120, tile 1 moves to -150 and hits -150 + 150 == 0, so it goes to 120 + 270 = 390.
// That is right below tile 0, which has already moved this step.
void step(std::vector<int>& tops, int tileHeight, int wrapTop)
{
    const size_t n = tops.size();
    for (size_t i = 0; i < n; ++i) {
        tops[i] -= 1;
        if (tops[i] + WrapDepth == wrapTop) {
            const size_t previous = i == 0 ? n - 1 : i - 1;
            tops[i] = tops[previous] + tileHeight;
        }
    }
}

} // namespace AdvertConveyor

void AdvertPicture::mouseReleaseEvent(QMouseEvent* event)
{
    // Only a left-button release inside the picture counts, so a press that is dragged off the
    // picture is dropped.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        Q_EMIT clicked(objectName());
}

AdvertStrip::AdvertStrip(QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("AdvertStrip"));
    setFixedWidth(StripWidth);
    setMinimumHeight(TileHeight);
}

void AdvertStrip::clearTiles()
{
    // Deleting a tile also deletes its picture and label, which are its Qt children.
    qDeleteAll(m_tiles);
    m_tiles.clear();
}

// The check before ensure skips reading the PIC column when the file is already cached. Any throw
// from ensure or addTile leaves build with the earlier tiles in place and the data set standing on
// the failing row.
void AdvertStrip::build(DataSet& reklam, const QString& cacheFolder)
{
    clearTiles();
    if (!reklam.isOpen())
        reklam.open();
    reklam.first();
    while (!reklam.eof()) {
        const qint64 productId = reklam.fieldByName(QStringLiteral("STOKID")).asLargeInt();
        const QString path = AdvertCache::fileName(cacheFolder, productId);
        if (!QFileInfo::exists(path))
            AdvertCache::ensure(cacheFolder, productId,
                                reklam.fieldByName(QStringLiteral("PIC")).value().toByteArray());
        addTile(productId, path, reklam.fieldByName(QStringLiteral("DETAIL")).asString());
        reklam.next();
    }
}

QWidget* AdvertStrip::addTile(qint64 productId, const QString& pictureFile, const QString& detail)
{
    QImageReader reader(pictureFile);
    reader.setDecideFormatFromContent(true);
    const QImage image = reader.read();
    if (image.isNull())
        throw failure(QStringLiteral("Reklam resmi \"%1\" yüklenemedi: %2.")
                          .arg(QDir::toNativeSeparators(pictureFile), imageReason(reader)));

    // Tiles are numbered from 1 in the order they are added. The number sets both the start
    // position and the label's name.
    const int number = int(m_tiles.size()) + 1;
    auto* tile = new QFrame(this);
    tile->setObjectName(QStringLiteral("AdPanel"));
    tile->setFrameShape(QFrame::NoFrame);
    // Each new tile starts one tile height further below the strip's bottom. Example: on a strip
    // 600 high, tile 3 starts at y = 600 + 3 × 270 = 1410.
    tile->setGeometry(TileLeft, height() + number * TileHeight, TileWidth, TileHeight);

    auto* picture = new AdvertPicture(tile);
    // The picture is named after the product and the label after the tile number, so
    // pictureClicked carries "stok" plus the product id.
    picture->setObjectName(QStringLiteral("stok") + QString::number(productId));
    picture->setGeometry(0, 0, TileWidth, PictureHeight);
    picture->setScaledContents(true);
    picture->setAttribute(Qt::WA_TranslucentBackground);
    picture->setFocusPolicy(Qt::NoFocus);
    picture->setCursor(Qt::PointingHandCursor);
    picture->setPixmap(QPixmap::fromImage(image));
    connect(picture, &AdvertPicture::clicked, this, &AdvertStrip::pictureClicked);

    auto* label = new QLabel(detail, tile);
    label->setObjectName(QStringLiteral("label") + QString::number(number));
    QFont f = label->font();
    f.setPointSize(7);
    label->setFont(f);
    label->setWordWrap(true);
    label->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    label->setAttribute(Qt::WA_TranslucentBackground);
    // The label fills what is left under the picture after a 4-pixel gap: 270 - 125 - 4 = 141
    // pixels high.
    label->setGeometry(0, PictureHeight + 4, TileWidth, TileHeight - PictureHeight - 4);

    tile->show();
    m_tiles << tile;
    return tile;
}

void AdvertStrip::scroll()
{
    if (m_tiles.isEmpty())
        return;
    // The tops are copied out, stepped all together, then written back in the same order.
    std::vector<int> tops;
    tops.reserve(size_t(m_tiles.size()));
    for (QWidget* tile : std::as_const(m_tiles))
        tops.push_back(tile->y());
    // The strip's own top inside the work area: tiles wrap once they are that far above it.
    AdvertConveyor::step(tops, TileHeight, y());
    for (int i = 0; i < m_tiles.size(); ++i)
        m_tiles[i]->move(m_tiles[i]->x(), tops[size_t(i)]);
}

void AdvertStrip::paintEvent(QPaintEvent*)
{
    // Paints the Base colour as the background and a one-pixel line in the Mid colour down the
    // left edge.
    QPainter p(this);
    const QPalette& pal = palette();
    p.fillRect(rect(), pal.color(QPalette::Base));
    p.setPen(pal.color(QPalette::Mid));
    p.drawLine(0, 0, 0, height());
}
