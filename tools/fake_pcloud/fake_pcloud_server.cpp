/*
 * Answers a few pCloud-shaped HTTP requests over plain TCP sockets and can spoil chosen replies on
 * demand. A connection goes from onNewConnection to onReadyRead, which gathers bytes until the
 * header block is complete, then through handle and answer to sendRaw, where all replies are
 * written. A fault queued by failNext is taken in handle by request path and passed down, and each
 * stage acts on the kinds it knows. Listing a folder is what gives files their ids; link requests
 * and downloads look those ids up, so a client has to list before it can fetch.
 */
#include "fake_pcloud_server.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QPointer>
#include <QTcpSocket>
#include <QTimer>
#include <QUrl>
#include <QUrlQuery>

#include <algorithm>
#include <sys/socket.h>

namespace lumora::fake {

// A code without a text of its own keeps its number and gets the general text: errorResult(1234)
// is sent as result 1234 with "Error.".
Fault Fault::errorResult(int code)
{
    Fault f(Kind::ErrorResult);
    f.result = code;
    switch (code) {
    case 7001: f.error = QStringLiteral("Invalid link 'code'."); break;
    case 2009: f.error = QStringLiteral("File not found."); break;
    case 5002: f.error = QStringLiteral("Internal error, no servers available. Try again later."); break;
    default: f.error = QStringLiteral("Error."); break;
    }
    return f;
}

Fault Fault::httpStatus(int status)
{
    Fault f(Kind::HttpStatus);
    f.status = status;
    return f;
}

// With 0 bytes the client gets the head alone. sendRaw cuts the body with left(), so a count above
// the body's size sends all of it and still leaves the connection open.
Fault Fault::stallAfterHeaders(qint64 bodyBytes)
{
    Fault f(Kind::StallAfterHeaders);
    f.bytes = bodyBytes;
    return f;
}

Fault Fault::withBody(QByteArray body)
{
    Fault f(Kind::Body);
    f.body = std::move(body);
    return f;
}

Fault Fault::trickle(qint64 pieceBytes, int intervalMs)
{
    Fault f(Kind::Trickle);
    f.bytes = pieceBytes;
    f.intervalMs = intervalMs;
    return f;
}

namespace {

// The phrase is used twice for an HttpStatus fault: in the status line and as the reply's text
// body.
QByteArray reason(int status)
{
    switch (status) {
    case 200: return "OK";
    case 400: return "Bad Request";
    case 404: return "Not Found";
    case 500: return "Internal Server Error";
    case 502: return "Bad Gateway";
    case 503: return "Service Unavailable";
    default: return "Error";
    }
}

QJsonObject errorObject(int result, const QString &error)
{
    return QJsonObject{{QStringLiteral("result"), result}, {QStringLiteral("error"), error}};
}

} // namespace

FakePCloudServer::FakePCloudServer(QString root, QObject *parent)
    : QObject(parent)
    , m_root(QDir(root).absolutePath())
    , m_code(defaultCode())
{
    connect(&m_server, &QTcpServer::newConnection, this, &FakePCloudServer::onNewConnection);
}

FakePCloudServer::~FakePCloudServer()
{
    // keys() returns a copy, so the loop does not depend on the hash while sockets go away.
    const auto sockets = m_connections.keys();
    for (QTcpSocket *s : sockets) {
        // abort() can emit disconnected, and the handler from forgetWhenClosed would then edit
        // m_connections and schedule the deletion of a socket that is deleted two lines down.
        // Cutting the link first prevents both.
        s->disconnect(this);
        s->abort();
        delete s;
    }
}

bool FakePCloudServer::listen(quint16 port) { return m_server.listen(QHostAddress::LocalHost, port); }

quint16 FakePCloudServer::port() const { return m_server.serverPort(); }

// Useful only after listen() has succeeded: until then serverPort() is 0 and the URL ends in ":0".
QString FakePCloudServer::apiUrl() const { return QStringLiteral("http://127.0.0.1:%1").arg(port()); }

void FakePCloudServer::failNext(const QString &path, const Fault &fault) { m_faults.append({path, fault}); }

int FakePCloudServer::pendingFaults() const { return int(m_faults.size()); }

// Copies the first queued fault that fits the path and, unless faults stay, removes it from the
// queue. With m_faultsStay the first fit is found again each time, so later entries for the same
// path are not reached.
bool FakePCloudServer::takeFault(const QString &path, Fault *fault)
{
    for (qsizetype i = 0; i < m_faults.size(); ++i) {
        const QString &key = m_faults[i].first;
        // The added slash limits the prefix match to whole path parts: the key "/dl" fits
        // "/dl/9000000002/a.mp3" but not "/dlx".
        if (path == key || path.startsWith(key + QLatin1Char('/'))) {
            *fault = m_faultsStay ? m_faults[i].second : m_faults.takeAt(i).second;
            return true;
        }
    }
    return false;
}

qint64 FakePCloudServer::fileIdOf(const QString &relativePath) { return m_idByPath.value(relativePath, -1); }

void FakePCloudServer::onNewConnection()
{
    // Takes all pending connections, as several may be waiting by the time this runs.
    while (QTcpSocket *socket = m_server.nextPendingConnection()) {
        // The empty buffer has to be in place before data is read, because onReadyRead ignores a
        // socket that has no entry.
        m_connections.insert(socket, {});
        connect(socket, &QTcpSocket::readyRead, this, [this, socket] { onReadyRead(socket); });
        forgetWhenClosed(socket);
    }
}

void FakePCloudServer::forgetWhenClosed(QTcpSocket *socket)
{
    connect(socket, &QTcpSocket::disconnected, this, [this, socket] {
        m_connections.remove(socket);
        // The socket is the sender of the signal being handled, so its deletion is left to the
        // event loop.
        socket->deleteLater();
    });
}

void FakePCloudServer::onReadyRead(QTcpSocket *socket)
{
    auto it = m_connections.find(socket);
    if (it == m_connections.end())
        return;
    // A request may arrive in pieces; "GET /show" and "publink ..." are joined here, and nothing
    // is parsed before the blank line has come.
    it.value() += socket->readAll();
    // Requests are GETs without a body; one request per connection is all
    // the clients need, since every reply closes the connection.
    const qsizetype end = it.value().indexOf("\r\n\r\n");
    if (end < 0)
        return;
    const QByteArray head = it.value().left(end);
    it.value().clear();
    // Nothing more is read from this connection; only its cleanup stays.
    socket->disconnect(this, nullptr);
    // The disconnect above also removed the cleanup handler set on accept. Without this second
    // call the closed socket would stay in m_connections and openConnections() would keep counting
    // it.
    forgetWhenClosed(socket);

    const QList<QByteArray> lines = head.split('\n');
    // value() gives an empty array for a missing part, so a broken request line leads to an empty
    // path and the "Invalid API method." reply instead of an index out of range. trimmed() drops
    // the '\r' that the split at '\n' leaves.
    const QList<QByteArray> first = lines.value(0).trimmed().split(' ');
    // Starts at 1 to skip the request line. Names are lowercased, so "Range" and "range" count as
    // one; the values are not kept.
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const qsizetype colon = lines[i].indexOf(':');
        if (colon > 0)
            m_headerNames.insert(lines[i].left(colon).trimmed().toLower());
    }
    Request request;
    request.method = first.value(0);
    const QUrl url(QString::fromLatin1(first.value(1)));
    request.path = url.path(QUrl::FullyDecoded);
    const QUrlQuery query(url);
    for (const auto &item : query.queryItems(QUrl::FullyDecoded))
        request.query.insert(item.first, item.second);
    // Recorded and announced before any fault is looked up, so held and stalled requests are seen
    // as well. A directly connected slot can still call failNext for this very request.
    m_requestPaths.append(request.path);
    emit requestReceived(request.path);
    handle(socket, request);
}

