#pragma once

#include <QByteArray>
#include <QMap>
#include <QUrl>

// Request addresses of the synchronous HTTP transport. The base is "http://"
// and the device's network address.
//
// The path alone when it is a whole address on the base's scheme, host and
// port, else base + "/" + path.
QUrl requestUrlForPath(const QByteArray& base, const QByteArray& path);

// The same address with one query item per key, in ascending byte order of the
// keys. Keys and values are percent-encoded completely (every byte but
// letters, digits and "-._~"), so "+", "&", "=", "#" and "%" in a file name
// reach the device as they are. Items replace a query that the path carries;
// without items the path's own query stays.
QUrl requestUrlWithQuery(const QByteArray& base, const QByteArray& path, const QMap<QByteArray, QByteArray>& items);
