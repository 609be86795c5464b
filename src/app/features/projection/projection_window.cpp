/*
 * Lays out and paints one slide, a reference above a verse, for whatever picture size it is given.
 * setSlide stores the texts and the font size and asks for a repaint. paintEvent and snapshot both
 * end in paint, so the screen and the image share one layout. paint and verseScale build the verse
 * from the same font size, width and line height; change one without the other and the scale no
 * longer fits what is drawn.
 */
#include "projection_window.h"

#include <QAbstractTextDocumentLayout>
#include <QPainter>
#include <QScreen>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <algorithm>
#include <memory>

namespace lumora {

namespace {

const QColor kGold(0xC5, 0xA0, 0x59);

// The size chosen on the remote is the size on a picture 720 pixels high; a
// television gets it in proportion.
constexpr double kReferenceHeight = 720.0;

struct Layout
{
    QRectF area; // inside the margins
    qreal referenceHeight = 0;
    qreal gap = 0;
};

// All figures are shares of the picture. 1920 by 1080 gives margins of 76.8 and 64.8, an area of
// 1766.4 by 950.4, a reference 48.6 high and a gap of 38.88.
Layout layoutFor(QSize size)
{
    Layout l;
    const qreal side = size.width() * 0.04;
    const qreal top = size.height() * 0.06;
    l.area = QRectF(side, top, size.width() - 2 * side, size.height() - 2 * top);
    l.referenceHeight = size.height() * 0.045;
    l.gap = l.referenceHeight * 0.8;
    return l;
}

std::unique_ptr<QTextDocument> documentFor(const QString &text, qreal pixelSize, qreal width, qreal lineHeight,
                                           bool bold, const QColor &color)
{
    auto doc = std::make_unique<QTextDocument>();
    QFont font;
    // QFont needs a pixel size above zero, which a very small picture would otherwise miss after
    // the cut to int.
    font.setPixelSize(std::max(1, int(pixelSize)));
    font.setBold(bold);
    doc->setDefaultFont(font);
    doc->setDocumentMargin(0);
    doc->setPlainText(text);
    QTextCursor cursor(doc.get());
    cursor.select(QTextCursor::Document);
    QTextBlockFormat block;
    block.setAlignment(Qt::AlignHCenter);
    // ProportionalHeight counts in percent, so a lineHeight of 1.3 goes in as 130.
    block.setLineHeight(lineHeight * 100, QTextBlockFormat::ProportionalHeight);
    cursor.mergeBlockFormat(block);
    QTextCharFormat chars;
    chars.setForeground(color);
    cursor.mergeCharFormat(chars);
    doc->setTextWidth(width);
    return doc;
}

} // namespace

ProjectionWindow::ProjectionWindow(QScreen *screen)
{
    setScreen(screen);
    setFlags(Qt::Window | Qt::FramelessWindowHint);
    setTitle(QStringLiteral("Lumora — прожекция"));
    // No pointer over the congregation's picture.
    setCursor(Qt::BlankCursor);
    if (screen)
        setGeometry(screen->geometry());
}

void ProjectionWindow::setSlide(const QString &reference, const QString &verseText, double fontSize)
{
    m_reference = reference;
    m_verseText = verseText;
    m_fontSize = fontSize;
    update();
}

double ProjectionWindow::verseScale(QSize size) const
{
    const Layout l = layoutFor(size);
    const qreal px = m_fontSize * size.height() / kReferenceHeight;
    const auto verse = documentFor(m_verseText, px, l.area.width(), 1.3, false, Qt::white);
    const qreal available = l.area.height() - l.referenceHeight - l.gap;
    const qreal height = verse->size().height();
    // At 1080 high, 862.92 is left for the verse, so one 1000 high is drawn at about 0.86. The
    // floor of 1 keeps the factor above zero when the margins leave no room.
    return height > available && height > 0 ? std::max<qreal>(available, 1) / height : 1.0;
}

void ProjectionWindow::paint(QPainter &painter, QSize size) const
{
    painter.fillRect(QRect(QPoint(0, 0), size), Qt::black);
    const Layout l = layoutFor(size);
    const auto reference = documentFor(m_reference, l.referenceHeight, l.area.width(), 1.0, true, kGold);
    const qreal px = m_fontSize * size.height() / kReferenceHeight;
    const auto verse = documentFor(m_verseText, px, l.area.width(), 1.3, false, Qt::white);
    const double scale = verseScale(size);
    // An empty document still measures one line high, so an empty reference is counted as zero by
    // hand.
    const qreal refHeight = m_reference.isEmpty() ? 0 : reference->size().height();
    const qreal verseHeight = verse->size().height() * scale;
    const qreal gap = m_reference.isEmpty() || m_verseText.isEmpty() ? 0 : l.gap;
    // Reference and verse stand together in the middle of the picture.
    const qreal total = refHeight + gap + verseHeight;
    // A block taller than the area starts at the top margin instead of above it.
    qreal y = l.area.top() + std::max<qreal>(0, (l.area.height() - total) / 2);
    painter.save();
    painter.translate(l.area.left(), y);
    reference->drawContents(&painter);
    painter.restore();
    y += refHeight + gap;
    painter.save();
    // Shrunk as a whole around the middle, as the full-screen view does.
    painter.translate(l.area.left() + l.area.width() * (1 - scale) / 2, y);
    // Scaling comes after the translation, so the sideways shift stays in picture pixels.
    painter.scale(scale, scale);
    verse->drawContents(&painter);
    painter.restore();
}

QImage ProjectionWindow::snapshot(QSize size) const
{
    // A new QImage holds undefined pixels; paint fills the whole picture with black before it
    // draws.
    QImage image(size, QImage::Format_RGB32);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    paint(painter, size);
    return image;
}

void ProjectionWindow::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::TextAntialiasing);
    paint(painter, size());
}

} // namespace lumora
