#pragma once

#include <QHash>
#include <QJsonObject>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QString>
#include <QTcpServer>
#include <functional>

class QTcpSocket;

namespace lumora::fake {

// One misbehaviour of the stand-in, applied to a single request.
struct Fault
{
    enum class Kind {
        ErrorResult, // a JSON reply whose result is not 0
        MalformedJson, // a JSON reply cut off in the middle
        HttpStatus, // an HTTP error status (5xx by default)
        Stall, // accept the request and never answer
        CutShort, // announce the whole length, send half, close cleanly
        ResetMidway, // send half, then reset the connection
        DoubleMp3, // a link whose path ends in ".mp3.mp3"
        StallAfterHeaders, // send the head and the first `bytes` of the body, then nothing
        Body, // status 200 with `body` instead of the real one
        NoLength, // the real body without a Content-Length, closed at its end
        Trickle, // the real body in pieces of `bytes`, one every `intervalMs`
        Hold, // keep the request unanswered until the test releases it, then answer it
    };
    Fault() = default;
    explicit Fault(Kind k)
        : kind(k)
    {
    }

    Kind kind = Kind::ErrorResult;
    int result = 0;
    QString error;
    int status = 503;
    QByteArray body;
    qint64 bytes = 0;
    int intervalMs = 0;

    static Fault errorResult(int code); // 7001, 2009, 5002 get pCloud's texts
    static Fault malformedJson() { return Fault(Kind::MalformedJson); }
    static Fault httpStatus(int status = 503);
    static Fault stall() { return Fault(Kind::Stall); }
    static Fault cutShort() { return Fault(Kind::CutShort); }
    static Fault resetMidway() { return Fault(Kind::ResetMidway); }
    static Fault doubleMp3() { return Fault(Kind::DoubleMp3); }
    static Fault stallAfterHeaders(qint64 bodyBytes = 0);
    static Fault withBody(QByteArray body);
    static Fault noLength() { return Fault(Kind::NoLength); }
    static Fault trickle(qint64 pieceBytes, int intervalMs);
    static Fault hold() { return Fault(Kind::Hold); }
};

// A stand-in for pCloud's public-folder API on 127.0.0.1: /showpublink,
// /getpubaudiolink, /getfilelink in pCloud's reply shapes, and the file bytes
// at the links it hands out. It serves a folder on disk; the folder is read
// afresh for every listing, and file ids stay the same for the same path.
class FakePCloudServer : public QObject
{
    Q_OBJECT

public:
    // Requests to the links handed out go to paths under this prefix; use it
    // with failNext to hit the next file download.
    static QString filePath() { return QStringLiteral("/dl"); }
    static QString defaultCode() { return QStringLiteral("kZLumoraFakePCloudPublicLink00000001"); }

    explicit FakePCloudServer(QString root, QObject *parent = nullptr);
    ~FakePCloudServer() override;

    bool listen(quint16 port = 0);
    quint16 port() const;
    // Scheme and host, as LUMORA_PCLOUD_API takes it.
    QString apiUrl() const;

    QString code() const { return m_code; }
    void setCode(const QString &code) { m_code = code; }
    QString root() const { return m_root; }

    // Queues a fault for the next request to path ("/showpublink",
    // "/getpubaudiolink", "/getfilelink" or filePath()); faults for the same
    // path are used in the order given.
    void failNext(const QString &path, const Fault &fault);
    int pendingFaults() const;
    // Answers the requests kept by Fault::hold, in the order they came, as
    // if nothing had been wrong; returns how many were still open.
    int releaseHeld();
    int heldRequests() const { return int(m_held.size()); }

    // Lets a test bend the listing (drop a fileid, add odd entries) before it
    // is sent. Receives the root folder object.
    void setListingEdit(std::function<void(QJsonObject &)> edit) { m_listingEdit = std::move(edit); }
    // Bends the listing's bytes as sent (a name that is not UTF-8).
    void setListingBytesEdit(std::function<void(QByteArray &)> edit) { m_listingBytesEdit = std::move(edit); }
    // Every fault applies to every request of its path, not only the next.
    void setFaultsStay(bool stay) { m_faultsStay = stay; }

    // The file id of a file below the root ("Хитове/Нови/Песен.mp3"); -1 when
    // it was never listed. Listing assigns ids.
    qint64 fileIdOf(const QString &relativePath);

    // Every request path seen, in order, and the header names seen.
    QStringList requestPaths() const { return m_requestPaths; }
    QSet<QByteArray> headerNamesSeen() const { return m_headerNames; }
    int openConnections() const { return int(m_connections.size()); }

signals:
    void requestReceived(const QString &path);

private:
    struct Request
    {
        QByteArray method;
        QString path;
        QHash<QString, QString> query;
    };

    void onNewConnection();
    void forgetWhenClosed(QTcpSocket *socket);
    void onReadyRead(QTcpSocket *socket);
    void handle(QTcpSocket *socket, const Request &request);
    void answer(QTcpSocket *socket, const Request &request, bool faulty, const Fault &fault);
    bool takeFault(const QString &path, Fault *fault);

    QJsonObject listFolder(const QString &relative);
    QJsonObject linkReply(qint64 fileId, const Fault *fault);
    void serveFile(QTcpSocket *socket, const QString &path, const Fault *fault);

    void sendJson(QTcpSocket *socket, const QJsonObject &object);
    void sendRaw(QTcpSocket *socket, int status, const QByteArray &contentType, const QByteArray &body,
                 const Fault *fault = nullptr);
    void trickle(QTcpSocket *socket, QByteArray rest, qint64 piece, int intervalMs);
    static void resetConnection(QTcpSocket *socket);

    QTcpServer m_server;
    QString m_root;
    QString m_code;
    QList<QPair<QString, Fault>> m_faults;
    std::function<void(QJsonObject &)> m_listingEdit;
    std::function<void(QByteArray &)> m_listingBytesEdit;
    bool m_faultsStay = false;
    QHash<QString, qint64> m_idByPath;
    QHash<qint64, QString> m_pathById;
    qint64 m_nextId = 9000000001LL;
    QHash<QTcpSocket *, QByteArray> m_connections;
    QList<QPair<QPointer<QTcpSocket>, Request>> m_held;
    QStringList m_requestPaths;
    QSet<QByteArray> m_headerNames;
};

} // namespace lumora::fake
