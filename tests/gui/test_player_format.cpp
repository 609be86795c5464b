// The player screen's texts and drawing rules: labels, times, progress, the
// ring's arc, the waveform's bars and the star field.
#include "features/player/animated_audio_waveform.h"
#include "features/player/ring_painter.h"
#include "features/player/starfield_painter.h"
#include "player_format.h"

#include <QImage>
#include <QPainter>
#include <QtTest>

using namespace lumora;

namespace {

// The number goes into both the second title and the last argument, so a wrong label shows which
// of the two was used. For "005" the title reads "Битие 005", while the expected label is "Глава
// 5".
BibleChapter chapterNumbered(const QString &number)
{
    return BibleChapter(QStringLiteral("id"), QStringLiteral("0001"), QStringLiteral("Битие"),
                        QStringLiteral("Битие ") + number, QStringLiteral("Битие"), number);
}

// Pixels of a ring drawn at 78 x 78 that carry the arc colour.
int arcPixels(double progress)
{
    // A QImage made from a size holds undefined pixels, so it must be filled before drawing or
    // stray values could be counted as arc.
    QImage img(78, 78, QImage::Format_ARGB32);
    img.fill(Qt::transparent);
    QPainter p(&img);
    RingPainter::paintRing(&p, img.size(), progress, QColor(255, 0, 0), QColor(255, 255, 255, 31));
    // Drawing has to be finished before the pixels are read back below.
    p.end();
    int n = 0;
    for (int y = 0; y < img.height(); ++y) {
        for (int x = 0; x < img.width(); ++x) {
            const QColor c = img.pixelColor(x, y);
            // The track is white at alpha 31, so it passes the red test but fails on green. The
            // arc is pure red, and blended edge pixels count only while their green stays under
            // 60.
            if (c.alpha() > 0 && c.red() > 200 && c.green() < 60)
                ++n;
        }
    }
    return n;
}

} // namespace

// Qt Test runs each private slot as a test, except that a slot ending in _data fills the table for
// the slot of the same name. QFETCH finds a column by its name and type, so both must match
// addColumn in the _data slot.
class TestPlayerFormat : public QObject
{
    Q_OBJECT

private slots:
    void chapterLabel_data()
    {
        QTest::addColumn<QString>("number");
        QTest::addColumn<QString>("source");
        QTest::addColumn<QString>("label");
        // Leading zeros are dropped: "005" gives 5 and "012" gives 12, with the inner digits kept.
        QTest::newRow("padded") << "005"
                                << "bible"
                                << "Глава 5";
        QTest::newRow("012") << "012"
                             << "bible"
                             << "Глава 12";
        // Stripping zeros must not leave an empty number behind the prefix.
        QTest::newRow("zero stays") << "0"
                                    << "bible"
                                    << "Глава 0";
        // Text that is not a number keeps its wording but still gets the chapter prefix.
        QTest::newRow("no number stays") << "Пролог"
                                         << "bible"
                                         << "Глава Пролог";
        // For worship the text comes back without a prefix, and the zero in its trailing "01"
        // survives.
        QTest::newRow("song title unchanged") << "Аз вярвам 01"
                                              << "worship"
                                              << "Аз вярвам 01";
    }
    void chapterLabel()
    {
        QFETCH(QString, number);
        QFETCH(QString, source);
        QFETCH(QString, label);
        const auto src = playbackSourceFromName(source).value();
        QCOMPARE(PlayerFormat::chapterLabel(chapterNumbered(number), src), label);
    }

    void noChapterHasNoLabel()
    {
        QCOMPARE(PlayerFormat::chapterLabel(std::nullopt, PlaybackSource::bible), QString());
        PlayerFormat f;
        // The member overload takes a plain chapter instead of an optional, so a
        // default-constructed chapter has to stand for "no chapter" and give the same empty label.
        QCOMPARE(f.chapterLabelOf(BibleChapter(), Source::Bible), QString());
        QCOMPARE(f.chapterLabelOf(chapterNumbered(QStringLiteral("007")), Source::Bible), QStringLiteral("Глава 7"));
    }

