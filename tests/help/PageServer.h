#pragma once

#include <QByteArray>
#include <QHash>
#include <QObject>
#include <QStringList>
#include <QTcpServer>

// A tiny web server on 127.0.0.1 for the help window's tests: it answers GET requests for the
// pages it was given and 404 for anything else, and records every path asked for.
class PageServer : public QObject {
    Q_OBJECT

public:
    PageServer();
    [[nodiscard]] bool start();
    // "http://127.0.0.1:port": a scheme and a host, no path, like the program's home addresses.
    [[nodiscard]] QString address() const;
    [[nodiscard]] quint16 port() const { return m_server.serverPort(); }

    // A page whose title is `title`; `body` is put inside <body>.
    void addPage(const QString& path, const QString& title, const QString& body = {});

    QStringList requests;  // paths in the order asked for

private:
    void serve(QTcpSocket* socket);

    QTcpServer m_server;
    QHash<QString, QByteArray> m_pages;
};
