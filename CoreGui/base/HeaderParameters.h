#pragma once

#include <QMap>
#include <QString>

// Splits an HTTP header value such as a multipart content type
// ("multipart/x-mixed-replace; boundary=frame") into its main value, stored
// under the empty key, and its parameters, stored under their lower-case names.
// Honours quoted values with backslash escapes and drops parenthesised comments.
// A later parameter of the same name replaces an earlier one.
QMap<QString, QString> parseHeaderParameters(const QString& text);
