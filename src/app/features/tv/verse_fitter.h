#pragma once

#include <QFont>
#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

namespace lumora {

// The size of the spoken verse on the television player: the largest size
// between 10 and 36 at which the verse, wrapped to the width, fills at most
// 0.8 of the height, found by ten halvings. Lines are 1.3 times the size
// apart. A verse that does not fit even at 10 is shown at 10 and scrolls.
// The measuring is done here, with the same font and wrapping the screen's
// text uses, so the screen only applies the result.
class VerseFitter : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString text READ text WRITE setText NOTIFY inputsChanged)
    Q_PROPERTY(double availableWidth READ availableWidth WRITE setAvailableWidth NOTIFY inputsChanged)
    Q_PROPERTY(double availableHeight READ availableHeight WRITE setAvailableHeight NOTIFY inputsChanged)
    // The size in logical pixels, and the same size as a point size (a
    // pixel size of the toolkit's fonts is a whole number; this one is not).
    Q_PROPERTY(double fontSize READ fontSize NOTIFY fitChanged)
    Q_PROPERTY(double pointSize READ pointSize NOTIFY fitChanged)
    Q_PROPERTY(double lineHeight READ lineHeight NOTIFY fitChanged)
    // The height of the text laid out at the size found.
    Q_PROPERTY(double textHeight READ textHeight NOTIFY fitChanged)
    Q_PROPERTY(bool scrollable READ scrollable NOTIFY fitChanged)

public:
    static constexpr double kMinSize = 10;
    static constexpr double kMaxSize = 36;
    static constexpr int kSteps = 10;
    static constexpr double kHeightShare = 0.8;
    static constexpr double kLineHeight = 1.3;

    struct Fit
    {
        double fontSize = kMinSize;
        double textHeight = 0;
        bool scrollable = false;
    };

    explicit VerseFitter(QObject *parent = nullptr);

    // The fit of a text in a space; `font` gives the family and weight.
    static Fit fit(const QString &text, const QFont &font, double width, double height);
    // The height of the text at a size, wrapped to the width, centred.
    static double layoutHeight(const QString &text, const QFont &font, double fontSize, double width);
    // The font at a size in logical pixels, fractions kept.
    static QFont fontAt(const QFont &font, double fontSize);

    QString text() const { return m_text; }
    double availableWidth() const { return m_width; }
    double availableHeight() const { return m_height; }
    void setText(const QString &text);
    void setAvailableWidth(double width);
    void setAvailableHeight(double height);

    double fontSize() const { return current().fontSize; }
    double pointSize() const;
    double lineHeight() const { return fontSize() * kLineHeight; }
    double textHeight() const { return current().textHeight; }
    bool scrollable() const { return current().scrollable; }

signals:
    void inputsChanged();
    void fitChanged();

private:
    // Measured when first read after a change: the width and the height
    // arrive one after the other, and only the last pair matters.
    const Fit &current() const;
    void invalidate();

    QString m_text;
    double m_width = 0;
    double m_height = 0;
    mutable Fit m_fit;
    mutable bool m_dirty = true;
};

} // namespace lumora