void FakePCloudServer::handle(QTcpSocket *socket, const Request &request)
{
    Fault fault;
    // The fault is used up here even if the reply has no use for it, such as DoubleMp3 on
    // "/showpublink".
    const bool faulty = takeFault(request.path, &fault);
    if (faulty && fault.kind == Fault::Kind::Hold) {
        // The client may leave while its request is held; the QPointer then becomes null once the
        // socket is deleted.
        m_held.append({QPointer<QTcpSocket>(socket), request});
        return;
    }
    answer(socket, request, faulty, fault);
}

int FakePCloudServer::releaseHeld()
{
    // The list is emptied before the answers go out, so a second call cannot answer the same
    // request again.
    const auto held = std::exchange(m_held, {});
    int open = 0;
    for (const auto &[socket, request] : held) {
        if (!socket || socket->state() != QAbstractSocket::ConnectedState)
            continue;
        ++open;
        // No fault is looked up for a released request, even if others are queued for its path;
        // those wait for the next new one.
        answer(socket, request, false, Fault());
    }
    return open;
}

// Faults that replace the whole reply come first, so they work for unknown paths and wrong codes
// too. The remaining kinds only alter a real reply and are handed on to serveFile, linkReply or
// sendRaw.
void FakePCloudServer::answer(QTcpSocket *socket, const Request &request, bool faulty, const Fault &fault)
{
    if (faulty && fault.kind == Fault::Kind::Stall)
        return; // the connection stays open and silent until the client gives up
    if (faulty && fault.kind == Fault::Kind::HttpStatus) {
        sendRaw(socket, fault.status, "text/plain", reason(fault.status));
        return;
    }
    if (faulty && fault.kind == Fault::Kind::MalformedJson) {
        // The Content-Length matches the shortened text, so the HTTP transfer is complete and only
        // the JSON parsing fails.
        sendRaw(socket, 200, "application/json; charset=utf-8", R"({"result": 0, "metadata": {"contents": [{"na)");
        return;
    }
    if (faulty && fault.kind == Fault::Kind::ErrorResult) {
        sendJson(socket, errorObject(fault.result, fault.error));
        return;
    }
    if (faulty && fault.kind == Fault::Kind::Body) {
        sendRaw(socket, 200, "audio/mpeg", fault.body);
        return;
    }

    // Downloads are served without the code parameter; the id and name in the path take its place.
    if (request.path.startsWith(filePath() + QLatin1Char('/'))) {
        serveFile(socket, request.path, faulty ? &fault : nullptr);
        return;
    }
    const bool api = request.path == QLatin1String("/showpublink") || request.path == QLatin1String("/getpubaudiolink")
                     || request.path == QLatin1String("/getfilelink");
    if (!api) {
        sendJson(socket, errorObject(1000, QStringLiteral("Invalid API method.")));
        return;
    }
    // Tested before the file id, so a request that is wrong in both gets 7001 and not 2009.
    if (request.query.value(QStringLiteral("code")) != m_code) {
        sendJson(socket, errorObject(7001, QStringLiteral("Invalid link 'code'.")));
        return;
    }
    if (request.path == QLatin1String("/showpublink")) {
        // The ids are given out before the edit runs. A file that the edit drops from the reply is
        // still known to fileIdOf and can still be linked.
        QJsonObject metadata = listFolder(QString());
        if (m_listingEdit)
            m_listingEdit(metadata);
        QByteArray body = QJsonDocument(QJsonObject{{QStringLiteral("result"), 0},
                                                    {QStringLiteral("code"), m_code},
                                                    {QStringLiteral("metadata"), metadata}})
                              .toJson(QJsonDocument::Compact);
        // Runs before sendRaw measures the body, so Content-Length fits the edited bytes.
        if (m_listingBytesEdit)
            m_listingBytesEdit(body);
        sendRaw(socket, 200, "application/json; charset=utf-8", body, faulty ? &fault : nullptr);
        return;
    }
    bool ok = false;
    const qint64 fileId = request.query.value(QStringLiteral("fileid")).toLongLong(&ok);
    // Known means listed at some time: entries are not removed, so a file deleted from disk since
    // then still gets a link, and its download ends in 404.
    if (!ok || !m_pathById.contains(fileId)) {
        sendJson(socket, errorObject(2009, QStringLiteral("File not found.")));
        return;
    }
    // DoubleMp3 changes the link inside the JSON, so it goes to linkReply alone. Kinds such as
    // CutShort spoil the transfer, which is the work of sendRaw.
    sendRaw(socket, 200, "application/json; charset=utf-8",
            QJsonDocument(linkReply(fileId, faulty ? &fault : nullptr)).toJson(QJsonDocument::Compact),
            faulty && fault.kind != Fault::Kind::DoubleMp3 ? &fault : nullptr);
}

