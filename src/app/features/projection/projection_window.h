#pragma once

#include <QImage>
#include <QRasterWindow>
#include <QString>

namespace lumora {

// The frameless full-screen window on the second display: black, the
// reference in gold and bold, the verse in white, centred and shrunk as a
// whole when it would not fit.
class ProjectionWindow : public QRasterWindow
{
    Q_OBJECT

public:
    explicit ProjectionWindow(QScreen *screen);

    void setSlide(const QString &reference, const QString &verseText, double fontSize);
    QString reference() const { return m_reference; }
    QString verseText() const { return m_verseText; }
    double fontSize() const { return m_fontSize; }

    // What the window shows, drawn at the given size.
    QImage snapshot(QSize size) const;
    // The factor the verse is drawn at: 1 when it fits, below 1 otherwise.
    double verseScale(QSize size) const;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void paint(QPainter &painter, QSize size) const;

    QString m_reference;
    QString m_verseText;
    double m_fontSize = 48;
};

} // namespace lumora
