#include "PageServer.h"

#include <QTcpSocket>

PageServer::PageServer() {
    connect(&m_server, &QTcpServer::newConnection, this, [this] {
        while (QTcpSocket* socket = m_server.nextPendingConnection()) {
            connect(socket, &QTcpSocket::readyRead, this, [this, socket] { serve(socket); });
            connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
        }
    });
}

bool PageServer::start() {
    return m_server.listen(QHostAddress::LocalHost, 0);
}

QString PageServer::address() const {
    return QStringLiteral("http://127.0.0.1:%1").arg(port());
}

void PageServer::addPage(const QString& path, const QString& title, const QString& body) {
    m_pages.insert(path, QStringLiteral("<!DOCTYPE html><html><head><title>%1</title></head>"
                                        "<body>%2</body></html>")
                             .arg(title, body)
                             .toUtf8());
}

void PageServer::serve(QTcpSocket* socket) {
    // Wait for the whole request head; the browser sends nothing after it for a GET.
    QByteArray head = socket->property("head").toByteArray() + socket->readAll();
    socket->setProperty("head", head);
    if (!head.contains("\r\n\r\n"))
        return;

    const QList<QByteArray> requestLine = head.left(head.indexOf("\r\n")).split(' ');
    const QString path =
        requestLine.size() >= 2 ? QString::fromLatin1(requestLine.at(1)) : QString();
    requests << path;

    const auto page = m_pages.constFind(path);
    const bool found = page != m_pages.constEnd();
    const QByteArray body = found ? *page : QByteArrayLiteral("<html><body>Not here</body></html>");
    QByteArray reply = found ? "HTTP/1.1 200 OK\r\n" : "HTTP/1.1 404 Not Found\r\n";
    reply += "Content-Type: text/html; charset=utf-8\r\nCache-Control: no-store\r\n";
    reply += "Content-Length: " + QByteArray::number(body.size()) + "\r\nConnection: close\r\n\r\n";
    reply += body;
    socket->write(reply);
    socket->disconnectFromHost();
}