// Walks the tree depth first and numbers what it meets for the first time. In a fresh server whose
// root holds a.mp3 and b.mp3, the root gets 9000000001, b.mp3 9000000002 and a.mp3 9000000003.
QJsonObject FakePCloudServer::listFolder(const QString &relative)
{
    // The prefix marks folders in the hash they share with files. Folder ids are not entered in
    // m_pathById, so asking for a link to one gives 2009.
    const QString folderKey = QStringLiteral("dir:") + relative;
    if (!m_idByPath.contains(folderKey))
        m_idByPath.insert(folderKey, m_nextId++);
    const qint64 folderId = m_idByPath.value(folderKey);

    QJsonArray contents;
    // Reverse name order, so that a client cannot rely on the listing order.
    const QDir dir(m_root + (relative.isEmpty() ? QString() : QLatin1Char('/') + relative));
    const auto entries = dir.entryInfoList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot,
                                           QDir::Name | QDir::Reversed);
    for (const QFileInfo &info : entries) {
        const QString rel = relative.isEmpty() ? info.fileName() : relative + QLatin1Char('/') + info.fileName();
        if (info.isDir()) {
            QJsonObject sub = listFolder(rel);
            // Set by the caller, because the inner call does not know its parent; the root object
            // therefore has no such field.
            sub.insert(QStringLiteral("parentfolderid"), folderId);
            contents.append(sub);
            continue;
        }
        // Both hashes must get the same number before the counter moves on. A renamed file counts
        // as new and takes a fresh id.
        if (!m_idByPath.contains(rel)) {
            m_idByPath.insert(rel, m_nextId);
            m_pathById.insert(m_nextId, rel);
            ++m_nextId;
        }
        const bool mp3 = info.fileName().endsWith(QLatin1String(".mp3"), Qt::CaseInsensitive);
        contents.append(QJsonObject{
            {QStringLiteral("isfolder"), false},
            {QStringLiteral("name"), info.fileName()},
            {QStringLiteral("fileid"), m_idByPath.value(rel)},
            {QStringLiteral("parentfolderid"), folderId},
            {QStringLiteral("size"), info.size()},
            {QStringLiteral("contenttype"),
             mp3 ? QStringLiteral("audio/mpeg") : QStringLiteral("application/octet-stream")},
            {QStringLiteral("category"), mp3 ? 3 : 0},
        });
    }
    return QJsonObject{
        {QStringLiteral("isfolder"), true},
        {QStringLiteral("name"), relative.isEmpty() ? QFileInfo(m_root).fileName() : QFileInfo(relative).fileName()},
        {QStringLiteral("folderid"), folderId},
        {QStringLiteral("contents"), contents},
    };
}

