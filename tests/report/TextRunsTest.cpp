#include "report/TextRuns.h"
#include "report/PagePainter.h"
#include "report/ReportModel.h"

#include <QImage>
#include <QPainter>
#include <gtest/gtest.h>

using namespace report;

namespace {

struct Case {
    const char16_t* text;
    int flags;
    double width; // of the box, in hundredths of a millimetre as the page painter's units
    bool underline;
};

// Draws every case twice in its own band of the picture, either with drawText or through the runs.
QImage draw(const std::vector<Case>& cases, TextRuns* runs)
{
    ensureReportFonts();
    QImage image(600, 60 * int(cases.size()), QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.scale(0.1, 0.1); // as a page is scaled onto a device: each case gets 600 units of height
    for (size_t i = 0; i < cases.size(); ++i) {
        const Case& c = cases[i];
        TextStyle style{QStringLiteral("Arial"), 12, c.underline, c.underline};
        QFont font(style.family);
        font.setPixelSize(317);
        font.setBold(style.bold);
        font.setUnderline(style.underline);
        font.setHintingPreference(QFont::PreferNoHinting);
        painter.setFont(font);
        const QString text = QString::fromUtf16(c.text);
        for (int twice = 0; twice < 2; ++twice) {
            const QRectF box(50 + twice * 2800, 600.0 * double(i) + 75, c.width, 450);
            if (runs)
                runs->draw(painter, style, box, c.flags | Qt::TextSingleLine, text);
            else
                painter.drawText(box, c.flags | Qt::TextSingleLine, text);
        }
    }
    return image;
}

} // namespace

// Texts drawn from kept layouts land on exactly the pixels drawText paints, whether the text is drawn for the
// first time, laid out for keeping or drawn from what was kept, and wherever it is aligned or clipped.
TEST(TextRunsTest, DrawsWhatDrawTextDraws)
{
    const int V = Qt::AlignVCenter;
    const std::vector<Case> cases = {
        {u"Yurt İçi Satış Faturası", Qt::AlignLeft | V, 1200, false},
        {u"1.001,00", Qt::AlignRight | V, 1200, false},
        {u"17.12.2026", Qt::AlignHCenter | V, 1200, false},
        {u"Toplam Alacak", Qt::AlignHCenter | Qt::AlignTop, 1200, true},
        {u"Açıklama ğüşıöç ÇĞİÖŞÜ çok uzun bir açıklama kutudan taşar", Qt::AlignLeft | V, 900, false},
        {u"Açıklama ğüşıöç ÇĞİÖŞÜ çok uzun bir açıklama kutudan taşar", Qt::AlignRight | Qt::AlignBottom, 900, false},
        {u"Sığmayan ama kesilmeyen metin kutudan taşar", Qt::AlignLeft | V | Qt::TextDontClip, 700, false},
        {u" baştaki ve sondaki boşluk ", Qt::AlignRight | V, 1200, false},
        {u"sekme\tile", Qt::AlignLeft | V, 1200, false},
        {u"AV To Wa", Qt::AlignLeft | V, 1200, false},
    };
    const QImage expected = draw(cases, nullptr);
    TextRuns runs;
    // The first pass draws each text once (drawText), the second lays out and keeps, the third draws kept runs.
    for (int pass = 0; pass < 3; ++pass) {
        const QImage actual = draw(cases, &runs);
        for (size_t i = 0; i < cases.size(); ++i) {
            const QRect band(0, 60 * int(i), expected.width(), 60);
            EXPECT_EQ(actual.copy(band), expected.copy(band))
                << "pass " << pass << ": " << QString::fromUtf16(cases[i].text).toStdString();
        }
    }
    EXPECT_GT(runs.size(), 0);
}
