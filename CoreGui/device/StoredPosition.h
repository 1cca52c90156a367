#pragma once

#include <QJsonObject>
#include <QString>

// A head position the user saved on the Move panel.
struct StoredPosition {
    QString Name;
    float XPos = 0.0f;
    float YPos = 0.0f;
    float ZPos = 0.0f;
    bool IncludeZ = false;       // the position includes Z
    bool WorkpieceCoord = false; // workpiece rather than machine coordinates
    bool operator==(const StoredPosition&) const = default;
};

// Missing or mistyped values give an empty name, 0 and false.
StoredPosition readStoredPositionJson(const QJsonObject& object);
QJsonObject writeStoredPositionJson(const StoredPosition& position);
