#pragma once

#include <QIconEnginePlugin>

// The icon-engine plug-in the toolkit loads for the program's icon files
// ("png", "svg", "dfr", "dfv"): every icon it creates is an IconThemer.
class IconThemerPlugin : public QIconEnginePlugin
{
    Q_OBJECT
    Q_PLUGIN_METADATA(IID QIconEngineFactoryInterface_iid FILE "iconthemer.json")

public:
    explicit IconThemerPlugin(QObject* parent = nullptr);

    // A new engine, owned by the caller: for a file the program published as
    // a desktop icon that the icon theme has, a DesktopIconEngine; else an
    // IconThemer with the file (when named) as its default pixmap. The two
    // logo icons keep their own colours.
    QIconEngine* create(const QString& fileName = QString()) override;
};
