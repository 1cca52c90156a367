#pragma once

#include <QString>

class QFrame;
class QGridLayout;
class QJsonObject;
class QLabel;
class QWidget;

// The labelled rows of the vendor information that the export and import
// dialogs show. The values come from "vendor.json", which may come from
// outside: every shown text is plain text or escaped, and links never open
// themselves (only web pages, through openWebAddress, and "mailto:" for an
// address that passes isMailAddress).

// "<b>Title:</b>" and the value (or the fallback) as plain wrapped text at
// most maximumWidth wide, in the grid's next row; the value label.
QLabel* addVendorTextRow(QGridLayout* grid, int maximumWidth, const QString& title, const QString& value,
                         const QString& fallback);
// The address as a link (https:// put in front of an address without a
// scheme, shown without its scheme), the fallback as plain text when the
// address is empty, or no row when both are; the value label or null.
QLabel* addVendorLinkRow(QGridLayout* grid, int maximumWidth, const QString& title, const QString& address,
                         const QString& fallback);
// The support address as a "mailto:" link when it is one plain address,
// else as plain text; the fallback when it is empty.
QLabel* addVendorMailRow(QGridLayout* grid, int maximumWidth, const QString& title, const QString& address,
                         const QString& fallback);
// What the vendor rows show for a missing value; an empty fallback leaves a
// missing link or address without a row ("Vendor" and "About" always have one).
struct VendorRowFallbacks {
    QString name;
    QString about;
    QString website;
    QString support;
    QString email;
    QString community;
};
// A frame "fVendorRows" with the rows of the vendor information, values at
// most maximumWidth wide: "Vendor", "About", "WebSite", "Support Page",
// "Support EMail", "Community Page".
QFrame* vendorRowsFrame(const QJsonObject& info, const VendorRowFallbacks& fallbacks, int maximumWidth);
// A new child of parent that holds content centred between two stretches.
QWidget* hCenteredWidget(QWidget* parent, QWidget* content);