    void timerLabel_data()
    {
        QTest::addColumn<int>("minutes");
        QTest::addColumn<int>("chapters");
        QTest::addColumn<QString>("label");
        QTest::addColumn<bool>("active");
        QTest::newRow("30 minutes") << 30 << 0 << "30м" << true;
        QTest::newRow("2 chapters") << 0 << 2 << "2гл" << true;
        QTest::newRow("none") << 0 << 0 << "Таймер" << false;
        // When both limits are set, the chapter count is shown and the 5 minutes are ignored.
        QTest::newRow("chapters win") << 5 << 1 << "1гл" << true;
    }
    void timerLabel()
    {
        QFETCH(int, minutes);
        QFETCH(int, chapters);
        QFETCH(QString, label);
        QFETCH(bool, active);
        QCOMPARE(PlayerFormat::timerLabel(minutes, chapters), label);
        QCOMPARE(PlayerFormat::timerActive(minutes, chapters), active);
    }

    void speedLabel_data()
    {
        QTest::addColumn<double>("speed");
        QTest::addColumn<QString>("label");
        QTest::newRow("1.0") << 1.0 << "x1";
        QTest::newRow("2.0") << 2.0 << "x2";
        // Whole speeds lose their decimals, while others get exactly two, so 1.5 is padded to
        // x1.50.
        QTest::newRow("1.5") << 1.5 << "x1.50";
        QTest::newRow("1.25") << 1.25 << "x1.25";
        QTest::newRow("0.5") << 0.5 << "x0.50";
    }
    void speedLabel()
    {
        QFETCH(double, speed);
        QFETCH(QString, label);
        QCOMPARE(PlayerFormat::speedLabel(speed), label);
    }

    void clock_data()
    {
        QTest::addColumn<qint64>("ms");
        QTest::addColumn<QString>("text");
        QTest::newRow("zero") << qint64(0) << "00:00";
        // 3725900 ms is 3725 whole seconds, or 62 minutes and 5 seconds. Minutes wrap at 60, which
        // leaves 02:05, and the 900 ms are cut.
        QTest::newRow("1h 2min 5s drops the hour") << qint64((3600 + 125) * 1000 + 900) << "02:05";
        QTest::newRow("59:59") << qint64(3599 * 1000) << "59:59";
        QTest::newRow("negative reads as zero") << qint64(-5000) << "00:00";
    }
    void clock()
    {
        QFETCH(qint64, ms);
        QFETCH(QString, text);
        QCOMPARE(PlayerFormat::clock(ms), text);
    }

    void historyPosition()
    {
        // Minutes are not bounded and seconds are cut, not rounded.
        QCOMPARE(PlayerFormat::historyPosition(3600 + 120 + 5.9), QStringLiteral("До 62:05"));
        QCOMPARE(PlayerFormat::historyPosition(75 * 60 + 3), QStringLiteral("До 75:03"));
        // This takes seconds, not milliseconds, and leaves minutes unpadded, so zero reads 0:00
        // where clock() gives 00:00.
        QCOMPARE(PlayerFormat::historyPosition(0), QStringLiteral("До 0:00"));
    }

    void progress()
    {
        // A zero duration must give 0 rather than a division by zero. QCOMPARE compares doubles
        // relatively, so against 0.0 only an exact zero passes.
        QCOMPARE(PlayerFormat::progress(500, 0), 0.0);
        QCOMPARE(PlayerFormat::progress(250, 1000), 0.25);
        // Positions outside the track are clamped: 2000 of 1000 gives 1.0 and not 2.0, and a
        // negative position gives 0.0.
        QCOMPARE(PlayerFormat::progress(2000, 1000), 1.0);
        QCOMPARE(PlayerFormat::progress(-10, 1000), 0.0);
    }

