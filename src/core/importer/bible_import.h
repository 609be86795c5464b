#pragma once

#include <QString>
#include <QStringList>

namespace lumora {

// What a conversion produced.
struct BibleImportResult
{
    QStringList written; // USX codes of the books written, in the order met
    QStringList skipped; // books left out (not among the 66, or without an id)
    int chapters = 0;
    int verses = 0;
    QString error; // empty on success
    bool ok() const { return error.isEmpty() && !written.isEmpty(); }
};

// Converts a Bible into USX 3 files <CODE>.usx in outDir. The source is a
// folder of USFM files (*.usfm, *.sfm; one book each), one USFM file or one
// OSIS file (a file is told apart by its content). Only the 66 books of the
// protestant canon are written. A source nested deeper than any Bible text
// fails as a whole.
BibleImportResult convertBible(const QString &source, const QString &outDir);

// `lumora --import-bible <source>`: converts into the user's asset folder
// (AppPaths::userAssetsDir()/bible), which every reader of the Bible text
// prefers to the shipped one. The old imported text is replaced only when
// the new conversion succeeded. Returns the process exit code (0 on
// success) and reports on standard output.
int runBibleImport(const QString &source);

} // namespace lumora
