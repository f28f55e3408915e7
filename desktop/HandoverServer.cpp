#include "HandoverServer.h"

#include "HandoverClient.h"
#include "HandoverMessage.h"
#include "PeerUser.h"

#include <QLocalSocket>
#include <QTimer>

#include <sys/stat.h>

#include <memory>

HandoverServer::HandoverServer(QObject* parent) : QObject(parent) {
    server_.setSocketOptions(QLocalServer::UserAccessOption);
    connect(&server_, &QLocalServer::newConnection, this, &HandoverServer::accept);
}

bool HandoverServer::listen(const std::string& socketPath) {
    const QString path = QString::fromLocal8Bit(socketPath);
    QLocalServer::removeServer(path); // a crashed player's socket, with no one behind it
    if (!server_.listen(path))
        return false;
    // Qt leaves it 0700; nothing is run from a socket, so only read and write stay.
    ::chmod(socketPath.c_str(), 0600);
    return true;
}

void HandoverServer::accept() {
    while (QLocalSocket* socket = server_.nextPendingConnection()) {
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        if (!PeerUser::isThisUser(static_cast<int>(socket->socketDescriptor()))) {
            socket->abort();
            continue;
        }
        // A connection that never finishes its message is not kept waiting for.
        QTimer::singleShot(patience, socket, [socket] { socket->abort(); });
        auto received = std::make_shared<std::string>();
        connect(socket, &QLocalSocket::readyRead, this,
                [this, socket, received] { take(socket, *received); });
    }
}

void HandoverServer::take(QLocalSocket* socket, std::string& received) {
    const QByteArray bytes = socket->readAll();
    received.append(bytes.constData(), static_cast<size_t>(bytes.size()));
    const HandoverMessage::Decoded decoded = HandoverMessage::decode(received);
    if (decoded.status == HandoverMessage::Status::Incomplete)
        return;
    if (decoded.status == HandoverMessage::Status::Malformed) {
        socket->abort();
        return;
    }
    socket->write(&HandoverClient::taken, 1);
    socket->flush();
    socket->disconnectFromServer();
    emit requestReceived(decoded.request);
}