// Builds the link that serveFile later takes apart: "Rock/My Song.mp3" with id 9000000002 becomes
// "/dl/9000000002/My%20Song.mp3". With DoubleMp3 the name no longer matches, so serveFile answers
// 404 unless the client drops the extra ending.
QJsonObject FakePCloudServer::linkReply(qint64 fileId, const Fault *fault)
{
    const QString rel = m_pathById.value(fileId);
    QString path = filePath() + QLatin1Char('/') + QString::number(fileId) + QLatin1Char('/')
                   + QString::fromLatin1(QUrl::toPercentEncoding(QFileInfo(rel).fileName()));
    // pCloud's audio links sometimes carry the extension twice.
    if (fault && fault->kind == Fault::Kind::DoubleMp3)
        path += QStringLiteral(".mp3");
    return QJsonObject{
        {QStringLiteral("result"), 0},
        {QStringLiteral("path"), path},
        {QStringLiteral("hosts"), QJsonArray{QStringLiteral("127.0.0.1:%1").arg(port())}},
        {QStringLiteral("expires"), QStringLiteral("Thu, 01 Jan 2099 00:00:00 +0000")},
        {QStringLiteral("size"), QFileInfo(m_root + QLatin1Char('/') + rel).size()},
    };
}

void FakePCloudServer::serveFile(QTcpSocket *socket, const QString &path, const Fault *fault)
{
    // /dl/<fileid>/<name>: the name must match, as a real link would.
    const QStringList parts = path.mid(filePath().size() + 1).split(QLatin1Char('/'));
    bool ok = false;
    const qint64 fileId = parts.value(0).toLongLong(&ok);
    const QString rel = m_pathById.value(fileId);
    // The part count is tested before parts[1] is read. The file is picked by its id alone; the
    // name from the request is compared but not used to open anything.
    if (!ok || parts.size() != 2 || rel.isEmpty() || QFileInfo(rel).fileName() != parts[1]) {
        sendRaw(socket, 404, "text/plain", "Not Found");
        return;
    }
    QFile file(m_root + QLatin1Char('/') + rel);
    if (!file.open(QIODevice::ReadOnly)) {
        sendRaw(socket, 404, "text/plain", "Not Found");
        return;
    }
    // The whole file is read into memory and sent as audio/mpeg, even if the listing gave another
    // type. Request header values are not kept, so a Range header has no effect.
    sendRaw(socket, 200, "audio/mpeg", file.readAll(), fault);
}

