#pragma once

#include "base/Core_NetworkRequest.h"

// The program's side of the link to the companion receiver application on the
// local network. So far: the address, the link and file-list requests;
// discovery, upload and the reply handling come with the device framework.
class WendrixConnection : public Core_NetworkRequest
{
    Q_OBJECT
public:
    enum RequestKind { LinkRequest = 0, CheckRequest = 1, ListRequest = 2, UploadRequest = 3 };

    using Core_NetworkRequest::Core_NetworkRequest;

    // "http://host:port", followed by "/" and the path when one is given.
    QString baseUrl(const QString& path = QString()) const;
    // Sends the following requests as JSON.
    void postJson();
    // Asks the receiver to link (an empty form POSTed to "link").
    void requestLink();
    // Asks the receiver for its stored files.
    void requestList();

    QString receiverAddress;
    quint16 httpPort = 5066;
    int requestKind = LinkRequest; // which request is in flight
};
