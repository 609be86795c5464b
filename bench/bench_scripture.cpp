// Scripture figures: whole-Bible search, reading one chapter, building the
// fallback chapter list, and the two XML readers side by side over the same
// books (the choice of reader rests on that line).
#include "platform/app_paths.h"
#include "qt_benchmark_main.h"
#include "scripture/bible_search.h"
#include "scripture/book_table.h"
#include "scripture/fallback_library.h"
#include "scripture/usx_parser.h"
#include "scripture/usx_text.h"

#include <QCoreApplication>
#include <QXmlStreamReader>
#include <qcoro/qcorotask.h>

#include <benchmark/benchmark.h>
#include <pugixml.hpp>

using namespace lumora;

namespace {

// Times searching, reading and parsing scripture text, with the work under test inside the
// benchmark loops and result sizes reported as counters beside some of the times. Coroutine work
// is driven to its end by QCoro::waitFor, so those benchmarks are registered on wall time. The two
// XML readers get books loaded before their clocks start, and both follow the same state: whether
// a verse is open, how deep in notes they are, and the text gathered so far.
QCoro::Task<int> countHits(QString query)
{
    int hits = 0;
    // Hits arrive in portions, so the count is the sum of the portions' sizes, complete only when
    // the stream ends.
    QCORO_FOREACH (const QList<BibleVerseRef> &portion, searchAllBooksStream(query))
        hits += int(portion.size());
    co_return hits;
}

void searchWhole(benchmark::State &state, const char *word)
{
    // The screen lower-cases what was typed before it searches.
    const QString query = QString::fromLatin1(word).toLower();
    int hits = 0;
    for (auto _ : state)
        hits = QCoro::waitFor(countHits(query));
    // The count of the last iteration, shown beside the time so that a search finding nothing does
    // not pass for a fast one.
    state.counters["hits"] = hits;
}

void BM_SearchLove(benchmark::State &state) { searchWhole(state, "love"); }
void BM_SearchMelchizedek(benchmark::State &state) { searchWhole(state, "Melchizedek"); }

void BM_ReadPsalm119(benchmark::State &state)
{
    qsizetype verses = 0;
    for (auto _ : state) {
        // The file is read inside the loop, so the figure covers reading and parsing together.
        const auto list = parseUsxChapterXml(UsxText::readFile(UsxText::bookPath(QStringLiteral("PSA"))), 119);
        verses = list.size();
        benchmark::DoNotOptimize(list);
    }
    state.counters["verses"] = double(verses);
}

void BM_ReadPsalm119Async(benchmark::State &state)
{
    // The same chapter through the coroutine; the figure also holds the cost of waiting for it.
    for (auto _ : state)
        benchmark::DoNotOptimize(QCoro::waitFor(parseUsxChapter(QStringLiteral("PSA"), 119)));
}

void BM_FallbackLibrary(benchmark::State &state)
{
    qsizetype chapters = 0;
    for (auto _ : state) {
        const auto list = buildFallbackBibleLibrarySync();
        chapters = list.size();
        benchmark::DoNotOptimize(list);
    }
    state.counters["chapters"] = double(chapters);
}

QList<QByteArray> allBooks()
{
    QList<QByteArray> books;
    for (const QString &code : canonicalBookCodes())
        books.append(UsxText::readFile(UsxText::bookPath(code)));
    return books;
}

// Reading every verse's text of every book, one thread: pugixml's tree.
void collectPugi(const pugi::xml_node &n, bool &inVerse, int &noteDepth, std::string &buf, size_t &total)
{
    // Text nodes have no children, so the walk ends here; text outside a verse or inside a note is
    // dropped.
    if (n.type() == pugi::node_pcdata) {
        if (inVerse && noteDepth == 0)
            buf += n.value();
        return;
    }
    const std::string_view name = n.name();
    if (name == "verse") {
        // A verse is bounded by two marker elements, one with sid and one with eid, and its text
        // lies between them. The state is therefore passed by reference through the whole walk: in
        // sid, "a", note "x", "b", eid, the buffer ends as "ab".
        if (n.attribute("sid")) {
            inVerse = true;
            buf.clear();
        } else if (n.attribute("eid") && inVerse) {
            total += UsxText::collapse(buf).size();
            inVerse = false;
        }
    }
    const bool note = name == "note";
    if (note && inVerse)
        ++noteDepth;
    for (pugi::xml_node c = n.first_child(); c; c = c.next_sibling())
        collectPugi(c, inVerse, noteDepth, buf, total);
    // Lowered only after the children, so the whole note is skipped. The check keeps a note opened
    // outside a verse, which was not counted, from taking the depth below zero.
    if (note && noteDepth > 0)
        --noteDepth;
}

void BM_ReadAllVersesPugixml(benchmark::State &state)
{
    const QList<QByteArray> books = allBooks();
    for (auto _ : state) {
        size_t total = 0;
        // A copy on purpose: the in-place parse writes into its buffer, and the non-const data()
        // detaches the copy, leaving the book intact for the next iteration. The copying is part
        // of the time.
        for (QByteArray xml : books) {
            pugi::xml_document doc;
            // parse_default drops text nodes of whitespace alone; keeping them stops words on
            // either side from running together.
            doc.load_buffer_inplace(xml.data(), size_t(xml.size()), pugi::parse_default | pugi::parse_ws_pcdata);
            bool inVerse = false;
            int depth = 0;
            std::string buf;
            for (pugi::xml_node c = doc.first_child(); c; c = c.next_sibling())
                collectPugi(c, inVerse, depth, buf, total);
        }
        benchmark::DoNotOptimize(total);
    }
}

void BM_ReadAllVersesQXmlStreamReader(benchmark::State &state)
{
    const QList<QByteArray> books = allBooks();
    for (auto _ : state) {
        size_t total = 0;
        for (const QByteArray &xml : books) {
            QXmlStreamReader r(xml);
            bool inVerse = false;
            int depth = 0;
            QString buf;
            // atEnd() also turns true on a parse error, so a malformed book ends early instead of
            // looping.
            while (!r.atEnd()) {
                const auto t = r.readNext();
                if (t == QXmlStreamReader::StartElement) {
                    const auto name = r.name();
                    if (name == u"verse") {
                        if (r.attributes().hasAttribute(QLatin1String("sid"))) {
                            inVerse = true;
                            buf.clear();
                        } else if (r.attributes().hasAttribute(QLatin1String("eid")) && inVerse) {
                            total += buf.simplified().size();
                            inVerse = false;
                        }
                    } else if (name == u"note" && inVerse) {
                        ++depth;
                    }
                } else if (t == QXmlStreamReader::EndElement) {
                    // Mirrors the tree walk: only notes counted inside a verse are taken off
                    // again.
                    if (r.name() == u"note" && depth > 0)
                        --depth;
                } else if (t == QXmlStreamReader::Characters && inVerse && depth == 0) {
                    buf += r.text();
                }
            }
        }
        benchmark::DoNotOptimize(total);
    }
}

} // namespace

BENCHMARK(BM_SearchLove)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_SearchMelchizedek)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ReadPsalm119)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadPsalm119Async)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_FallbackLibrary)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadAllVersesPugixml)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadAllVersesQXmlStreamReader)->Unit(benchmark::kMillisecond);

LUMORA_QT_BENCHMARK_MAIN()