void FakePCloudServer::sendJson(QTcpSocket *socket, const QJsonObject &object)
{
    sendRaw(socket, 200, "application/json; charset=utf-8", QJsonDocument(object).toJson(QJsonDocument::Compact));
}

void FakePCloudServer::sendRaw(QTcpSocket *socket, int status, const QByteArray &contentType, const QByteArray &body,
                               const Fault *fault)
{
    // A filler for the case without a fault. The tests below check the pointer as well, and answer
    // deals with ErrorResult itself before it could come here.
    const Fault::Kind kind = fault ? fault->kind : Fault::Kind::ErrorResult;
    QByteArray head = "HTTP/1.1 " + QByteArray::number(status) + ' ' + reason(status) + "\r\n";
    head += "Content-Type: " + contentType + "\r\n";
    // The length is that of the whole body even when less is sent: CutShort on 1000 bytes
    // announces 1000 and sends 500. Without the header, the client can tell the end only by the
    // close.
    if (!(fault && kind == Fault::Kind::NoLength))
        head += "Content-Length: " + QByteArray::number(body.size()) + "\r\n";
    head += "Connection: close\r\n\r\n";
    socket->write(head);
    if (fault && kind == Fault::Kind::StallAfterHeaders) {
        // The connection stays open and silent after these bytes.
        socket->write(body.left(fault->bytes));
        return;
    }
    if (fault && kind == Fault::Kind::Trickle) {
        // A piece is at least one byte, since an empty one would leave the rest as long as before
        // and the timer chain would not end.
        trickle(socket, body, std::max<qint64>(1, fault->bytes), fault->intervalMs);
        return;
    }
    const bool half = fault && (kind == Fault::Kind::CutShort || kind == Fault::Kind::ResetMidway);
    socket->write(half ? body.left(body.size() / 2) : body);
    if (fault && kind == Fault::Kind::ResetMidway) {
        // Let the first half reach the client, then reset instead of closing.
        connect(socket, &QTcpSocket::bytesWritten, this, [socket] {
            // bytesWritten may come several times for one reply. Resetting while Qt still buffers
            // bytes would throw them away.
            if (socket->bytesToWrite() == 0)
                resetConnection(socket);
        });
        return;
    }
    // Closes only after the buffered bytes are written; the disconnected handler then removes the
    // socket.
    socket->disconnectFromHost();
}

// Sends one piece and schedules itself for the rest. A body of 10 bytes in pieces of 4 goes out as
// 4, 4 and 2, and the connection closes right after the last piece without another wait. An empty
// body closes at once.
void FakePCloudServer::trickle(QTcpSocket *socket, QByteArray rest, qint64 piece, int intervalMs)
{
    QPointer<QTcpSocket> s(socket);
    socket->write(rest.left(piece));
    rest.remove(0, piece);
    if (rest.isEmpty()) {
        socket->disconnectFromHost();
        return;
    }
    // With this as context, the timer is dropped if the server is destroyed. The socket needs its
    // own guard, since the client may close it between two pieces.
    QTimer::singleShot(intervalMs, this, [this, s, rest, piece, intervalMs] {
        if (s && s->state() == QAbstractSocket::ConnectedState)
            trickle(s, rest, piece, intervalMs);
    });
}

// Lingering switched on with a time of 0 makes the close send a reset in place of the normal
// ending. It has to be set before abort(), which closes the descriptor.
void FakePCloudServer::resetConnection(QTcpSocket *socket)
{
    struct linger lin
    {
        1, 0
    };
    ::setsockopt(int(socket->socketDescriptor()), SOL_SOCKET, SO_LINGER, &lin, sizeof lin);
    socket->abort();
}

} // namespace lumora::fake