    void speedDialogTexts()
    {
        QCOMPARE(PlayerFormat::speedTitle(PlaybackSource::bible, 1.0), QStringLiteral("Скорост Библия: x1.00"));
        // The title rounds to two decimals and keeps them even for whole speeds, unlike
        // speedLabel().
        QCOMPARE(PlayerFormat::speedTitle(PlaybackSource::worship, 1.257), QStringLiteral("Скорост Хваление: x1.26"));
        // Chips use a third format: at least one decimal, and a second only where needed, so 1.0
        // is x1.0 but 1.25 is x1.25.
        const QStringList chips = {QStringLiteral("x0.75"), QStringLiteral("x1.0"), QStringLiteral("x1.25"),
                                   QStringLiteral("x1.5"), QStringLiteral("x2.0")};
        const QList<double> values = {0.75, 1.0, 1.25, 1.5, 2.0};
        for (int i = 0; i < values.size(); ++i)
            QCOMPARE(PlayerFormat::chipLabel(values[i]), chips[i]);
        // In binary, 1.01 - 1.0 comes out slightly above 0.01, as does 1.0 - 0.99. A tolerance of
        // exactly 0.01 would therefore reject both; the limit must lie between that and 0.02.
        QVERIFY(PlayerFormat::chipSelected(1.01, 1.0));
        QVERIFY(PlayerFormat::chipSelected(0.99, 1.0));
        QVERIFY(!PlayerFormat::chipSelected(1.02, 1.0));
        QVERIFY(!PlayerFormat::chipSelected(1.2, 1.25));
    }

    void timerEntries()
    {
        QCOMPARE(PlayerFormat::minutesEntry(5), QStringLiteral("5 мин"));
        QCOMPARE(PlayerFormat::chaptersEntry(1), QStringLiteral("1 глава"));
        QCOMPARE(PlayerFormat::chaptersEntry(2), QStringLiteral("2 глави"));
        QCOMPARE(PlayerFormat::chaptersEntry(20), QStringLiteral("20 глави"));
    }

    // Bulgarian takes the singular for one alone: "21 файла", not "21 файл".
    void countOf_data()
    {
        QTest::addColumn<int>("n");
        QTest::addColumn<QString>("text");
        QTest::newRow("none") << 0 << "0 файла";
        QTest::newRow("one") << 1 << "1 файл";
        QTest::newRow("two") << 2 << "2 файла";
        QTest::newRow("twenty-one") << 21 << "21 файла";
    }

    void countOf()
    {
        QFETCH(int, n);
        QFETCH(QString, text);
        QCOMPARE(PlayerFormat::countOf(n, QStringLiteral("файл"), QStringLiteral("файла")), text);
    }

    void alternateSummary_data()
    {
        QTest::addColumn<int>("bible");
        QTest::addColumn<int>("songs");
        QTest::addColumn<QString>("text");
        QTest::newRow("one song") << 3 << 1 << "След 3 глави Библия, ще прозвучи 1 песен Хваление.";
        // The verb follows the songs, not the chapters: one chapter with two songs still takes
        // "прозвучат".
        QTest::newRow("one chapter") << 1 << 2 << "След 1 глава Библия, ще прозвучат 2 песни Хваление.";
        QTest::newRow("one of each") << 1 << 1 << "След 1 глава Библия, ще прозвучи 1 песен Хваление.";
        // 11 and 21 end in one but take the plural, so testing the last digit would be wrong.
        QTest::newRow("eleven, not one") << 11 << 21 << "След 11 глави Библия, ще прозвучат 21 песни Хваление.";
    }

    void alternateSummary()
    {
        QFETCH(int, bible);
        QFETCH(int, songs);
        QFETCH(QString, text);
        QCOMPARE(PlayerFormat::alternateSummary(bible, songs), text);
    }

    void ringArc_data()
    {
        QTest::addColumn<double>("progress");
        QTest::addColumn<bool>("arc");
        QTest::newRow("0") << 0.0 << false;
        QTest::newRow("0.004") << 0.004 << false;
        // The threshold itself draws nothing; the arc begins only above 0.005.
        QTest::newRow("0.005") << 0.005 << false;
        QTest::newRow("0.006") << 0.006 << true;
        QTest::newRow("0.5") << 0.5 << true;
    }
    void ringArc()
    {
        QFETCH(double, progress);
        QFETCH(bool, arc);
        QCOMPARE(PlayerFormat::ringDrawsArc(progress), arc);
        // The painter must agree with ringDrawsArc(), so the rule is checked in real pixels too.
        QCOMPARE(arcPixels(progress) > 0, arc);
    }

