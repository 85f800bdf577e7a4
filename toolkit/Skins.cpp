/*
 * Holds a fixed table of named looks, each seven colours, and derives from any look both a
 * QPalette and a style sheet for the toolbar and status bar. apply switches the application to the
 * Fusion style, installs both and records the name in g_current, which only apply writes. Lookups
 * match names exactly; palette and styleSheet fall back to the first table entry for an unknown
 * name, while apply refuses it.
 */
#include "toolkit/Skins.h"

#include <QApplication>
#include <QStyle>
#include <QStyleFactory>

namespace Skins {

namespace {

// fromRgb ignores the alpha byte of a QRgb, so the six-digit literals in the table give opaque
// colours.
QColor rgb(QRgb value)
{
    return QColor::fromRgb(value);
}

// The name is a UTF-16 literal so find can compare it with a QString through QStringView without
// building a string.
struct Look {
    const char16_t* name;
    QColor window;  // window and panel background
    QColor base;    // editors, grids
    QColor text;    // text on window and base
    QColor button;  // buttons, toolbar
    QColor accent;  // selection, hover frame
    QColor bar;     // toolbar and status bar background
    QColor barText; // text on the bars
};

// Built once on first call and never changed. The table order is the order names() reports, and
// the first entry, which has the same name as DesignSkin, is the fallback for unknown names.
// Because the vector lives for the whole program, pointers returned by find stay valid.
const std::vector<Look>& looks()
{
    static const std::vector<Look> all = {
        {u"Office2013White", rgb(0xffffffu), rgb(0xffffffu), rgb(0x262626u), rgb(0xf3f3f3u), rgb(0x2b79d0u),
         rgb(0xf7f7f7u), rgb(0x262626u)},
        {u"Office2013LightGray", rgb(0xf0f0f0u), rgb(0xffffffu), rgb(0x262626u), rgb(0xe6e6e6u), rgb(0x2e75b6u),
         rgb(0xe3e3e3u), rgb(0x262626u)},
        {u"Office2013DarkGray", rgb(0xd4d4d4u), rgb(0xf2f2f2u), rgb(0x1e1e1eu), rgb(0xc6c6c6u), rgb(0x3c6ea8u),
         rgb(0x6d6d6du), rgb(0xffffffu)},
        {u"Ocean", rgb(0xeef4fau), rgb(0xffffffu), rgb(0x13293du), rgb(0xdbe8f5u), rgb(0x1768acu), rgb(0x1f4e79u),
         rgb(0xffffffu)},
        {u"Forest", rgb(0xf1f6efu), rgb(0xffffffu), rgb(0x1d2b1au), rgb(0xdde9d8u), rgb(0x3d7a34u), rgb(0x2f5d28u),
         rgb(0xffffffu)},
        {u"Sunset", rgb(0xfff6efu), rgb(0xffffffu), rgb(0x3a2314u), rgb(0xf8e2d0u), rgb(0xd2691eu), rgb(0xa0461cu),
         rgb(0xffffffu)},
        {u"Lavender", rgb(0xf5f2fau), rgb(0xffffffu), rgb(0x2a2140u), rgb(0xe6def3u), rgb(0x6a4fa3u), rgb(0x4b3a78u),
         rgb(0xffffffu)},
        {u"Graphite", rgb(0x3a3d41u), rgb(0x2b2d30u), rgb(0xe6e6e6u), rgb(0x4a4d52u), rgb(0x4c9be8u), rgb(0x25272au),
         rgb(0xe6e6e6u)},
        {u"Midnight", rgb(0x1f2633u), rgb(0x171c26u), rgb(0xdde3eeu), rgb(0x2b3445u), rgb(0xe0a030u), rgb(0x121722u),
         rgb(0xdde3eeu)},
        {u"HighContrast", rgb(0x000000u), rgb(0x000000u), rgb(0xffffffu), rgb(0x1a1a1au), rgb(0xffd700u),
         rgb(0x000000u), rgb(0xffffffu)},
    };
    return all;
}

// Linear, case-sensitive search; with duplicate names the earlier entry wins.
const Look* find(const QString& name)
{
    for (const Look& look : looks())
        if (QStringView(look.name) == name)
            return &look;
    return nullptr;
}

const Look& lookOrDesign(const QString& name)
{
    const Look* look = find(name);
    return look ? *look : looks().front();
}

// Empty until the first successful apply.
QString g_current;

} // namespace

QStringList names()
{
    QStringList result;
    for (const Look& look : looks())
        result << QString::fromUtf16(look.name);
    return result;
}

bool contains(const QString& name)
{
    return find(name) != nullptr;
}

QPalette palette(const QString& name)
{
    const Look& l = lookOrDesign(name);
    QPalette p;
    // Text that is light (lightness above 128, the dark looks) is darkened, and dark text is
    // lightened. For example, 0x262626 has lightness 38, so it goes through lighter(260); 0xe6e6e6
    // has 230, so it goes through darker(170).
    const QColor disabledText = l.text.lightness() > 128 ? l.text.darker(170) : l.text.lighter(260);
    p.setColor(QPalette::Window, l.window);
    p.setColor(QPalette::WindowText, l.text);
    p.setColor(QPalette::Base, l.base);
    // A factor of 104 shifts a light base about 4% darker and 115 makes a dark base 15% lighter,
    // so alternate rows stay close to the base.
    p.setColor(QPalette::AlternateBase, l.base.lightness() > 128 ? l.base.darker(104) : l.base.lighter(115));
    p.setColor(QPalette::Text, l.text);
    p.setColor(QPalette::Button, l.button);
    p.setColor(QPalette::ButtonText, l.text);
    p.setColor(QPalette::Highlight, l.accent);
    // Picks black or white against the accent: 0x2b79d0 has lightness (208+43)/2 = 125, not above
    // 150, so its selected text is white.
    p.setColor(QPalette::HighlightedText, l.accent.lightness() > 150 ? QColor(Qt::black) : QColor(Qt::white));
    p.setColor(QPalette::ToolTipBase, l.base);
    p.setColor(QPalette::ToolTipText, l.text);
    p.setColor(QPalette::PlaceholderText, disabledText);
    p.setColor(QPalette::Link, l.accent);
    // setColor without a group sets every group, so these Disabled overrides must come after the
    // calls above or they would be overwritten.
    p.setColor(QPalette::Disabled, QPalette::Text, disabledText);
    p.setColor(QPalette::Disabled, QPalette::WindowText, disabledText);
    p.setColor(QPalette::Disabled, QPalette::ButtonText, disabledText);
    return p;
}

QString styleSheet(const QString& name)
{
    const Look& l = lookOrDesign(name);
    const QString bar = l.bar.name();
    const QString barText = l.barText.name();
    const QString accent = l.accent.name();
    // %1 is the bar colour, %2 its text, %3 the accent and %4 this hover fill: the accent at alpha
    // 60 of 255, written as #AARRGGBB so the alpha survives. Toolbar rules match only a toolbar
    // whose objectName is B2BToolbar.
    const QString hover = QColor(l.accent.red(), l.accent.green(), l.accent.blue(), 60).name(QColor::HexArgb);
    // Only the frame of the program is styled here; grids and dialogs follow the palette.
    return QStringLiteral(
               "QToolBar#B2BToolbar { background: %1; border: none; border-bottom: 1px solid %3; spacing: 2px; }"
               "QToolBar#B2BToolbar QToolButton { color: %2; background: transparent; border: 1px solid transparent;"
               " border-radius: 3px; padding: 2px 6px; font-weight: bold; }"
               "QToolBar#B2BToolbar QToolButton:hover { background: %4; border-color: %3; }"
               "QToolBar#B2BToolbar QToolButton:pressed { background: %3; }"
               "QStatusBar { background: %1; color: %2; border-top: 1px solid %3; }"
               "QStatusBar QLabel { color: %2; padding: 0 6px; }"
               "QStatusBar::item { border: none; border-right: 1px solid %3; }")
        .arg(bar, barText, accent, hover);
}

bool apply(const QString& name)
{
    // Checked before anything is touched, so an unknown name leaves style, palette, sheet and
    // g_current as they were.
    if (!find(name))
        return false;
    // The style is compared without case and replaced only when it is not already Fusion, so
    // repeated applies keep the existing style object.
    if (QApplication::style()->name().compare(QStringLiteral("fusion"), Qt::CaseInsensitive) != 0)
        QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
    QApplication::setPalette(palette(name));
    qApp->setStyleSheet(styleSheet(name));
    // Recorded only after the look is installed.
    g_current = name;
    return true;
}

QString current()
{
    return g_current;
}

} // namespace Skins
