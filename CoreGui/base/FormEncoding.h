#pragma once

#include <QByteArray>
#include <QMap>

// "key=value&key=value" in ascending byte order of the keys, keys and values
// percent-encoded completely (every byte but letters, digits and "-._~"), so
// "+", "&", "=", "#" and "%" reach the server as they are. The toolkit's query
// class leaves "+" and other sub-delimiters literal, which servers read as a
// space or as structure. Used for URL queries and form bodies alike.
QByteArray encodeFormFields(const QMap<QByteArray, QByteArray>& items);
