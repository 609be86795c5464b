/*
 * Searches for the largest font size at which wrapped text stays within a share of the height. The
 * setters only mark the result stale and signal; the first getter read after that runs fit through
 * current, and later reads reuse its result. Every trial size is really laid out, because the line
 * breaks change with the size.
 */
#include "verse_fitter.h"

#include <QGuiApplication>
#include <QScreen>
#include <QTextLayout>

namespace lumora {

namespace {

// The resolution the toolkit turns point sizes into pixels with, for text
// laid out without a device (as Qt Quick's text is).
double defaultDpi()
{
    if (QCoreApplication::testAttribute(Qt::AA_Use96Dpi))
        return 96;
    if (const QScreen *screen = QGuiApplication::primaryScreen())
        return qRound(screen->logicalDotsPerInchY());
    return 100;
}

} // namespace

VerseFitter::VerseFitter(QObject *parent)
    : QObject(parent)
{
}

QFont VerseFitter::fontAt(const QFont &font, double fontSize)
{
    // A point is 1/72 inch, so at 96 dpi a size of 24 pixels becomes 18 points.
    QFont f(font);
    f.setPointSizeF(fontSize * 72.0 / defaultDpi());
    return f;
}

double VerseFitter::layoutHeight(const QString &text, const QFont &font, double fontSize, double width)
{
    QTextLayout layout(text, fontAt(font, fontSize));
    QTextOption option(Qt::AlignHCenter);
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    // As Qt Quick lays out its text unless told to use the native renderer.
    option.setUseDesignMetrics(true);
    layout.setTextOption(option);
    int lines = 0;
    layout.beginLayout();
    // The width must be set before the next line is created, as it decides how much text this line
    // takes. An invalid line means the text is used up.
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(width);
        ++lines;
    }
    layout.endLayout();
    // Counted from the lines, not from font metrics: 4 lines at size 20 give 4 * 20 * 1.3 = 104.
    return lines * fontSize * kLineHeight;
}

VerseFitter::Fit VerseFitter::fit(const QString &text, const QFont &font, double width, double height)
{
    const double target = kHeightShare * height;
    double low = kMinSize;
    double high = kMaxSize;
    // `low` is either the minimum or a size that was measured to fit. Ten halvings of the range of
    // 26 leave an error of about 0.025.
    for (int i = 0; i < kSteps; ++i) {
        const double mid = (low + high) / 2;
        if (layoutHeight(text, font, mid, width) <= target)
            low = mid;
        else
            high = mid;
    }
    Fit result;
    result.fontSize = low;
    // If no trial fitted, `low` is still the minimum, which the loop never measured; only then can
    // the text come out scrollable.
    result.textHeight = layoutHeight(text, font, low, width);
    result.scrollable = result.textHeight > target;
    return result;
}

void VerseFitter::setText(const QString &text)
{
    if (text == m_text)
        return;
    m_text = text;
    invalidate();
}

void VerseFitter::setAvailableWidth(double width)
{
    if (qFuzzyCompare(width, m_width))
        return;
    m_width = width;
    invalidate();
}

void VerseFitter::setAvailableHeight(double height)
{
    if (qFuzzyCompare(height, m_height))
        return;
    m_height = height;
    invalidate();
}

void VerseFitter::invalidate()
{
    // Set before the signals, since bindings may read the getters while these are being emitted.
    m_dirty = true;
    emit inputsChanged();
    emit fitChanged();
}

double VerseFitter::pointSize() const { return fontSize() * 72.0 / defaultDpi(); }

const VerseFitter::Fit &VerseFitter::current() const
{
    if (m_dirty) {
        m_dirty = false;
        // Without text or space the result is the default Fit: minimum size, height 0, not
        // scrollable. QFont() is the application's default font.
        m_fit = m_width > 0 && m_height > 0 && !m_text.isEmpty() ? fit(m_text, QFont(), m_width, m_height) : Fit();
    }
    return m_fit;
}

} // namespace lumora
