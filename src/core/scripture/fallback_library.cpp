/*
 * Builds a chapter list from the shipped book files alone. For each row of kBooks, in table order,
 * the book's file is scanned for its highest chapter number, and one entry is made for every
 * number from 1 up to it. The synchronous functions do the work on the calling thread; the task
 * runs the same code on a worker.
 */
#include "scripture/fallback_library.h"

#include "platform/log.h"
#include "scripture/book_table.h"
#include "scripture/usx_text.h"

#include <QRegularExpression>
#include <QtConcurrent/QtConcurrentRun>
#include <qcoro/qcorofuture.h>

#include <algorithm>

namespace lumora {

namespace {

// Plain pointers let the table be constexpr. The codes are ASCII and the names UTF-8, which is why
// they are converted differently below.
struct FallbackBook
{
    const char *code;
    const char *name;
};

// Display names of the chapter list; each leads back to its own code
// through findBookCode.
constexpr FallbackBook kBooks[] = {
    {"GEN", "Битие"},         {"EXO", "Изход"},
    {"LEV", "Левит"},         {"NUM", "Числа"},
    {"DEU", "Второзаконие"},  {"JOS", "Исус Навин"},
    {"JDG", "Съдии"},         {"RUT", "Рут"},
    {"1SA", "1 Царе"},        {"2SA", "2 Царе"},
    {"1KI", "3 Царе"},        {"2KI", "4 Царе"},
    {"1CH", "1 Летописи"},    {"2CH", "2 Летописи"},
    {"EZR", "Ездра"},         {"NEH", "Неемия"},
    {"EST", "Естир"},         {"JOB", "Йов"},
    {"PSA", "Псалом"},        {"PRO", "Притчи"},
    {"ECC", "Еклесиаст"},     {"SNG", "Песен на песните"},
    {"ISA", "Исая"},          {"JER", "Йеремия"},
    {"LAM", "Плач Йеремиев"}, {"EZK", "Езекиил"},
    {"DAN", "Даниил"},        {"HOS", "Осия"},
    {"JOL", "Йоил"},          {"AMO", "Амос"},
    {"OBA", "Авдий"},         {"JON", "Йона"},
    {"MIC", "Михей"},         {"NAM", "Наум"},
    {"HAB", "Авакум"},        {"ZEP", "Софония"},
    {"HAG", "Агей"},          {"ZEC", "Захария"},
    {"MAL", "Малахия"},       {"MAT", "Матей"},
    {"MRK", "Марк"},          {"LUK", "Лука"},
    {"JHN", "Йоан"},          {"ACT", "Деяния"},
    {"ROM", "Римляни"},       {"1CO", "1 Коринтяни"},
    {"2CO", "2 Коринтяни"},   {"GAL", "Галатяни"},
    {"EPH", "Ефесяни"},       {"PHP", "Филипяни"},
    {"COL", "Колосяни"},      {"1TH", "1 Солунци"},
    {"2TH", "2 Солунци"},     {"1TI", "1 Тимотей"},
    {"2TI", "2 Тимотей"},     {"TIT", "Тит"},
    {"PHM", "Филимон"},       {"HEB", "Евреи"},
    {"JAS", "Яков"},          {"1PE", "1 Петър"},
    {"2PE", "2 Петър"},       {"1JN", "1 Йоан"},
    {"2JN", "2 Йоан"},        {"3JN", "3 Йоан"},
    {"JUD", "Юда"},           {"REV", "Откровение"},
};

} // namespace

// Returns the highest chapter number, not the number of tags: a file with chapters 1, 2 and 5
// gives 5. An empty read or a file without numbered chapters gives 0, and the book then adds no
// entries.
int countChaptersSync(const QString &bookCode)
{
    const QByteArray bytes = UsxText::readFile(UsxText::bookPath(bookCode));
    if (bytes.isEmpty())
        return 0;
    // Counted without parsing: only opening chapter tags carry a number.
    static const QRegularExpression re(QStringLiteral("<chapter[^>]*\\bnumber=\"(\\d+)\""));
    // Must outlive the loop, since the captured digits are views into this text.
    const QString text = QString::fromUtf8(bytes);
    int highest = 0;
    for (auto it = re.globalMatch(text); it.hasNext();) {
        const QStringView digits = it.next().capturedView(1);
        bool ok = false;
        // The pattern admits digits only, so the conversion fails just for a number too large for
        // int.
        const int n = digits.toInt(&ok);
        // Each number up to the highest becomes an entry of the list.
        if (!ok || n > kMaxChaptersInBook) {
            logLine(QStringLiteral("[Bible] %1: chapter %2 is beyond any book's length; skipped")
                        .arg(bookCode, digits.left(20)));
            continue;
        }
        highest = std::max(highest, n);
    }
    return highest;
}

QList<BibleChapter> buildFallbackBibleLibrarySync()
{
    QList<BibleChapter> result;
    // Runs on across books: if GEN has 50 chapters, EXO 1 gets 51. A book with no chapters uses up
    // no number.
    int serial = 1;
    for (const FallbackBook &book : kBooks) {
        const QString code = QString::fromLatin1(book.code);
        const QString name = QString::fromUtf8(book.name);
        const int chapters = countChaptersSync(code);
        for (int c = 1; c <= chapters; ++c, ++serial) {
            // The widths are minimums: serial 51 becomes "0051" and chapter 3 becomes "03", while
            // chapter 119 keeps its three digits.
            const QString serialText = QStringLiteral("%1").arg(serial, 4, 10, QLatin1Char('0'));
            const QString number = QStringLiteral("%1").arg(c, 2, 10, QLatin1Char('0'));
            // For EXO 1 with serial 51 the first argument is "EXO_1", with the chapter unpadded,
            // and the fourth is "0051_Изход_01".
            result.append(BibleChapter(code + QLatin1Char('_') + QString::number(c), serialText, name,
                                       serialText + QLatin1Char('_') + name + QLatin1Char('_') + number, name, number,
                                       QString(), -1));
        }
    }
    return result;
}

QCoro::Task<QList<BibleChapter>> buildFallbackBibleLibrary()
{
    // The 66 files are read one after another, off the event loop.
    co_return co_await QtConcurrent::run(buildFallbackBibleLibrarySync);
}

} // namespace lumora