    void ringArcStartsAtTopAndRunsClockwise()
    {
        QImage img(78, 78, QImage::Format_ARGB32);
        img.fill(Qt::transparent);
        QPainter p(&img);
        // A fully transparent track leaves the arc as the only source of colour.
        RingPainter::paintRing(&p, img.size(), 0.25, QColor(255, 0, 0), QColor(0, 0, 0, 0));
        p.end();
        const auto red = [&](int x, int y) {
            return img.pixelColor(x, y).red() > 200 && img.pixelColor(x, y).alpha() > 200;
        };
        // Radius (78 - 6) / 2 = 36 around (39, 39): the quarter from twelve to three.
        QVERIFY(red(39 + 25, 39 - 25)); // upper right
        // An offset of 25 both ways lies about 35.4 from the centre, close to the radius of 36 and
        // so well inside the stroke. The two empty corners rule out an anticlockwise arc and one
        // starting at three o'clock.
        QVERIFY(!red(39 - 25, 39 - 25)); // upper left stays empty
        QVERIFY(!red(39 + 25, 39 + 25)); // lower right stays empty
    }

    void waveformBars()
    {
        const QList<double> heights = AnimatedAudioWaveform::generateBaseHeights();
        QCOMPARE(heights.size(), 50);
        QCOMPARE(heights, AnimatedAudioWaveform::generateBaseHeights()); // same shape at every start
        // The lower bound is included and the upper one is not.
        for (double h : heights)
            QVERIFY(h >= 0.3 && h < 0.9);
        const QSizeF box(300, 36);
        const QRectF first = AnimatedAudioWaveform::barRect(0, 50, box, 0.5);
        const QRectF last = AnimatedAudioWaveform::barRect(49, 50, box, 0.5);
        QCOMPARE(first.left(), 0.0);
        // The right edge is a computed sum, so a tiny rounding error is allowed.
        QVERIFY(qAbs(last.right() - 300.0) < 1e-9);
        // Each bar is 4 wide, so 50 bars take 200 and the remaining 100 is shared by the 49 gaps,
        // about 2.04 each. That is how the last bar ends at the box's edge.
        QCOMPARE(first.width(), 300.0 / 75.0);
        // A factor of 0.5 on a height of 36 gives 18, centred vertically, so the bar runs from y =
        // 9 to 27.
        QCOMPARE(first.height(), 18.0);
        QCOMPARE(first.center().y(), 18.0);
        // With the flag false, the base height returns unchanged whatever the index and phase.
        // With it true, index 0 at phase 0.0 shrinks 0.5 to 0.3.
        QCOMPARE(AnimatedAudioWaveform::heightFactor(0.5, 3, false, 0.7), 0.5);
        QVERIFY(qAbs(AnimatedAudioWaveform::heightFactor(0.5, 0, true, 0.0) - 0.3) < 1e-12);
        // A single bar still starts at 0.
        QCOMPARE(AnimatedAudioWaveform::barRect(0, 1, box, 1.0).left(), 0.0);
    }

    void stars()
    {
        // Binding by reference matters: a copy would have its own address and fail the identity
        // check below.
        const auto &list = StarfieldPainter::stars();
        QCOMPARE(list.size(), 400);
        QCOMPARE(&list, &StarfieldPainter::stars()); // built once
        for (const auto &s : list) {
            // Positions are fractions of the area, with 1 excluded.
            QVERIFY(s.x >= 0 && s.x < 1 && s.y >= 0 && s.y < 1);
            QVERIFY(s.radius >= 0.3 && s.radius < 1.8);
            QVERIFY(s.brightness >= 0.2 && s.brightness < 0.8);
        }
        StarfieldPainter::Star bright{0.157, 0.5, 1.0, 0.8}; // sin(1.57) ~ 1
        // The sine falls just short of 1, so the product is slightly under 204 and truncating
        // would give 203; the result has to be rounded.
        QCOMPARE(StarfieldPainter::alphaOf(bright), int(std::lround(255 * 0.8)));
        StarfieldPainter::Star dim{0.0, 0.5, 1.0, 0.5};
        // At sine 0 the star keeps 0.7 of its brightness: 0.5 becomes 0.35, and 89.25 rounds to
        // 89.
        QCOMPARE(StarfieldPainter::alphaOf(dim), int(std::lround(255 * 0.35)));
    }
};

// The class with Q_OBJECT is defined in this .cpp, so the moc output has to be included after it
// for the slots to be found and linked.
QTEST_MAIN(TestPlayerFormat)
#include "test_player_format.moc"
