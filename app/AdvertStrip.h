#pragma once

#include <QByteArray>
#include <QLabel>
#include <QList>
#include <QString>
#include <QWidget>
#include <vector>

class DataSet;

// The picture cache of the advertisement strip: one file per product, "<STOKID>.jpg", written once and
// never rewritten (a later change of the advertisement's picture in the database is not followed).
namespace AdvertCache {
QString fileName(const QString& folder, qint64 productId);
// Writes the bytes unless the file exists; returns the file's path. A write failure throws.
QString ensure(const QString& folder, qint64 productId, const QByteArray& bytes);
} // namespace AdvertCache

// The endless upward conveyor of tiles: every tile, in creation order, moves up one pixel; a tile whose
// top plus 150 reaches `wrapTop` goes behind the tile created just before it (the first tile behind the
// last one).
namespace AdvertConveyor {
constexpr int WrapDepth = 150;
void step(std::vector<int>& tops, int tileHeight, int wrapTop);
} // namespace AdvertConveyor

// A picture of a tile; a click reports the control's name ("stok" + product id).
class AdvertPicture : public QLabel
{
    Q_OBJECT
public:
    using QLabel::QLabel;
Q_SIGNALS:
    void clicked(const QString& name);

protected:
    void mouseReleaseEvent(QMouseEvent* event) override;
};

// The advertisement strip on the right edge of the main window's work area.
class AdvertStrip : public QWidget
{
    Q_OBJECT
public:
    static constexpr int StripWidth = 185;
    static constexpr int TileWidth = 150;
    static constexpr int TileHeight = 270;
    static constexpr int PictureHeight = 125;
    static constexpr int TileLeft = 24;

    explicit AdvertStrip(QWidget* parent = nullptr);

    void clearTiles();
    // Builds the strip from the advertisement rows (`Reklam`, opened here unless it is open), caching each
    // picture in `cacheFolder`. A failure stops the build; the tiles made so far stay.
    void build(DataSet& reklam, const QString& cacheFolder);
    // Adds the next tile below the visible strip; the picture is loaded from its file (failure throws).
    QWidget* addTile(qint64 productId, const QString& pictureFile, const QString& detail);
    QList<QWidget*> tiles() const { return m_tiles; }

    // One tick of the conveyor.
    void scroll();

Q_SIGNALS:
    void pictureClicked(const QString& name);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QList<QWidget*> m_tiles;
};
